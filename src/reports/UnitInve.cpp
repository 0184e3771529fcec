/*
 * Runs the inventory from a small window that asks for a date, a product group and a price basis.
 * Printing first rewrites ESTGERAL for the date, then opens QProd on the rows left with stock, and
 * last previews a TFormInvQui over that query. The order matters, because the query filters and
 * prints the figures that the recalculation has just written. The tables opened in FormCreate
 * supply the group list and the firm's block in the page header.
 */
#include "reports/UnitInve.h"

#include "reports/RelatorioComum.h"
#include "reports/UnitInvQui.h"
#include "stock/SomasEstoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormInve* FormInve = nullptr;

TFormInve::TFormInve(QWidget* parent)
    : TJanelaSelecao(parent),
      QProd(pf::Connection::logon(), this),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this)
{
    FormInve = this;
    setObjectName(QStringLiteral("FormInve"));
    setWindowTitle(QStringLiteral("Relatorio - Inventario"));
    QProd.setObjectName(QStringLiteral("QProd"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));

    auto* lay = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    MaskEdit2 = molde::criaCampoData(this, QStringLiteral("MaskEdit2"));
    ComboBox1 = molde::criaListaGrupos(this);
    grade->addWidget(new QLabel(QStringLiteral("Data do Inventario"), this), 0, 0);
    grade->addWidget(MaskEdit2, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Centro de Custo"), this), 1, 0);
    grade->addWidget(ComboBox1, 1, 1, 1, 2);
    grade->setColumnStretch(2, 1);
    lay->addLayout(grade);
    RadioGroup1 = new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("RadioGroup1"),
                                  {QStringLiteral("Cusro Medio"), QStringLiteral("Custo Real"), QStringLiteral("Venda")}, this);
    RadioGroup1->setItemIndex(BaseCusto);
    lay->addWidget(RadioGroup1);
    QGroupBox* caixa = nullptr;
    ProgressBar1 = molde::criaProgresso(this, &caixa);
    lay->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);
    molde::ordemDatas(this, {MaskEdit2}, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormInve::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormInve::BitBtn3Click);

    // Comes last because it fills ComboBox1, which has to exist by then.
    FormCreate();
}

TFormInve::~TFormInve()
{
    FormClose();
    if (FormInve == this)
        FormInve = nullptr;
}

void TFormInve::FormCreate()
{
    molde::protegido([this] {
        TabTipos.open();
        TabEmpresa.open();
        molde::preencheGrupos(ComboBox1, TabTipos);
    });
}

void TFormInve::BitBtn2Click()
{
    const std::optional<QDate> data = pf::parseShortDate(molde::textoData(MaskEdit2));
    // A date that does not parse ends the run here, before ESTGERAL is touched.
    if (!data) {
        pf::dialogs::showMessage(QStringLiteral("   Informar a data      "));
        return;
    }
    rodaEFecha(BitBtn2, [&] {
        // Reset and recomputation in one transaction: on an error nothing changes.
        ProgressBar1->setValue(0);
        RecalculaEstGeral(pf::Connection::logon(), *data);
        ProgressBar1->setValue(100);
        // Draws the full bar at once; a plain update would wait for the event loop while the query
        // and the layout are being prepared.
        ProgressBar1->repaint();

        const QString grupo = molde::grupoEscolhido(ComboBox1);
        QProd.close();
        QProd.clearParams();
        if (molde::todosOsGrupos(grupo)) {
            // Negative stocks pass this filter and are printed; a null estGeral does not, since a
            // comparison with null is never true in SQL.
            QProd.setSql(QStringLiteral("Select Codigo,Nome,Entrada, cor, numero,Medio, unidade,Custo, Classe, fornecedor, "
                                        "valor, impfiscal,estgeral from produtos WHERE estGeral <> '0'"));
        } else {
            QProd.setSql(QStringLiteral("Select Codigo,Nome,Entrada, cor, numero, Medio, Custo,unidade, Classe, fornecedor, "
                                        "valor, impfiscal,estgeral from produtos WHERE estGeral <> '0' and classe = ?"));
            QProd.addBind(grupo);
        }
        QProd.setNameOrder({QStringLiteral("NOME")});
        // Neither statement has an ORDER BY, so the order comes from here. CLASSE must lead: the
        // layout groups on it, and scattered rows would split a class into several groups.
        QProd.setSortFields({QStringLiteral("CLASSE"), QStringLiteral("NOME")});
        QProd.open();

        TFormInvQui layout(*this);
        FormInvQui = &layout;
        DataInventario = molde::textoData(MaskEdit2);
        static const QString bases[] = {QStringLiteral("C.Medio"), QStringLiteral("Custo"), QStringLiteral("Venda")};
        const int base = RadioGroup1->itemIndex();
        // Has to precede Preview, as the detail hook chooses the price column by this text. Index
        // 2 gives "Venda" and so VALOR; with no option chosen the index is -1, the label stays
        // empty and CUSTO is used.
        layout.QRLabelBase->setText(base >= 0 && base < 3 ? bases[base] : QString());
        layout.Preview(this);
    });
    // The layout was a local of the run and is gone by now, so the global must not keep its
    // address.
    FormInvQui = nullptr;
}

void TFormInve::BitBtn3Click()
{
    close();
}

void TFormInve::FormClose()
{
    // The destructor calls this too, while the data sets are still alive as members.
    TabEmpresa.close();
    TabTipos.close();
    QProd.close();
}
