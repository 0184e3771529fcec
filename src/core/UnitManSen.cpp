/*
 * Maintains the users of TOLVARO on the shared table Tabela->TabSenha. Name and master flag are
 * bound to the row, but the password and the rights boxes are not: the typed password waits in
 * EditSenha until AntesDeGravar hashes it at the post, and BitBtn2Click turns the boxes into
 * CODVEND. Signals from the table empty the password and reload the boxes when the row changes.
 * The window borrows the table, so it hooks beforePost on opening and puts the earlier hook back
 * when destroyed.
 */
#include "core/UnitManSen.h"
#include "core/UnitTabela.h"
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "stock/Credenciais.h"
#include "stock/UnitBiblioteca.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormManSen* FormManSen = nullptr;

namespace {

const QString kUnicoMasterExcluir =
    QStringLiteral("Este é o único usuário MASTER: não pode ser excluído.");
const QString kUnicoMasterTirar =
    QStringLiteral("Este é o único usuário MASTER: o tipo MASTER não pode ser retirado.");

bool EhMaster(const QVariant& v)
{
    return TextoNormalizado(v.toString()) == QLatin1String("S");
}

} // namespace

// Counts twice: is this user a master, and is there another one? With masters 3 and 7, ID 3 counts
// 1 and 1 and gives false; with 3 alone it counts 1 and 0 and gives true. An ID that is unknown or
// no master returns false at the first count.
bool UnicoMaster(pf::Connection& conn, int id)
{
    // Trimmed and upper-cased in the query, so a stored " s " counts as a master too.
    const QString master = QStringLiteral(" UPPER(TRIM(MASTER)) = 'S'");
    const int este = pf::selectValue(conn, QStringLiteral("SELECT COUNT(*) FROM TOLVARO WHERE ID = ? AND") + master,
                                     {id}).toInt();
    if (este == 0)
        return false;
    return pf::selectValue(conn, QStringLiteral("SELECT COUNT(*) FROM TOLVARO WHERE ID <> ? AND") + master,
                           {id}).toInt() == 0;
}

// The table is held by reference, so Tabela must exist before this window is built and outlive it.
TFormManSen::TFormManSen(QWidget* parent) : QDialog(parent), m_tab(Tabela->TabSenha)
{
    FormManSen = this;
    setObjectName(QStringLiteral("FormManSen"));
    setWindowTitle(QStringLiteral("Manutenção de Senha"));
    DataSource1.setDataSet(&m_tab);

    auto* lay = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;

    auto* campos = new QGroupBox(this);
    auto* form = new QFormLayout(campos);
    DBEdit1 = new pf::DBEdit(campos);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    EditSenha = new QLineEdit(campos);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EditSenha->setMaxLength(10);
    DBEdit3 = new pf::DBEdit(campos);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    form->addRow(QStringLiteral("Nome"), DBEdit1);
    form->addRow(QStringLiteral("Senha"), EditSenha);
    form->addRow(QStringLiteral("Tipo Master"), DBEdit3);
    DBGrid1 = new pf::DBGrid(campos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    form->addRow(DBGrid1);
    topo->addWidget(campos, 1);

    auto* direitos = new QGroupBox(this);
    auto* layDireitos = new QVBoxLayout(direitos);
    // The caption at index i belongs to the bit at index i of kBitsDosDireitos. Reordering the
    // captions alone would give stored masks another meaning.
    const char* const legendas[7] = {
        "Acesso Cadastro de Produtos", "Movimenta Estoque (Entrada/saida)", "Imprimir Balnço do Estoque",
        "Imprimir Ficha do Estoque", "Cadastro Cli/fornec/Grupos..)", "Cadastro de Kits", "Pedido de Compras"};
    for (int i = 0; i < 7; ++i) {
        CheckBoxes[i] = new QCheckBox(QString::fromUtf8(legendas[i]), direitos);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        layDireitos->addWidget(CheckBoxes[i]);
    }
    layDireitos->addStretch();
    topo->addWidget(direitos);
    lay->addLayout(topo);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Novo"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Confirmar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Excluir"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("&Retornar"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        b->setAutoDefault(false);   // Enter in a field presses nothing
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);

    Label4 = new QLabel(
        QStringLiteral("Para que as alterações sejam reconhecidas pelo sistema. fazer novo Logon ao programa"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    lay->addWidget(Label4);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{
        QStringLiteral("É Obrigatório deixar uma senha com o tipo MASTER, pois somente uma senha do "),
        QStringLiteral("tipo MASTER é que é possivel cadastrar novas senhas e acessar determinadas areas "),
        QStringLiteral("do sistema"),
        QStringLiteral("TIPOS DE SENHAS"),
        QStringLiteral("  S - Master  (Acesso a todo o sistema"),
        QStringLiteral("  N - Não master acesso ao sistema  com restruição a determidadas areas"),
        QStringLiteral("AS SENHAS NÃO PODEM SER REPETIDAS"),
    }.join(QLatin1Char('\n')));
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 8);
    lay->addWidget(Memo1);

    // Tab: the fields, the rights boxes, "&Confirmar" that saves them, the other buttons and the
    // list; "&Novo" last, since any key on it goes back to the name field.
    QWidget* anterior = DBEdit3;
    // Links each widget behind the one before it. The reference to anterior is what moves the
    // chain on: DBEdit3 to the first box, that box to the second, and so on.
    const auto emOrdem = [this, &anterior](QWidget* w) {
        setTabOrder(anterior, w);
        anterior = w;
    };
    for (QCheckBox* c : CheckBoxes)
        emOrdem(c);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn2, BitBtn3, BitBtn4, DBGrid1, Memo1, BitBtn1})
        emOrdem(w);
    Memo1->setTabChangesFocus(true);

    pf::forms::upperCase(DBEdit1);
    pf::forms::upperCase(EditSenha);
    pf::forms::upperCase(DBEdit3);
    pf::forms::setEnterOrder(this, {DBEdit1, EditSenha}, [this](QWidget* w) -> QWidget* {
        return w == DBEdit1 ? static_cast<QWidget*>(EditSenha) : static_cast<QWidget*>(DBEdit3);
    });
    BitBtn1->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormManSen::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormManSen::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormManSen::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormManSen::RefrescaCaixas);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormManSen::RefrescaCaixas);

    // Typing a password edits the row; the hash is written when the row posts.
    connect(EditSenha, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing and not for clear(), so emptying the field in the handlers
        // below neither starts an edit nor sets the flag. A row already in Edit or Insert is left
        // in its state.
        if (m_tab.isActive() && m_tab.state() == pf::DataSet::State::Browse) {
            try {
                m_tab.edit();
            } catch (const pf::DbError& e) {
                pf::dialogs::showError(e.text());
                // The flag stays unset when the row cannot be edited.
                return;
            }
        }
        m_senhaDigitada = true;
    });
    // Another user, or the row posted or cancelled: the password field empties.
    connect(&m_tab, &pf::DataSet::scrolled, this, [this] {
        // Text left from the previous user would otherwise be hashed into the row that is now
        // current.
        EditSenha->clear();
        m_senhaDigitada = false;
        RefrescaCaixas();
    });
    connect(&m_tab, &pf::DataSet::stateChanged, this, [this] {
        // Entering Insert clears the field as well, so a new user starts without a password. What
        // is typed after that stays until the state changes again, which leaves it there for the
        // post.
        if (m_tab.state() != pf::DataSet::State::Edit) {
            EditSenha->clear();
            m_senhaDigitada = false;
        }
    });
    // The earlier hook is kept for two uses: AntesDeGravar calls it first, and the destructor
    // restores it.
    m_antesDeGravar = m_tab.beforePost;
    m_tab.beforePost = [this](pf::DataSet& ds) { AntesDeGravar(ds); };

    DBEdit1->bind(&DataSource1, QStringLiteral("NOME"));
    DBEdit3->bind(&DataSource1, QStringLiteral("MASTER"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("NOME"), QStringLiteral("NOME"), 150},
                                 {QStringLiteral("MASTER"), QStringLiteral("MASTER"), 60}});
    setFixedSize(sizeHint().expandedTo(QSize(620, 480)));

    // Opened after the bindings and handlers are in place. A failure is shown and the window still
    // comes up; RefrescaCaixas then reads the mask as 0.
    try {
        m_tab.close();
        m_tab.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
    RefrescaCaixas();
}

TFormManSen::~TFormManSen()
{
    // The table outlives this window, and the hook captures this: left in place, the next post
    // elsewhere would call into a destroyed object.
    m_tab.beforePost = m_antesDeGravar;
    m_tab.close();
    if (FormManSen == this)
        FormManSen = nullptr;
}

void TFormManSen::done(int r)
{
    // "&Retornar" and Esc both pass through here, so the shared table is closed as the dialog
    // ends. The destructor closes it again for a window destroyed without done().
    m_tab.close();
    QDialog::done(r);
}

bool TFormManSen::eventFilter(QObject* o, QEvent* e)
{
    // Any key on "&Novo" takes the user to the name field.
    if (o == BitBtn1 && e->type() == QEvent::KeyPress) {
        // Returning true swallows the key, so Enter or Space moves the focus and does not press
        // the button.
        DBEdit1->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Runs before each post of the table while this window exists. The earlier hook comes first, then
// the check on the last master, and the password last, so a refused post writes no hash.
void TFormManSen::AntesDeGravar(pf::DataSet& ds)
{
    if (m_antesDeGravar)
        m_antesDeGravar(ds);
    // The row holds the new MASTER while UnicoMaster reads the stored one. Changing the sole
    // master from "S" to "N" therefore still counts 1 for this user and 0 for others, and the post
    // is refused. An inserted row takes the flag from nobody and skips the check.
    if (ds.state() == pf::DataSet::State::Edit && !EhMaster(ds.value(QStringLiteral("MASTER"))) &&
        UnicoMaster(m_tab.connection(), ds.value(QStringLiteral("ID")).toInt()))
        throw pf::DbError(kUnicoMasterTirar);
    // Text typed and then deleted leaves the stored hash alone. Otherwise the hash goes to
    // SENHAHASH and SENHA is emptied in the same post.
    if (m_senhaDigitada && !EditSenha->text().isEmpty()) {
        ds.fieldByName(QStringLiteral("SENHAHASH")).setAsString(HashDaSenha(EditSenha->text()));
        ds.fieldByName(QStringLiteral("SENHA")).setAsString(QString());
    }
}

void TFormManSen::RefrescaCaixas()
{
    int codvend = 0;
    // A closed table, a missing field or a null value all give mask 0, so this can be called in
    // any state of the table.
    if (m_tab.isActive() && m_tab.hasField(QStringLiteral("CODVEND"))) {
        const QVariant v = m_tab.value(QStringLiteral("CODVEND"));
        codvend = v.isNull() ? 0 : v.toInt();
    }
    for (int i = 0; i < 7; ++i)
        CheckBoxes[i]->setChecked(TemAcesso(codvend, kBitsDosDireitos[i]) == QLatin1String("S"));
}

int TFormManSen::MascaraDasCaixas() const
{
    int mascara = 0;
    for (int i = 0; i < 7; ++i)
        if (CheckBoxes[i]->isChecked())
            mascara += kBitsDosDireitos[i];
    return mascara;
}

void TFormManSen::BitBtn1Click()
{
    try {
        m_tab.append();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    DBEdit1->setFocus();
    // Loads the boxes from the new row, so the ticks of the user shown before do not carry over.
    RefrescaCaixas();
}

void TFormManSen::BitBtn2Click()
{
    // Read before the table is touched: its signals can reach RefrescaCaixas, which would
    // overwrite the user's ticks with the stored mask.
    const int mascara = MascaraDasCaixas();
    QVariant id;
    try {
        m_tab.edit();
        m_tab.fieldByName(QStringLiteral("CODVEND")).setAsInteger(mascara);
        m_tab.post();
        // Taken after the post and before the close, while the saved row is still current;
        // locate() needs it to find the user again.
        id = m_tab.value(QStringLiteral("ID"));
        // Read afresh; the saved user stays current.
        m_tab.close();
        m_tab.open();
        m_tab.locate(QStringLiteral("ID"), id);
    } catch (const std::exception& e) {
        // The refusal thrown in AntesDeGravar arrives here as a DbError and shows its own text.
        // Other standard exceptions show what().
        const auto* db = dynamic_cast<const pf::DbError*>(&e);
        pf::dialogs::showError(db ? db->text() : QString::fromUtf8(e.what()));
    }
}

void TFormManSen::BitBtn3Click()
{
    if (pf::dialogs::askYesNo(QStringLiteral("Excluir Usuario?"), QStringLiteral("Confirma"))) {
        try {
            // A row still being inserted is not yet a stored master, and an empty table has no ID
            // to read. Both skip the check and go to remove().
            if (m_tab.state() != pf::DataSet::State::Insert && !m_tab.isEmpty() &&
                UnicoMaster(m_tab.connection(), m_tab.value(QStringLiteral("ID")).toInt())) {
                pf::dialogs::showMessage(kUnicoMasterExcluir);
            } else {
                m_tab.remove();
            }
        } catch (const pf::DbError& e) {
            pf::dialogs::showError(e.text());
        }
    }
    // Runs after a deletion, a refusal and a "no" alike. The boxes follow the row that is now
    // current, and ticks not yet confirmed are dropped.
    RefrescaCaixas();
}
