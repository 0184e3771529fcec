/*
 * Offers a product listing for one group or all of them, ordered by code or by name. The print
 * button builds the statement with sqlProdutos, opens QProd, previews a TFormLGeral over it and
 * then closes the window. Database errors are shown in a dialog. Closing releases the data sets
 * through FormClose, which both closeEvent and the destructor call.
 */
#include "reports/UnitListGeral.h"

#include "platform/dialogs/Dialogs.h"
#include "reports/ListagemCadastro.h"
#include "reports/UnitLGeral.h"

#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormListGeral* FormListGeral = nullptr;

TFormListGeral::TFormListGeral(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      QProd(pf::Connection::logon(), this)
{
    FormListGeral = this;
    setObjectName(QStringLiteral("FormListGeral"));
    setWindowTitle(QStringLiteral("Listagem Geral dos Produtos"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    QProd.setObjectName(QStringLiteral("QProd"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Grupo / Família"), this));
    ComboBox1 = molde::criaListaGrupos(this);
    lay->addWidget(ComboBox1);
    RadioGroup1 = criaOrdemImpressao(this);
    lay->addWidget(RadioGroup1);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormListGeral::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormListGeral::BitBtn3Click);
    FormCreate();
}

TFormListGeral::~TFormListGeral()
{
    FormClose();
    if (FormListGeral == this)
        FormListGeral = nullptr;
}

void TFormListGeral::FormCreate()
{
    molde::dicaImprimir(BitBtn2);
    try {
        TabEmpresa.open();
        TabTipos.open();
        molde::preencheGrupos(ComboBox1, TabTipos);
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

// The columns the listing prints and groups by: the others would only be carried, a third of the
// run for a large register.
QString TFormListGeral::sqlProdutos(bool todos, bool alfabetica)
{
    QString sql = QStringLiteral("Select CODIGO, NOME, CLASSE, UNIDADE\n");
    sql += todos ? QStringLiteral("from produtos \n") : QStringLiteral("from produtos WHERE classe = ?\n");
    // Classe leads both orders because the layout starts a group when it changes. Names that
    // WIN_PTBR ranks as equal fall back to the column's own order and then to Codigo.
    if (alfabetica)
        sql += todos ? QStringLiteral("order by Classe,nome collate WIN_PTBR, nome, Codigo")
                     : QStringLiteral("order by Classe,Nome collate WIN_PTBR, Nome, Codigo");
    else
        sql += QStringLiteral("order by Classe,Codigo");
    return sql;
}

void TFormListGeral::BitBtn2Click()
{
    try {
        const QString grupo = molde::grupoEscolhido(ComboBox1);
        const bool todos = molde::todosOsGrupos(grupo);
        QProd.close();
        // Only index 1 gives the order by name; any other index, including -1 for no choice, gives
        // the order by code.
        QProd.setSql(sqlProdutos(todos, RadioGroup1->itemIndex() == 1));
        // Drops the value bound by an earlier run, which would not fit a statement for all groups.
        QProd.clearParams();
        if (!todos)
            QProd.addBind(grupo);
        QProd.open();
        {
            // The inner block destroys the layout before close() reaches FormClose, which closes
            // the QProd it reads.
            TFormLGeral layout(*this);
            layout.Preview(this);
        }
        close();
    } catch (const pf::DbError& e) {
        // An error skips close(), so the window stays open for another try.
        pf::dialogs::showError(e.text());
    }
}

void TFormListGeral::BitBtn3Click()
{
    close();
}

void TFormListGeral::FormClose()
{
    // closeEvent comes first and the destructor later; the flag turns the second call into a
    // no-op.
    if (m_fechado)
        return;
    m_fechado = true;
    TabEmpresa.close();
    TabTipos.close();
    QProd.close();
}

void TFormListGeral::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
