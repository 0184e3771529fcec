/*
 * Runs a configurable dialog that keeps a table of codes and names, with a grid for browsing and
 * two edit fields for typing. The grid is bound to Tab, but Edit1 and Edit2 are not: mostraLinha
 * copies the current row into them after a move, and BitBtn1Click is the one place that writes
 * them back. What is typed therefore changes nothing in the table until it is confirmed. The
 * constructor builds and connects the widgets before FormCreate opens Tab, and done closes it.
 */
#include "registers/CadastroSimples.h"
#include "registers/CadastroComum.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"
#include "platform/system/Formats.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TCadastroSimples::TCadastroSimples(const CadastroSimplesConfig& config, QWidget* parent)
    : QDialog(parent), Tab(pf::Connection::logon(), this), m_cfg(config)
{
    setObjectName(m_cfg.objectName);
    setWindowTitle(m_cfg.caption);
    Tab.setObjectName(m_cfg.dataSetName);
    cadastro::preparaTabela(Tab, DataSource1, m_cfg.sql, m_cfg.table, m_cfg.generator);

    auto* lay = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    cadastro::criaSetas(this, barra, SpeedButtonPrimeiro, SpeedButtonAnterior, SpeedButtonProximo, SpeedButtonUltimo);
    SpeedButton1 = pf::forms::quickButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Novo"));
    SpeedButton3 = pf::forms::quickButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Excluir"));
    SpeedButton7 = pf::forms::quickButton(this, QStringLiteral("SpeedButton7"), QStringLiteral("Retornar"));
    barra->addSpacing(12);
    for (QPushButton* b : {SpeedButton1, SpeedButton3, SpeedButton7})
        barra->addWidget(b);
    barra->addStretch();
    lay->addLayout(barra);

    GroupBox1 = new QGroupBox(QStringLiteral("| Grupos / Famílias |"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grade = new QGridLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Codigo"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("SubIten"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QStringLiteral("Confirme"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(Edit1, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(Edit2, 1, 1);
    grade->addWidget(BitBtn1, 1, 2);
    grade->setColumnStretch(1, 1);
    lay->addWidget(GroupBox1);

    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 80},
                                 {m_cfg.nameField, m_cfg.nameTitle, 280}});
    // The clicked and doubleClicked signals do not report keyboard moves, so the filter watches
    // the grid's keys to keep the edit fields in step.
    DBGrid1->installEventFilter(this);
    lay->addWidget(DBGrid1, 1);
    resize(460, 380);

    pf::forms::upperCase(Edit1);
    pf::forms::upperCase(Edit2);
    // Enter goes from code to name and from name to the confirm button.
    pf::forms::setEnterOrder(this, {Edit1, Edit2}, [this](QWidget* w) -> QWidget* {
        return w == Edit1 ? static_cast<QWidget*>(Edit2) : static_cast<QWidget*>(BitBtn1);
    });

    // Each arrow moves Tab and, if that worked, copies the new row into the edit fields, which
    // would otherwise keep the old row's text. After a failed move they stay as they were.
    connect(SpeedButtonPrimeiro, &QPushButton::clicked, this, [this] { if (pf::dialogs::guarded([this] { Tab.first(); }, m_descarta)) mostraLinha(m_cfg.codigoComZeros); });
    connect(SpeedButtonAnterior, &QPushButton::clicked, this, [this] { if (pf::dialogs::guarded([this] { Tab.prior(); }, m_descarta)) mostraLinha(m_cfg.codigoComZeros); });
    connect(SpeedButtonProximo, &QPushButton::clicked, this, [this] { if (pf::dialogs::guarded([this] { Tab.next(); }, m_descarta)) mostraLinha(m_cfg.codigoComZeros); });
    connect(SpeedButtonUltimo, &QPushButton::clicked, this, [this] { if (pf::dialogs::guarded([this] { Tab.last(); }, m_descarta)) mostraLinha(m_cfg.codigoComZeros); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TCadastroSimples::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TCadastroSimples::SpeedButton3Click);
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TCadastroSimples::BitBtn1Click);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TCadastroSimples::DBGrid1Event);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TCadastroSimples::DBGrid1Event);

    FormCreate();
    Edit1->setFocus();
}

void TCadastroSimples::FormCreate()
{
    // The edit fields are filled just when opening, sorting and moving all succeeded. An empty
    // table counts as success and leaves both blank.
    if (pf::dialogs::guarded([this] {
            Tab.open();
            Tab.setSortFields({QStringLiteral("CODIGO")});
            Tab.first();
        }, m_descarta))
        mostraLinha(m_cfg.codigoComZeros);
}

QString TCadastroSimples::textoCodigo(qint64 codigo, bool comMascara) const
{
    // Code 7 becomes 000007 with the mask and 7 without it. BitBtn1Click reads either form back as
    // the same number.
    return comMascara ? pf::formatMask(QStringLiteral("000000"), double(codigo)) : QString::number(codigo);
}

void TCadastroSimples::mostraLinha(bool comMascara)
{
    // With no row to show, both fields are cleared, so text from an earlier row is not taken for a
    // current one.
    if (!Tab.isActive() || Tab.isEmpty()) {
        Edit1->clear();
        Edit2->clear();
        return;
    }
    const QVariant codigo = Tab.value(QStringLiteral("CODIGO"));
    Edit1->setText(codigo.isNull() ? QString() : textoCodigo(codigo.toLongLong(), comMascara));
    Edit2->setText(Tab.fieldByName(m_cfg.nameField).asString());
}

// "Novo": the highest code + 1; nothing is written until "Confirme".
void TCadastroSimples::SpeedButton1Click()
{
    // Cleared before the query runs, so a failure leaves blank fields and not the previous row's
    // data.
    Edit1->clear();
    Edit2->clear();
    qint64 maior = 0;
    if (!pf::dialogs::guarded([&] {
            // Reopening reads the rows afresh, and sorting by CODIGO makes the last row the
            // highest one. The order matters: last() before the sort could stop on some other
            // code.
            Tab.close();
            Tab.open();
            Tab.setSortFields({QStringLiteral("CODIGO")});
            Tab.last();
            maior = Tab.isEmpty() ? 0 : Tab.value(QStringLiteral("CODIGO")).toLongLong();
        }, m_descarta))
        return;
    // A highest code of 12 proposes 13, and an empty table proposes 1. The number is not reserved:
    // if a row with it exists by the time of confirming, BitBtn1Click updates that row.
    Edit1->setText(textoCodigo(maior + 1, m_cfg.codigoComZeros));
    pf::forms::moveFocus(Edit1);
}

// "Excluir": the dataset's current row, after the question.
void TCadastroSimples::SpeedButton3Click()
{
    if (!pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir")))
        return;
    pf::dialogs::guarded([this] { Tab.remove(); }, m_descarta);
}

// "Confirme": updates the row of the typed code, or inserts it. Code 0 (however written) is refused:
// the reports use it for "all"; a negative code is refused too (formatted, it would not fit CLASSE).
void TCadastroSimples::BitBtn1Click()
{
    const std::optional<qint32> numero = pf::parseInt(Edit1->text());
    // Text that is not a number is replaced by 0 to show it was refused, while a typed 0 or
    // negative code stays as written. In these cases nothing is stored.
    if (!numero)
        Edit1->setText(QStringLiteral("0"));
    if (!numero || *numero <= 0)
        return;
    const int codigo = *numero;
    const QString nome = Edit2->text();
    pf::dialogs::guarded([&] {
        // The code alone decides between update and insert. Typing 000007 looks for 7: if found,
        // that row gets the new name; if not, a row is appended and afterInsert gives it an ID.
        // Changing the code of a displayed row thus does not renumber it, but writes to another
        // row or adds one.
        if (Tab.locate(QStringLiteral("CODIGO"), codigo))
            Tab.edit();
        else
            Tab.append();
        // In the update case this assigns the value the row already has; it is needed for the
        // appended row.
        Tab.fieldByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        Tab.fieldByName(m_cfg.nameField).setAsString(nome);
        Tab.post();
        // Sorting again moves a new row to its place, for example code 5 between 4 and 6.
        if (m_cfg.reordenaAoConfirmar)
            Tab.setSortFields({QStringLiteral("CODIGO")});
    }, m_descarta);
}

// A click, double click or key in the list: the list's row into the fields, code as plain digits.
void TCadastroSimples::DBGrid1Event()
{
    // Passes false whatever codigoComZeros says, so a row picked in the list shows 7 where the
    // arrows may show 000007.
    mostraLinha(false);
}

// Key down and key up in the list: the key up comes after the list has moved.
bool TCadastroSimples::eventFilter(QObject* o, QEvent* e)
{
    // At the key press the grid has not moved yet, so the fields briefly get the old row; the
    // release then copies the new one. The event is passed on below, because the grid still needs
    // it to move.
    if (o == DBGrid1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        DBGrid1Event();
    return QDialog::eventFilter(o, e);
}

void TCadastroSimples::done(int r)
{
    // Closes the query however the dialog ends; text in the edit fields that was not confirmed is
    // dropped without a question.
    Tab.close();
    QDialog::done(r);
}
