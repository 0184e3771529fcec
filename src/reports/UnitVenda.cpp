#include "reports/UnitVenda.h"

#include "platform/dialogs/Dialogs.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitVenQui.h"

#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormVenda* FormVenda = nullptr;

TFormVenda::TFormVenda(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      QProd(pf::Connection::logon(), this)
{
    FormVenda = this;
    setObjectName(QStringLiteral("FormVenda"));
    setWindowTitle(QStringLiteral("Tabela de Venda"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    QProd.setObjectName(QStringLiteral("QProd"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Centro de Custo"), this));
    ComboBox1 = molde::criaListaGrupos(this);
    lay->addWidget(ComboBox1);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVenda::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormVenda::BitBtn3Click);
    FormCreate();
}

TFormVenda::~TFormVenda()
{
    FormClose();
    if (FormVenda == this)
        FormVenda = nullptr;
}

void TFormVenda::FormCreate()
{
    try {
        TabEmpresa.open();
        TabTipos.open();
        molde::preencheGrupos(ComboBox1, TabTipos);
        TabTipos.close();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

// The columns the table prints and groups by: the others would only be carried, a sixth of the
// run for a large register. The database gives them by group and name as stored, ties in the
// register's own order; the table's own sort then puts the names in the readers' order, ties
// left as they came. Sorting by the collated name in the database as well takes longer than
// that second sort, accented names and all.
QString TFormVenda::sqlProdutos(bool todos)
{
    return QStringLiteral("Select Codigo,    Nome,    unidade,   Classe,  valor,  referencia\nfrom produtos %1"
                          "\norder by Classe, Nome, rdb$db_key")
        .arg(todos ? QString() : QStringLiteral("\nwhere classe = ?"));
}

void TFormVenda::BitBtn2Click()
{
    try {
        TabTipos.open();
        const QString grupo = molde::grupoEscolhido(ComboBox1);
        const bool todos = molde::todosOsGrupos(grupo);
        QProd.close();
        QProd.setSql(sqlProdutos(todos));
        QProd.clearParams();
        if (!todos)
            QProd.addBind(grupo);
        QProd.setOrdem({QStringLiteral("CLASSE"), QStringLiteral("NOME")});
        QProd.setNameOrder({QStringLiteral("NOME")});
        QProd.open();
        {
            TFormVenQui layout(*this);
            layout.Preview(this);
        }
        TabTipos.close();
        close();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

void TFormVenda::BitBtn3Click()
{
    close();
}

void TFormVenda::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    TabEmpresa.close();
    TabTipos.close();
    QProd.close();
}

void TFormVenda::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
