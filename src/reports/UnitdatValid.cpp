/*
 * Recalculates the stock of products by validity date, then prints those whose stock is not zero.
 * A run goes from the typed date to the stock update, then to the query that reads the updated
 * figures, and last to the layout, which is sent to the chosen output. The window closes itself
 * after a successful run and stays open after a failed one. Its data sets are released once,
 * whichever way it closes.
 */
#include "reports/UnitdatValid.h"

#include "platform/system/Clock.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitDatValidQ.h"
#include "stock/SomasEstoque.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormDatValid* FormDatValid = nullptr;

TFormDatValid::TFormDatValid(QWidget* parent)
    : QDialog(parent),
      QProd(pf::Connection::logon(), this),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this)
{
    FormDatValid = this;
    setObjectName(QStringLiteral("FormDatValid"));
    setWindowTitle(QStringLiteral("Relatório de Produto por data de validade"));
    QProd.setObjectName(QStringLiteral("QProd"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));

    auto* lay = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    MaskEdit1 = molde::criaCampoData(this, QStringLiteral("MaskEdit1"));
    linha->addWidget(new QLabel(QStringLiteral("Data para verificação"), this));
    linha->addWidget(MaskEdit1);
    linha->addStretch();
    lay->addLayout(linha);
    RadioGroup1 = molde::criaOpcaoSaida(this, QStringLiteral("RadioGroup1"), QStringLiteral("Opção"));
    lay->addWidget(RadioGroup1);
    QGroupBox* caixa = nullptr;
    ProgressBar1 = molde::criaProgresso(this, &caixa);
    caixa->setTitle(QString());
    lay->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = molde::criaBotao(this, QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"), true);
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Retornar"), false);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    molde::ordemDatas(this, {MaskEdit1}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDatValid::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDatValid::BitBtn2Click);

    // Comes last because it writes into the date field and the output choice created above.
    FormCreate();
}

TFormDatValid::~TFormDatValid()
{
    FormClose();
    if (FormDatValid == this)
        FormDatValid = nullptr;
}

void TFormDatValid::FormCreate()
{
    // The defaults are output to the screen and today's date, so the report can be started without
    // typing.
    RadioGroup1->setItemIndex(molde::SaidaVideo);
    MaskEdit1->setText(pf::formatShortDate(pf::clockToday()));
    molde::protegido([this] { TabEmpresa.open(); });
}

void TFormDatValid::BitBtn1Click()
{
    // A bad date: nothing happens.
    const std::optional<QDate> data = pf::parseShortDate(molde::textoData(MaskEdit1));
    if (!data)
        return;
    // Keeps the user from leaving through this button while the run is under way.
    BitBtn2->setEnabled(false);
    const bool ok = molde::protegido([&] {
        ProgressBar1->setValue(0);
        // Has to come before the query, which filters on the ESTOQUE values written here.
        GravaEstoqueValidade(pf::Connection::logon(), *data);
        ProgressBar1->setValue(100);
        ProgressBar1->repaint();

        QProd.close();
        // Both ends of the date range are included, and a product with no validity date matches
        // neither. With 31/12/2024 chosen, one dated 31/12/2024 is listed and one dated 31/12/2000
        // is not. Ordering by Classe first keeps each group's rows together.
        QProd.setSql(QStringLiteral("Select Codigo,estoque,controle,unidade,Nome,saida,Entrada, cor, numero, Custo, Classe, "
                                    "fornecedor, valor, VALIDADE from produtos WHERE estoque <> '0' and  "
                                    "(validade between cast(? as date) and cast(? as date)) ORDER BY Classe, Codigo"));
        QProd.clearParams();
        QProd.addBind(QDate(2001, 1, 1));
        QProd.addBind(*data);
        QProd.open();

        TFormDatValidQ layout(*this);
        FormDatValidQ = &layout;
        molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
        FormDatValidQ = nullptr;
    });
    // Repeated out here because an exception inside the block skips the reset there and would
    // leave the global pointing at a destroyed layout.
    FormDatValidQ = nullptr;
    // "Retornar" comes back on every way out of a run.
    BitBtn2->setEnabled(true);
    if (ok)
        close();
}

void TFormDatValid::BitBtn2Click()
{
    close();
}

void TFormDatValid::FormClose()
{
    // The close event, done and the destructor can each arrive here for the same window; the flag
    // lets only the first call do the work.
    if (m_fechado)
        return;
    m_fechado = true;
    QProd.close();
    TabEmpresa.close();
}

void TFormDatValid::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

// Escape ends a QDialog through reject and done without a close event, so the data sets are
// released here too.
void TFormDatValid::done(int r)
{
    FormClose();
    QDialog::done(r);
}
