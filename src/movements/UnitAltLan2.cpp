/*
 * Lets the user correct or delete one row at a time of a movement query that belongs to the
 * caller. The grid, the edits and the navigator share one data source over that query, so the row
 * chosen in the grid is the one the edits show. The edits stay disabled until BitBtn4Click opens
 * them; BitBtn1Click then writes the row and shuts them, while descarta shuts them and throws the
 * change away. The quantities remembered by the first step are used in the check of the second.
 */
#include "movements/UnitAltLan2.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text that does not read as a number counts as zero, so an empty quantity does not stop the sum
// in BitBtn1Click.
double numeroOuZero(const QString& texto)
{
    return pf::parseNumber(texto).value_or(0.0);
}

} // namespace

// The query is held by reference and must outlive the dialog. DataSource1 is declared before QFic
// and so is built first; that is why it takes the parameter and not the member, which is not bound
// yet.
TFormAltLan2::TFormAltLan2(pf::Query& qFic, QWidget* parent) : QDialog(parent), DataSource1(&qFic), QFic(qFic)
{
    setObjectName(QStringLiteral("FormAltLan2"));
    setWindowTitle(QStringLiteral("Altera Lancamento"));
    auto* lay = new QVBoxLayout(this);
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")},
                                 {QStringLiteral("DATA"), QStringLiteral("DATA")},
                                 {QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO")},
                                 {QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 220},
                                 {QStringLiteral("ENTRADA"), QStringLiteral("ENTRADA")},
                                 {QStringLiteral("SAIDA"), QStringLiteral("SAIDA")}});
    lay->addWidget(DBGrid1, 1);

    struct Campo {
        pf::DBEdit** edit;
        const char* nome;
        const char* rotulo;
        const char* coluna;
    };
    // Each entry carries the address of a member pointer, and the loop below fills it. campos()
    // reads those same pointers, so it may be called only after the loop.
    const Campo defs[] = {
        {&DBEdit1, "DBEdit1", "Codigo", "CODIGO"},   {&DBEdit2, "DBEdit2", "Data", "DATA"},
        {&DBEdit3, "DBEdit3", "Historico", "HISTORICO"}, {&DBEdit4, "DBEdit4", "Entrada", "ENTRADA"},
        {&DBEdit5, "DBEdit5", "Saida", "SAIDA"},     {&DBEdit6, "DBEdit6", "C. Custo", "CCUSTO"},
    };
    auto* form = new QFormLayout;
    for (const Campo& c : defs) {
        auto* e = new pf::DBEdit(this);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->bind(&DataSource1, QString::fromLatin1(c.coluna));
        pf::forms::upperCase(e);
        form->addRow(QString::fromLatin1(c.rotulo), e);
        *c.edit = e;
    }
    DBEdit1->setReadOnly(true);
    lay->addLayout(form);

    DBNavigator1 = new pf::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->bind(&DataSource1, pf::DBNavigator::First | pf::DBNavigator::Prior | pf::DBNavigator::Next |
                                         pf::DBNavigator::Last);
    DBNavigator1->onError = [](const QString& t) { pf::dialogs::showError(t); };
    lay->addWidget(DBNavigator1);

    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
        // one instead of moving to the next field.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn4 = botao("BitBtn4", QStringLiteral("&Alterar Lanc."));
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Confirma"));
    BitBtn2 = botao("BitBtn2", QStringLiteral("&Excluir"));
    BitBtn3 = botao("BitBtn3", QStringLiteral("&Retornar"));
    auto* b = new QHBoxLayout;
    for (QPushButton* x : {BitBtn4, BitBtn1, BitBtn2, BitBtn3})
        b->addWidget(x);
    lay->addLayout(b);

    QList<QWidget*> ordem;
    for (pf::DBEdit* e : campos())
        ordem << e;
    // The list ends at DBEdit6. The function sends Enter from there to the confirm button and
    // returns null for the other fields.
    pf::forms::setEnterOrder(this, ordem, [this](QWidget* w) -> QWidget* {
        return w == DBEdit6 ? static_cast<QWidget*>(BitBtn1) : nullptr;
    });
    // Entering the grid or pressing the navigator drops what was not confirmed.
    pf::forms::onEnter(DBGrid1, [this] { descarta(); });
    // Qt emits pressed before clicked, so the pending edit is dropped before the click can act on
    // the row.
    for (pf::DBNavigator::Button nb :
         {pf::DBNavigator::First, pf::DBNavigator::Prior, pf::DBNavigator::Next, pf::DBNavigator::Last})
        if (QPushButton* p = DBNavigator1->button(nb))
            connect(p, &QPushButton::pressed, this, [this] { descarta(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
    habilitaCampos(false);
    resize(640, 520);
}

TFormAltLan2::~TFormAltLan2() = default;

QList<pf::DBEdit*> TFormAltLan2::campos() const
{
    return {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6};
}

void TFormAltLan2::habilitaCampos(bool sim)
{
    for (pf::DBEdit* e : campos())
        e->setEnabled(sim);
}

void TFormAltLan2::descarta()
{
    // The fields are shut in any state, but cancel is called only when an edit or insert is open.
    habilitaCampos(false);
    if (QFic.state() == pf::DataSet::State::Edit || QFic.state() == pf::DataSet::State::Insert)
        QFic.cancel();
}

void TFormAltLan2::BitBtn4Click()
{
    if (!QFic.isActive() || QFic.isEmpty())
        return;
    // The stored quantities are kept before any typing, for the check in BitBtn1Click.
    m_entrada = numeroOuZero(QFic.fieldByName(QStringLiteral("ENTRADA")).asString());
    m_saida = numeroOuZero(QFic.fieldByName(QStringLiteral("SAIDA")).asString());
    // The fields are enabled first because a disabled widget does not take the focus.
    habilitaCampos(true);
    DBEdit1->setFocus();
}

void TFormAltLan2::BitBtn1Click()
{
    const double entrada = numeroOuZero(DBEdit4->text());
    const double saida = numeroOuZero(DBEdit5->text());
    // The sum covers the old and the new quantities. An entry changed from 5 to 0 gives 5 + 0 + 0
    // + 0 = 5, so the row is still written.
    if (m_entrada + m_saida + entrada + saida == 0) {
        pf::dialogs::showMessage(QStringLiteral("|   Alteração não Solicitada...    |"));
        return;
    }
    // Every edit hands its text to the record before the post. If a step fails, the fields stay
    // open and the remembered quantities are kept, so the user can correct the text and confirm
    // again.
    const bool gravado = pf::dialogs::guarded([this] {
        for (pf::DBEdit* e : campos())
            e->updateRecord();
        if (QFic.state() == pf::DataSet::State::Edit)
            QFic.post();   // by ID: a row that is gone or changed elsewhere is an error
    });
    if (!gravado)
        return;
    habilitaCampos(false);
    m_entrada = 0;
    m_saida = 0;
}

void TFormAltLan2::BitBtn2Click()
{
    // An unconfirmed change is dropped first, so that the question and the deletion concern the
    // row as it was stored.
    descarta();
    if (!QFic.isActive() || QFic.isEmpty())
        return;
    if (!pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir")))
        return;
    if (!pf::dialogs::guarded([this] { QFic.remove(); }))
        return;
    pf::dialogs::showMessage(QStringLiteral("|   Lancamento Excluido...    |"));
}
