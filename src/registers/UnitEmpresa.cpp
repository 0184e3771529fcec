/*
 * Shows the firm's record and stores its two tax numbers. The window opens TabEmpresa in edit mode
 * only to feed the bound fields; that edit is never posted. BitBtn1Click reads the values out of
 * the dataset and writes them with a separate UPDATE, and done cancels the edit and closes the
 * table however the window ends.
 */
#include "registers/UnitEmpresa.h"
#include "core/Estado.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

void GravaDadosFiscais(pf::Connection& conn, const QString& cnpj, const QString& iestadual)
{
    // Only the two tax numbers: the settings columns of the same row belong to other windows
    // and other desktops (SCL5 moves with every new purchase order).
    const int n = pf::execSql(conn, QStringLiteral("UPDATE EMPRESA SET CNPJ = ?, IESTADUAL = ? ROWS 1"),
                              {pf::cutText(cnpj, 20), pf::cutText(iestadual, 20)});
    // An UPDATE that finds no row is not an SQL error, so the count is checked to tell the caller
    // that nothing was stored.
    if (n != 1)
        throw pf::DbError(QStringLiteral("A tabela EMPRESA não tem registro."));
}

TFormEmpresa::TFormEmpresa(QWidget* parent)
    : QDialog(parent), TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon()), DataSource1(&TabEmpresa)
{
    setObjectName(QStringLiteral("FormEmpresa"));
    setWindowTitle(QStringLiteral("Cadastro da Empresa"));
    auto* lay = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Cadastro da Empresa"), this);
    auto* form = new QFormLayout(grupo);
    // One table row per edit. The first member points at the class's own pointer, so the loop can
    // fill DBEdit1 to DBEdit6.
    struct Linha {
        pf::DBEdit** edit;
        const char* nome;
        const char* rotulo;
        const char* coluna;
        bool editavel;
    };
    const Linha linhas[] = {
        {&DBEdit1, "DBEdit1", "Empresa", "EMPRESA", false},
        {&DBEdit2, "DBEdit2", "Endereço", "ENDERECO", false},
        {&DBEdit3, "DBEdit3", "Cidade", "CIDADE", false},
        {&DBEdit4, "DBEdit4", "Estado", "ESTADO", false},
        {&DBEdit5, "DBEdit5", "CNPJ", "CNPJ", true},
        {&DBEdit6, "DBEdit6", "I Estadual", "IESTADUAL", true},
    };
    for (const Linha& l : linhas) {
        auto* e = new pf::DBEdit(grupo);
        e->setObjectName(QString::fromLatin1(l.nome));
        e->bind(&DataSource1, QString::fromLatin1(l.coluna));
        e->setEnabled(l.editavel);
        if (l.editavel)
            pf::forms::upperCase(e);
        // Labels contain accented letters and are read as UTF-8; the object and column names are
        // plain ASCII.
        form->addRow(QString::fromUtf8(l.rotulo), e);
        *l.edit = e;
    }
    lay->addWidget(grupo);
    BitBtn1 = new QPushButton(QStringLiteral("Retornar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lay->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    setTabOrder(DBEdit5, DBEdit6);
    setTabOrder(DBEdit6, BitBtn1);
    pf::forms::setEnterOrder(this, {DBEdit5, DBEdit6},
                             [this](QWidget* w) -> QWidget* { return w == DBEdit6 ? BitBtn1 : nullptr; });
    // Comes last because it sets the focus on DBEdit5, which the loop above creates.
    FormCreate();
}

TFormEmpresa::~TFormEmpresa() = default;

// A failed open is shown and the window still appears; BitBtn1Click then finds the table inactive
// and just closes.
void TFormEmpresa::FormCreate()
{
    try {
        TabEmpresa.open();
        if (!TabEmpresa.isEmpty())
            TabEmpresa.edit();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
    DBEdit5->setFocus();
}

void TFormEmpresa::BitBtn1Click()
{
    if (!TabEmpresa.isActive() || TabEmpresa.isEmpty()) {
        accept();
        return;
    }
    // Moves the typed text into the row's fields, because the values saved below are read from the
    // fields and not from the edits.
    DBEdit5->updateRecord();
    DBEdit6->updateRecord();
    const QString cnpj = TabEmpresa.fieldByName(QStringLiteral("CNPJ")).asString();
    const QString ie = TabEmpresa.fieldByName(QStringLiteral("IESTADUAL")).asString();
    // A failed save keeps the window open with what was typed.
    try {
        GravaDadosFiscais(TabEmpresa.connection(), cnpj, ie);
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    // Must be read before accept, which goes through done and closes the table.
    NomeEmpresa = TabEmpresa.fieldByName(QStringLiteral("EMPRESA")).asString();
    accept();
}

// accept, reject and the close box all end here. Cancelling first drops the edit begun in
// FormCreate, whose values were either stored by the UPDATE or given up.
void TFormEmpresa::done(int r)
{
    if (TabEmpresa.isActive()) {
        TabEmpresa.cancel();
        TabEmpresa.close();
    }
    QDialog::done(r);
}
