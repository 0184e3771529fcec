/*
 * Runs two configurable dialogs: a register that finds, creates, edits and deletes rows by code,
 * and a search list that picks a row by name. The register's fields are bound to Tab through
 * DataSource1, but its code field is not, so mostraCodigo refreshes it by hand after a move. For a
 * search the register closes Tab, calls m_cfg.abreBusca, then reopens Tab and locates the code
 * left in the shared CodigoSelecionado. Each constructor opens its query after building the
 * widgets, and each done override closes it.
 */
#include "registers/CadastroPessoa.h"
#include "registers/CadastroComum.h"
#include "core/Estado.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"
#include "platform/system/Formats.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace {

QString seisDigitos(qint64 codigo)
{
    // Pads with zeros to six digits, so code 42 shows as 000042.
    return pf::formatMask(QStringLiteral("000000"), double(codigo));
}

bool ehEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // tested.
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- register window

TCadastroPessoa::TCadastroPessoa(const CadastroPessoaConfig& config, QWidget* parent)
    : QDialog(parent), Tab(pf::Connection::logon(), this), m_cfg(config)
{
    setObjectName(m_cfg.objectName);
    setWindowTitle(m_cfg.caption);
    Tab.setObjectName(QStringLiteral("Tab"));
    // Gives DataSource1 its dataset before the fields below bind to it. Tab itself stays closed
    // until FormCreate, at the end of the constructor.
    cadastro::preparaTabela(Tab, DataSource1, m_cfg.sql, m_cfg.table, m_cfg.generator);

    auto* lay = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    cadastro::criaSetas(this, barra, SpeedButtonPrimeiro, SpeedButtonAnterior, SpeedButtonProximo, SpeedButtonUltimo);
    SpeedButton1 = pf::forms::quickButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Novo"));
    SpeedButton2 = pf::forms::quickButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Alterar"));
    SpeedButton3 = pf::forms::quickButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Excluir"));
    SpeedButton4 = pf::forms::quickButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Localizar"));
    SpeedButton7 = pf::forms::quickButton(this, QStringLiteral("SpeedButton7"), QStringLiteral("Retornar"));
    pf::forms::setLeaveButton(this, SpeedButton7);
    SpeedButton1->setToolTip(m_cfg.dicaNovo);
    SpeedButton3->setToolTip(m_cfg.dicaExcluir);
    SpeedButton4->setToolTip(m_cfg.dicaLocalizar);
    barra->addSpacing(12);
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton7})
        barra->addWidget(b);
    barra->addStretch();
    lay->addLayout(barra);

    if (!m_cfg.rotuloQuantidade.isEmpty()) {
        LabelQuant = new QLabel(this);
        LabelQuant->setObjectName(QStringLiteral("LabelQuant"));
        lay->addWidget(LabelQuant);
    }

    // Parent widget and layout for everything below: the window and its main layout, or the group
    // box and its own layout when a caption is configured.
    QWidget* moldura = this;
    QVBoxLayout* dentro = lay;
    if (!m_cfg.grupo.isEmpty()) {
        auto* g = new QGroupBox(m_cfg.grupo, this);
        g->setObjectName(QStringLiteral("GroupBox1"));
        lay->addWidget(g);
        moldura = g;
        dentro = new QVBoxLayout(g);
    }

    auto* linhaCodigo = new QHBoxLayout;
    auto* rotuloCodigo = new QLabel(QStringLiteral("Codigo"), moldura);
    linhaCodigo->addWidget(rotuloCodigo);
    Edit1 = new QLineEdit(moldura);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotuloCodigo->setBuddy(Edit1);
    Edit1->setToolTip(m_cfg.dicaCodigo);
    linhaCodigo->addWidget(Edit1);
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_FileDialogContentsView), QStringLiteral("Procura"), moldura);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    linhaCodigo->addWidget(BitBtn2);
    linhaCodigo->addStretch();
    if (!m_cfg.rotuloOperador.isEmpty()) {
        auto* rotuloOperador = new QLabel(m_cfg.rotuloOperador, moldura);
        linhaCodigo->addWidget(rotuloOperador);
        DBText1 = new pf::DBText(moldura);
        DBText1->setObjectName(QStringLiteral("DBText1"));
        rotuloOperador->setBuddy(DBText1);
        DBText1->bind(&DataSource1, QStringLiteral("OPERADOR"));
        linhaCodigo->addWidget(DBText1);
    }
    dentro->addLayout(linhaCodigo);

    auto* grade = new QGridLayout;
    for (int i = 0; i < m_cfg.campos.size(); ++i) {
        const CampoPessoa& c = m_cfg.campos[i];
        auto* e = new pf::DBEdit(moldura);
        // Names count from 1 while the list counts from 0, so campos[0] becomes DBEdit1.
        e->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        e->bind(&DataSource1, c.campo);
        if (c.minusculas)
            pf::forms::lowerCase(e);
        else
            pf::forms::upperCase(e);
        auto* rotulo = new QLabel(c.rotulo, moldura);
        rotulo->setBuddy(e);
        grade->addWidget(rotulo, i, 0);
        grade->addWidget(e, i, 1);
        DBEdits << e;
    }
    grade->setColumnStretch(1, 1);
    dentro->addLayout(grade);

    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), m_cfg.confirma, moldura);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(m_cfg.dicaConfirma);
    auto* linhaConfirma = new QHBoxLayout;
    linhaConfirma->addStretch();
    linhaConfirma->addWidget(BitBtn1);
    dentro->addLayout(linhaConfirma);
    resize(560, 0);

    pf::forms::upperCase(Edit1);
    QList<QWidget*> ordem{Edit1};
    for (pf::DBEdit* e : DBEdits)
        ordem << e;
    // Returns the next widget for the two special stops: the code field, and the last bound field,
    // which leads to the confirm button. Null for a field in between names no special target.
    // DBEdits.value(0) gives null for an empty list, where first() would not be allowed.
    pf::forms::setEnterOrder(this, ordem, [this](QWidget* w) -> QWidget* {
        if (w == Edit1)
            return m_cfg.enterParaProcura ? static_cast<QWidget*>(BitBtn2) : static_cast<QWidget*>(DBEdits.value(0));
        if (!DBEdits.isEmpty() && w == DBEdits.last())
            return BitBtn1;
        return nullptr;
    });
    pf::forms::onExit(Edit1, [this] { Edit1Exit(); });

    connect(SpeedButtonPrimeiro, &QPushButton::clicked, this, [this] { navega(&pf::DataSet::first); });
    connect(SpeedButtonAnterior, &QPushButton::clicked, this, [this] { navega(&pf::DataSet::prior); });
    connect(SpeedButtonProximo, &QPushButton::clicked, this, [this] { navega(&pf::DataSet::next); });
    connect(SpeedButtonUltimo, &QPushButton::clicked, this, [this] { navega(&pf::DataSet::last); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TCadastroPessoa::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TCadastroPessoa::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TCadastroPessoa::SpeedButton4Click);
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TCadastroPessoa::BitBtn1Click);

    // Runs last because it writes to Edit1 and LabelQuant, which must exist by then.
    FormCreate();
}

void TCadastroPessoa::FormCreate()
{
    // The result is not tested: if opening fails, the two calls below still run and show an empty
    // code and a count of 0.
    pf::dialogs::guarded([this] {
        Tab.open();
        Tab.setSortFields({QStringLiteral("CODIGO")});
        Tab.first();
    });
    mostraCodigo();
    mostraQuantidade();
}

void TCadastroPessoa::mostraCodigo()
{
    // A closed or empty table and a null CODIGO all end as a blank field, so that a missing code
    // is never shown as 000000.
    const QVariant codigo = (Tab.isActive() && !Tab.isEmpty()) ? Tab.value(QStringLiteral("CODIGO")) : QVariant();
    Edit1->setText(codigo.isNull() ? QString() : seisDigitos(codigo.toLongLong()));
}

void TCadastroPessoa::mostraQuantidade()
{
    // LabelQuant stays null when no count label is configured, so this does nothing in such a
    // window.
    if (LabelQuant)
        LabelQuant->setText(m_cfg.rotuloQuantidade + QString::number(Tab.isActive() ? Tab.recordCount() : 0));
}

std::optional<int> TCadastroPessoa::codigoDigitado() const
{
    const std::optional<double> n = pf::parseNumber(Edit1->text());
    // The range is checked before the cast, because converting a double outside int's range is
    // undefined. For example 42 passes; 1.5 fails since its floor is 1; 3000000000 fails because
    // it exceeds 2147483647.
    if (!n || std::floor(*n) != *n || *n < double(INT_MIN) || *n > double(INT_MAX))
        return std::nullopt;
    return int(*n);
}

// Takes the DataSet method to run as a member pointer, so the four arrows share one path. When the
// step fails, the code field keeps its text.
void TCadastroPessoa::navega(void (pf::DataSet::*passo)())
{
    if (pf::dialogs::guarded([&] { (Tab.*passo)(); }))
        mostraCodigo();
}

// Leaving the code field: show the typed code's row, or offer to create it.
void TCadastroPessoa::Edit1Exit()
{
    // Tab is closed while the search window is up and once done has run, so focus leaving the
    // field at those moments looks nothing up and asks nothing.
    if (!Tab.isActive())
        return;
    if (!pf::dialogs::guarded([this] { Tab.setSortFields({QStringLiteral("CODIGO")}); }))
        return;
    std::optional<int> codigo = codigoDigitado();
    if (!codigo && m_cfg.fechaSeNaoNumero) {
        close();
        return;
    }
    // From here a refused zero is treated like text that is not a number, so 0 and 000 both send
    // the user back to the field. It comes after the closing test above, so a zero does not close
    // the window.
    if (codigo && *codigo == 0 && m_cfg.recusaZero)
        codigo.reset();
    if (!codigo) {
        Edit1->setText(QStringLiteral("0"));
        // The outcomes are tried in order: no usable code, lookup failed, row found, row missing.
        // A failed lookup must stay apart from a missing row, or a database error would lead to
        // the offer to create a code that may already exist.
        pf::forms::moveFocus(Edit1);
    } else if (bool achou = false; !pf::dialogs::guarded([&] { achou = Tab.locate(QStringLiteral("CODIGO"), *codigo); })) {
        pf::forms::moveFocus(Edit1);
        return;
    } else if (achou) {
        // Rewrites the typed form in the standard one: 42 becomes 000042.
        Edit1->setText(seisDigitos(*codigo));
        pf::forms::moveFocus(DBEdits.value(0));
    } else if (pf::dialogs::askYesNo(m_cfg.naoCadastrado, QStringLiteral("Cadastra?"))) {
        // The new row is posted at once with just its code and the ID set by afterInsert; the
        // other fields are filled in afterwards as a change to a stored row.
        const bool criado = pf::dialogs::guarded([&] {
            try {
                Tab.append();
                Tab.fieldByName(QStringLiteral("CODIGO")).setAsInteger(*codigo);
                Tab.post();
            } catch (...) {
                // Drops the half-made row so that the dataset is not left in insert state.
                // Throwing again lets guarded see the failure, which makes criado false and sends
                // focus back to the code field.
                Tab.cancel();
                throw;
            }
            if (m_cfg.editaAposCriar)
                Tab.edit();
        });
        pf::forms::moveFocus(criado ? static_cast<QWidget*>(DBEdits.value(0)) : static_cast<QWidget*>(Edit1));
    } else {
        Edit1->clear();
        pf::forms::moveFocus(Edit1);
    }
    // With this option the row has the last word: a 0 or blank set above is replaced by the
    // current row's code. The early returns above skip it.
    if (m_cfg.codigoSempreDaLinha)
        mostraCodigo();
}

// "Novo": empties the code field (the supplier window proposes the highest code + 1).
void TCadastroPessoa::SpeedButton1Click()
{
    // Inserts nothing. The row is created in Edit1Exit, when the user leaves the field with an
    // unknown code and agrees to create it.
    Edit1->clear();
    qint64 maior = 0;
    const bool ok = pf::dialogs::guarded([&] {
        // Reopening runs the query again, so the highest code is taken from fresh rows. The sort
        // must come before last(), since it is what makes the last row the one with the highest
        // code.
        Tab.close();
        Tab.open();
        Tab.setSortFields({QStringLiteral("CODIGO")});
        if (m_cfg.propoeProximo) {
            Tab.last();
            maior = Tab.isEmpty() ? 0 : Tab.value(QStringLiteral("CODIGO")).toLongLong();
        }
    });
    // With a highest code of 41 this proposes 000042, and with an empty table 000001. Without the
    // ok test, a failed query would also leave maior at 0 and propose 000001.
    if (ok && m_cfg.propoeProximo)
        Edit1->setText(seisDigitos(maior + 1));
    pf::forms::moveFocus(Edit1);
}

// "Excluir": the shown row, after the question; references to its code elsewhere stay.
void TCadastroPessoa::SpeedButton3Click()
{
    if (!pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir"))) {
        // Declining deletes nothing; windows with this option also put the row's own code back
        // over whatever was typed.
        if (m_cfg.codigoSempreDaLinha)
            mostraCodigo();
        return;
    }
    if (pf::dialogs::guarded([this] { Tab.remove(); })) {
        // Shows the code of the row that is current after the deletion, or a blank when the table
        // is now empty.
        mostraCodigo();
        if (!m_cfg.codigoSempreDaLinha)
            pf::forms::moveFocus(Edit1);
    }
}

// "Localizar": the search window hands the chosen code back.
void TCadastroPessoa::SpeedButton4Click()
{
    // Tab is closed during the search and opened again afterwards, so the bound fields show
    // freshly read rows. Closing also keeps Edit1Exit quiet when the search window takes the
    // focus.
    Tab.close();
    if (m_cfg.abreBusca)
        m_cfg.abreBusca(this);
    pf::dialogs::guarded([this] {
        Tab.open();
        Tab.setSortFields({QStringLiteral("CODIGO")});
        // If the search left 42, the row with code 42 becomes current. Text that gives no number
        // skips the lookup, and the dataset stays where opening and sorting put it.
        if (const std::optional<qint32> c = pf::parseInt(CodigoSelecionado))
            Tab.locate(QStringLiteral("CODIGO"), *c);
    });
    mostraCodigo();
}

// Confirm: stores the shown row. A failure shows the database's message and keeps what was typed.
void TCadastroPessoa::BitBtn1Click()
{
    pf::dialogs::guarded([this] {
        if (!Tab.isActive() || Tab.isEmpty())
            return;   // nothing shown: nothing to store
        // Edit state makes the test below succeed even when no field was changed. Without this
        // option an untouched row is not posted.
        if (m_cfg.confirmaSempreGrava)
            Tab.edit();
        if (Tab.state() == pf::DataSet::State::Edit || Tab.state() == pf::DataSet::State::Insert)
            Tab.post();
    });
    mostraQuantidade();
}

void TCadastroPessoa::done(int r)
{
    // Closed before the base class hides the window, so that an Edit1Exit caused by the loss of
    // focus finds Tab inactive and returns.
    Tab.close();
    QDialog::done(r);
}

// ---------------------------------------------------------------- search window

TBuscaPessoa::TBuscaPessoa(const BuscaPessoaConfig& config, QWidget* parent)
    : QDialog(parent), Tab(pf::Connection::logon(), this), m_cfg(config)
{
    setObjectName(m_cfg.objectName);
    setWindowTitle(m_cfg.caption);
    Tab.setSql(m_cfg.sql);
    DataSource1.setDataSet(&Tab);

    auto* lay = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Digite"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(m_cfg.dicaEdit);
    if (m_cfg.ordemNome) {
        lay->addWidget(Label1);
        lay->addWidget(Edit1);
    } else {
        linha->addWidget(Label1);
        linha->addWidget(Edit1, 1);
        lay->addLayout(linha);
    }
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 70},
                                 {QStringLiteral("NOME"), QStringLiteral("NOME"), 260},
                                 {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 140}});
    lay->addWidget(DBGrid1, 1);
    resize(520, 340);

    pf::forms::upperCase(Edit1);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // accept() ends in done, which reads the code of the grid's current row; the clicked index is
    // not needed.
    if (m_cfg.fechaDuploClique)
        connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    abre();
    // Set before textChanged is connected, so this blank starts no search and the list stays on
    // its first row.
    Edit1->setText(QStringLiteral(" "));
    connect(Edit1, &QLineEdit::textChanged, this, &TBuscaPessoa::Edit1Change);
}

void TBuscaPessoa::abre()
{
    pf::dialogs::guarded([this] {
        Tab.open();
        Tab.setNameOrder({QStringLiteral("NOME")});
        Tab.setSortFields({m_cfg.ordemNome ? QStringLiteral("NOME") : QStringLiteral("CODIGO")});
        Tab.first();
    });
}

void TBuscaPessoa::showEvent(QShowEvent* e)
{
    // Allows the code to be handed back again when the same window is shown once more. The earlier
    // done closed Tab, so it is reopened here; on the first showing the constructor has already
    // opened it.
    m_entregue = false;
    if (!Tab.isActive())
        abre();
    QDialog::showEvent(e);
    // The opening blank is selected, so the first typed letter replaces it.
    Edit1->setFocus();
    Edit1->selectAll();
}

// The first row, in the list's order, whose name begins with the typed text (case-sensitive).
void TBuscaPessoa::Edit1Change()
{
    const QString texto = Edit1->text().toUpper();
    // With the field emptied the current row stays selected, so closing the window then still
    // returns that row's code.
    if (texto.isEmpty() || !Tab.isActive())
        return;
    // Typing AB moves to the first name that starts with AB, such as ABEL. If none matches, the
    // text stays and the user can go on typing.
    Tab.locate(QStringLiteral("NOME"), texto, pf::LocateOptions{false, true});
}

bool TBuscaPessoa::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the text field or the grid chooses the current row. Returning true stops the key
    // there, so neither the widget nor the dialog handles it a second time.
    if ((o == Edit1 || o == DBGrid1) && ehEnter(e)) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TBuscaPessoa::done(int r)
{
    // A second call in the same showing must not reach the code below: Tab is closed by then, so
    // the else branch would wipe the code just handed back.
    if (m_entregue) {
        QDialog::done(r);
        return;
    }
    m_entregue = true;
    if (Tab.isActive()) {
        // Read before Tab.close(), while there is still a current row. This runs for every result
        // r, so cancelling also hands back the current row's code: 42 as plain digits, not 000042.
        const QVariant codigo = Tab.isEmpty() ? QVariant() : Tab.value(QStringLiteral("CODIGO"));
        CodigoSelecionado = codigo.isNull() ? QString() : QString::number(codigo.toLongLong());
        Tab.close();
    } else {
        CodigoSelecionado.clear();
    }
    QDialog::done(r);
}
