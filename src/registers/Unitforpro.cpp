/*
 * Shows the FORNEPROD rows in a grid and deletes the one under the cursor. The constructor builds
 * the widgets, binds the grid through DataSource1 and calls FormCreate last, which opens and sorts
 * the table. The table then stays open until done closes it.
 */
#include "registers/Unitforpro.h"
#include "platform/forms/Kit.h"
#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormforpro::TFormforpro(QWidget* parent)
    : QDialog(parent), TabForProd(QStringLiteral("FORNEPROD"), pf::Connection::logon(), this)
{
    setObjectName(QStringLiteral("Formforpro"));
    setWindowTitle(QStringLiteral("Formforpro"));
    TabForProd.setObjectName(QStringLiteral("TabForProd"));
    DataSource1.setDataSet(&TabForProd);

    auto* lay = new QVBoxLayout(this);
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("ID"), QStringLiteral("ID"), 60},
                                 {QStringLiteral("FORNE"), QStringLiteral("FORNE"), 60},
                                 {QStringLiteral("PROD"), QStringLiteral("PROD"), 110},
                                 {QStringLiteral("NOME"), QStringLiteral("NOME"), 220},
                                 {QStringLiteral("DATA"), QStringLiteral("DATA"), 80}});
    lay->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_TrashIcon), QStringLiteral("&Excluir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("&Retornar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // QDialog makes its push buttons auto-default; this is turned off so that Enter in the grid
    // does not press "&Excluir".
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    resize(600, 400);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormforpro::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    FormCreate();
}

// By product code, then supplier code.
void TFormforpro::FormCreate()
{
    // An exception ends the lambda at once, so a table that could not be opened is neither sorted
    // nor positioned.
    pf::dialogs::guarded([this] {
        TabForProd.open();
        TabForProd.setSortFields({QStringLiteral("PROD"), QStringLiteral("FORNE")});
        TabForProd.first();
    });
}

// "&Excluir": the link under the grid's cursor, after the question. A failure shows the
// database's message and the link stays.
void TFormforpro::BitBtn1Click()
{
    if (!pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir")))
        return;
    // Tested after the question, so a yes given with no row in the grid ends here and remove is
    // not called on a closed or empty table.
    if (!TabForProd.isActive() || TabForProd.isEmpty())
        return;
    pf::dialogs::guarded([this] { TabForProd.remove(); });
}

// QDialog sends accept, reject and the closing of a visible window through done, so this one
// override releases the table for each of them.
void TFormforpro::done(int r)
{
    TabForProd.close();
    QDialog::done(r);
}
