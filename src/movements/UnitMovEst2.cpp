/*
 * Records one stock movement, an entry or an exit, of a product or of a kit (a code that starts
 * with "/"). Leaving each field looks up its code and fills in or shows what depends on it; QProd
 * holds the product between these handlers. Confirming gathers the fields as text and hands them
 * to Lancamento or LancamentoKit, whose result decides between a message and cauda, which clears
 * the window for the next movement. Two buttons run the invoice windows for several items, with
 * the datasets closed meanwhile.
 */
#include "movements/UnitMovEst2.h"
#include "movements/UnitNFEntrada.h"
#include "movements/UnitNFSaida.h"
#include "core/Estado.h"
#include "stock/UnitBiblioteca.h"
#include "core/UnitTabela.h"
#include "stock/Lancamento.h"
#include "stock/LancamentoKit.h"
#include "stock/UnitEstoque.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "registers/UnitBusca.h"
#include "registers/UnitBuscaFor.h"
#include "registers/UnitLcProd.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString naoLocalizado = QStringLiteral("        Produto Nao Localizado          ");
const QString legendaMovimento = QStringLiteral("(0) Saida / (1) Entrada");

// A code field that does not read as a number becomes "0"; the rows of sql for the whole number
// it holds (none for a fraction or a number beyond the integer range).
QVector<QVector<QVariant>> procuraCodigo(pf::Connection& conn, QLineEdit* e, const QString& sql)
{
    const auto n = pf::parseNumber(e->text());
    // The field is changed as well, so the caller finds "0" in it even when no row comes back.
    if (!n)
        e->setText(QStringLiteral("0"));
    const double v = n.value_or(0.0);
    // Tested before the cast, since converting a double beyond the range of int is undefined. 12.5
    // and 2147483648 give no rows; 2147483647 is looked up.
    if (v != std::floor(v) || std::fabs(v) >= 2147483648.0)
        return {};
    return pf::selectRows(conn, sql, {int(v)});
}

// Keeps a control over its place holder in the layout: the control can widen over its
// neighbours without the layout giving it room (the other fields keep their width).
class AcompanhaLugar : public QObject {
public:
    // The place holder owns this object and is the widget watched, so both go together.
    AcompanhaLugar(QWidget* lugar, QWidget* controle) : QObject(lugar), m_lugar(lugar), m_controle(controle)
    {
        lugar->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
            poe();
        // False lets the place holder handle the event as usual; this only listens.
        return false;
    }
    void poe()
    {
        // Both widgets are children of the same dialog, so the position needs no conversion. The
        // width is left alone because ComboBox1Enter and ComboBox1Exit set it.
        m_controle->move(m_lugar->pos());
        m_controle->setFixedHeight(m_lugar->height());
    }
private:
    QWidget* m_lugar;
    QWidget* m_controle;
};

QLineEdit* campo(QWidget* parent, const char* nome)
{
    auto* e = pf::forms::make<QLineEdit>(parent, QString::fromLatin1(nome));
    pf::forms::upperCase(e);
    return e;
}

QToolButton* busca(QWidget* parent, const char* nome)
{
    return pf::forms::quickToolButton(parent, QString::fromLatin1(nome), QStringLiteral("..."));
}

} // namespace

TFormMovEst2::TFormMovEst2(QWidget* parent)
    : QDialog(parent), QProd(pf::Connection::logon()), TabGenero(QStringLiteral("GENERO"), pf::Connection::logon()),
      m_conn(pf::Connection::logon())
{
    using namespace pf::forms;
    setObjectName(QStringLiteral("FormMovEst2"));
    setWindowTitle(QStringLiteral(".: Movimenta Estoque :."));
    TabGenero.setOrderBy(QStringLiteral("ID"));
    // The product typed, by its code, as it stands now.
    QProd.setLookUp(true);

    auto* topo = new QVBoxLayout(this);
    auto* titulo = label(this, QStringLiteral("Label1"), QStringLiteral("Movimenta Estoque"));
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);

    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QString());
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QString());
    auto* linhaTopo = new QHBoxLayout;
    linhaTopo->addWidget(BitBtn4);
    linhaTopo->addStretch();
    linhaTopo->addWidget(titulo);
    linhaTopo->addStretch();
    linhaTopo->addWidget(BitBtn5);
    topo->addLayout(linhaTopo);

    // The controls in the order of Tab.
    Edit1 = campo(this, "Edit1");
    SpeedButton1 = busca(this, "SpeedButton1");
    Label2 = label(this, QStringLiteral("Label2"), QString());
    Edit8 = campo(this, "Edit8");
    Edit8->setMaxLength(9);
    Label20 = label(this, QStringLiteral("Label20"), QStringLiteral("0.0"));
    MaskEdit1 = campo(this, "MaskEdit1");
    dateMask(MaskEdit1);
    Label13 = label(this, QStringLiteral("Label13"), QStringLiteral("0.0"));
    Edit2 = campo(this, "Edit2");
    Edit2->setMaxLength(30);
    Label5 = label(this, QStringLiteral("Label5"), QString());
    MaskEdit2 = campo(this, "MaskEdit2");
    // One optional digit: the field can be left blank or hold 2 to 9, so MaskEdit2Exit has to
    // check it.
    MaskEdit2->setInputMask(QStringLiteral("0;_"));
    MaskEdit2->setMaximumWidth(40);
    Label11 = label(this, QStringLiteral("Label11"), legendaMovimento);
    Edit3 = campo(this, "Edit3");
    pointToComma(Edit3);
    Edit4 = campo(this, "Edit4");
    pointToComma(Edit4);
    Edit6 = campo(this, "Edit6");
    SpeedButton2 = busca(this, "SpeedButton2");
    ComboBox2 = make<QComboBox>(this, QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(200);
    Edit7 = campo(this, "Edit7");
    ComboBox1 = make<QComboBox>(this, QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(31);
    // The grid gets this empty widget in ComboBox1's place. Were the combo box itself in the grid,
    // widening it to 240 would push the other columns aside.
    auto* lugarComboBox1 = new QWidget(this);
    lugarComboBox1->setFixedSize(31, ComboBox1->sizeHint().height());
    new AcompanhaLugar(lugarComboBox1, ComboBox1);
    Label16 = label(this, QStringLiteral("Label16"), QString());
    Edit5 = campo(this, "Edit5");
    SpeedButton3 = busca(this, "SpeedButton3");
    Label15 = label(this, QStringLiteral("Label15"), QString());

    // Caption, field, its search button, and what the field shows beside it.
    auto* g = new QGridLayout;
    topo->addLayout(g);
    addFieldRows(g, {{QStringLiteral("Produto"), Edit1}, {{}, SpeedButton1, 2}, {{}, Label2, 3, 3},
                     {QStringLiteral("Lote"), Edit8}, {QStringLiteral("Estoque Lote"), Label20, 4},
                     {QStringLiteral("Data"), MaskEdit1}, {QStringLiteral("Estoque Atual"), Label13, 4},
                     {QStringLiteral("Historico"), Edit2, 1, 2}, {QStringLiteral("Localização"), Label5, 4},
                     {QStringLiteral("Cod Movimento"), MaskEdit2}, {{}, Label11, 3, 3},
                     {QStringLiteral("Quantidade"), Edit3},
                     {QStringLiteral("Custo"), Edit4},
                     {QStringLiteral("Fornecedor"), Edit6}, {{}, SpeedButton2, 2}, {{}, ComboBox2, 3, 3},
                     {QStringLiteral("Centro de Custo"), Edit7}, {{}, lugarComboBox1, 2}, {{}, Label16, 3, 3},
                     {QStringLiteral("Cliente"), Edit5}, {{}, SpeedButton3, 2}, {{}, Label15, 3, 3}});
    g->setColumnStretch(5, 1);

    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("Nao Confirmar"));
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("Confirme"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("Retornar"));
    pf::forms::setLeaveButton(this, BitBtn2);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(BitBtn3);
    baixo->addStretch();
    baixo->addWidget(BitBtn1);
    baixo->addWidget(BitBtn2);
    topo->addLayout(baixo);

    // The search buttons appear only once their fields come into use; see Edit5Enter, Edit6Enter
    // and MaskEdit2Exit.
    SpeedButton2->hide();
    SpeedButton3->hide();

    onEnter(Edit1, [this] { pf::dialogs::guarded([this] { Edit1Enter(); }); });
    onExit(Edit1, [this] { pf::dialogs::guarded([this] { Edit1Exit(); }); });
    onExit(Edit8, [this] { pf::dialogs::guarded([this] { Edit8Exit(); }); });
    onExit(MaskEdit2, [this] { pf::dialogs::guarded([this] { MaskEdit2Exit(); }); });
    onEnter(ComboBox1, [this] { ComboBox1Enter(); });
    onExit(ComboBox1, [this] { ComboBox1Exit(); });
    onExit(Edit7, [this] { pf::dialogs::guarded([this] { Edit7Exit(); }); });
    onEnter(Edit6, [this] { Edit6Enter(); });
    onExit(Edit6, [this] { pf::dialogs::guarded([this] { Edit6Exit(); }); });
    onEnter(Edit5, [this] { Edit5Enter(); });
    onExit(Edit5, [this] { pf::dialogs::guarded([this] { Edit5Exit(); }); });

    // Enter follows the kind of movement. An exit ("0") goes from quantity to ComboBox1, cost
    // centre, client and confirm; an entry goes from quantity to cost, supplier and confirm. The
    // list names the controls that take part, the function says where each one leads.
    setEnterOrder(this, {Edit1, Edit8, MaskEdit1, Edit2, MaskEdit2, Edit3, Edit4, Edit6, ComboBox1, Edit7, Edit5, BitBtn2},
                  [this](QWidget* w) -> QWidget* {
                      // Edit1Exit sends an empty product code to BitBtn2, and Enter there goes on
                      // to the lot instead of closing the window.
                      if (w == Edit1 || w == BitBtn2) return Edit8;
                      if (w == Edit8) return MaskEdit1;
                      if (w == MaskEdit1) return Edit2;
                      if (w == Edit2) return MaskEdit2;
                      if (w == MaskEdit2) return Edit3;
                      if (w == Edit3) return MaskEdit2->text() == QLatin1String("0") ? static_cast<QWidget*>(ComboBox1) : Edit4;
                      if (w == Edit4) return Edit6;
                      if (w == Edit6 || w == Edit5) return BitBtn1;
                      if (w == ComboBox1) return Edit7;
                      if (w == Edit7) return Edit5;
                      return nullptr;
                  });

    // BitBtn2 is left out because Enter moves on from it in the chain above.
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn4, BitBtn5})
        enterPresses(b);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pf::dialogs::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { pf::dialogs::guarded([this] { SpeedButton3Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn5Click(); }); });

    // Comes last because it fills the controls and sets the focus. The guard lets the window still
    // be built when the database fails.
    pf::dialogs::guarded([this] { FormCreate(); });
}

TFormMovEst2::~TFormMovEst2() = default;

// Both accept and reject end here, so the datasets are closed whichever way the dialog ends.
void TFormMovEst2::done(int r)
{
    fechaTabelas();
    QDialog::done(r);
}

void TFormMovEst2::abreTabelas()
{
    // Closing first makes open read the cost centres again, so that changes made meanwhile are
    // seen.
    TabGenero.close();
    TabGenero.open();
    TabGenero.first();
}

void TFormMovEst2::fechaTabelas()
{
    // abreTabelas does not open this one again; the next product look-up does, through
    // carregaProduto.
    QProd.close();
    TabGenero.close();
}

// The shared kit tables are read again at the next kit look-up: kits changed on another desktop
// are seen.
void TFormMovEst2::fechaKits()
{
    // Tabela is shared and may not exist; the kit look-ups make the same test.
    if (!Tabela)
        return;
    Tabela->TabkitMaster.close();
    Tabela->TabKitProd.close();
}

void TFormMovEst2::FormCreate()
{
    // Comes before abreTabelas, so that the cost centres are read after the connection has been
    // renewed.
    m_conn.reopen();   // closes it first
    fechaKits();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit7->setText(QStringLiteral("0"));
    MaskEdit1->setText(pf::formatShortDate(pf::clockToday()));
    MaskEdit2->clear();

    abreTabelas();
    ComboBox1->clear();
    // The code takes the first 10 characters of each entry and ComboBox1Exit cuts it out again
    // from there, so the width here and the left(10) there must change together. Code 7 is padded
    // to 10, followed by " - " and the name.
    for (TabGenero.first(); !TabGenero.eof(); TabGenero.next())
        ComboBox1->addItem(FormataAlinhado(QStringLiteral("#0"), 10, TabGenero.fieldByName(QStringLiteral("CODIGO")).asFloat())
                           + QStringLiteral(" - ") + TabGenero.fieldByName(QStringLiteral("GENERO")).asString());
    TabGenero.first();
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);

    // The window opens in the product field, where the Enter chain starts.
    Edit1->setFocus(Qt::OtherFocusReason);
    // Called directly: the window is not shown yet, so setFocus does not deliver the focus event
    // that would run it.
    Edit1Enter();

    BitBtn4->setText(QStringLiteral("Entrada Varios Itens"));
    BitBtn5->setText(QStringLiteral("Saida Varios Itens"));
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("Fornecedores"));
}

// The handlers that run while a field is being left move the focus through here rather than with
// setFocus, as the change of focus is still going on.
void TFormMovEst2::focoEm(QWidget* w)
{
    pf::forms::focusAfterLeave(w);
}

// Puts the window back to the state before the kind of movement is known: supplier and cost centre
// stay hidden until MaskEdit2Exit shows those that apply. The date and the lot are kept.
void TFormMovEst2::Edit1Enter()
{
    Label5->clear();
    Label15->clear();
    Label16->clear();
    Edit6->clear();
    Edit5->clear();
    SpeedButton2->hide();
    SpeedButton3->hide();
    Edit7->hide();
    ComboBox1->hide();
    Edit6->hide();
    Label13->setText(QStringLiteral("0.0"));
    MaskEdit2->setEnabled(true);
    // An exit locks the cost, so a new product has to free it again.
    Edit4->setEnabled(true);
}

void TFormMovEst2::carregaProduto(const QString& codigo)
{
    QProd.close();
    // The two statements below differ in their parameters, one or none, so a value bound earlier
    // must not stay behind.
    QProd.clearParams();
    if (CodigoCabe(m_conn, codigo)) {
        QProd.setSql(QStringLiteral("Select * from produtos where codigo = ?"));
        QProd.addBind(codigo);
    } else {
        // A code the column cannot hold matches no product. This statement gives an open but empty
        // result, so callers can test isEmpty without a special case.
        QProd.setSql(QStringLiteral("Select * from produtos where 1 = 0"));
    }
    QProd.open();
}

void TFormMovEst2::preencheFornecedores(const QString& codigo)
{
    QVector<QVector<QVariant>> r;
    if (CodigoCabe(m_conn, codigo))
        r = pf::selectRows(m_conn, QStringLiteral("select nome from forneprod where prod = ? order by prod, id"),
                           {codigo});
    // The heading always takes index 0, which Edit1Exit selects, so the list is never empty.
    QStringList itens{QStringLiteral("Fornecedores")};
    itens.reserve(r.size() + 1);
    for (const auto& row : r)
        itens << row[0].toString();
    // In one insertion: the list's model is told once, not once per supplier.
    ComboBox2->clear();
    ComboBox2->addItems(itens);
}

void TFormMovEst2::Edit1Exit()
{
    CorrigeLotesVazios(m_conn);
    Label11->setText(legendaMovimento);
    // Leaving the product field starts the entry over: whatever was typed in these fields is lost,
    // even when the code is the same as before.
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    MaskEdit2->clear();

    const QString codigo = NormalizaCodigo(Edit1->text(), false);
    Edit1->setText(codigo);

    if (codigo.startsWith(QLatin1Char('/'))) {
        // "/12" and "/ 12" both look for kit 12.
        const QString kit = pf::trim(codigo.mid(1));
        bool achou = false;
        // Without Tabela no kit can be found, and the code is reported as not located.
        if (Tabela) {
            // Opened on demand, because fechaKits closes both tables after each recorded movement.
            if (!Tabela->TabkitMaster.isActive())
                Tabela->TabkitMaster.open();
            if (!Tabela->TabKitProd.isActive())
                Tabela->TabKitProd.open();
            achou = Tabela->TabkitMaster.locate(QStringLiteral("CODIGO"), kit);
        }
        if (achou) {
            Label2->setText(QStringLiteral("[KIT] ") + Tabela->TabkitMaster.fieldByName(QStringLiteral("NOME")).asString());
            Edit4->setText(pf::formatMask(QStringLiteral("0.0000"),
                                          Tabela->TabkitMaster.fieldByName(QStringLiteral("VALOT")).asFloat()));
            // Clears the supplier, so that one from a product looked up earlier is not taken for
            // the kit's.
            Edit6->clear();
        } else {
            pf::dialogs::showMessage(naoLocalizado);
            focoEm(Edit1);
        }
    } else {
        // Runs for an empty code too, so QProd no longer holds the previous product.
        carregaProduto(codigo);
        if (codigo.isEmpty()) {
            // An empty code is no error: the user is taken to the button that closes the window.
            focoEm(BitBtn2);
        } else if (QProd.isEmpty()) {
            pf::dialogs::showMessage(naoLocalizado);
            focoEm(Edit1);
        } else {
            Label2->setText(QProd.fieldByName(QStringLiteral("NOME")).asString());
            Edit4->setText(pf::formatMask(QStringLiteral("0.0000"), QProd.fieldByName(QStringLiteral("CUSTO")).asFloat()));
            const pf::Field forn = QProd.fieldByName(QStringLiteral("FORNECEDOR"));
            // A product without a supplier leaves the field blank; asInteger alone would not tell
            // null from a number.
            Edit6->setText(forn.isNull() ? QString() : QString::number(forn.asInteger()));
            Label13->setText(pf::formatMask(QStringLiteral("0.#"), EstoqueProduto(m_conn, codigo)));
            Label5->setText(QProd.fieldByName(QStringLiteral("LOCACAO")).asString());
        }
        // Also runs when the product was not found, so the previous product's suppliers do not
        // stay listed.
        preencheFornecedores(codigo);
    }
    ComboBox2->setCurrentIndex(0);
}

void TFormMovEst2::Edit8Exit()
{
    // Relies on Edit1Exit having put the normalised code back in Edit1.
    Label20->setText(pf::formatMask(QStringLiteral("0.0"), EstoqueLote(m_conn, Edit1->text(), Edit8->text())));
}

void TFormMovEst2::MaskEdit2Exit()
{
    // "1" opens the cost and shows the supplier only; "0" locks the cost at the value Edit1Exit
    // loaded and shows the cost centre as well. With anything else the cursor returns to this
    // field, so the kind of movement is settled before the quantity.
    const QString c = MaskEdit2->text();
    if (c == QLatin1String("1")) {
        Label11->setText(QStringLiteral("Entrada"));
        Edit4->setEnabled(true);
        Edit6->show();
        SpeedButton2->show();
        Edit7->hide();
        ComboBox1->hide();
    } else if (c == QLatin1String("0")) {
        Label11->setText(QStringLiteral("Saida"));
        Edit4->setEnabled(false);
        Edit7->show();
        ComboBox1->show();
        Edit6->show();
        SpeedButton2->show();
    } else {
        focoEm(MaskEdit2);
    }
}

void TFormMovEst2::ComboBox1Enter()
{
    // Widened over the cost centre's name; the layout keeps its room at 31 pixels.
    ComboBox1->setFixedWidth(240);
    // The widened box covers its neighbours only if it is on top of them.
    ComboBox1->raise();
}

void TFormMovEst2::ComboBox1Exit()
{
    ComboBox1->setFixedWidth(31);
    // Only the code part of the entry goes to Edit7, which is the field that BitBtn1Click reads.
    Edit7->setText(pf::trim(ComboBox1->currentText().left(10)));
}

void TFormMovEst2::Edit7Exit()
{
    // One query both checks the code and brings the name; a code without a row falls back to "0".
    const auto r = procuraCodigo(m_conn, Edit7, QStringLiteral("select first 1 genero from genero where codigo = ?"));
    if (!r.isEmpty())
        Label16->setText(r[0][0].toString());
    else
        Edit7->setText(QStringLiteral("0"));
}

void TFormMovEst2::Edit6Enter()
{
    // Needed again here because BitBtn1Click hides the button.
    SpeedButton2->show();
}

void TFormMovEst2::Edit6Exit()
{
    // Only the existence of the supplier matters, so the rows themselves are dropped.
    if (procuraCodigo(m_conn, Edit6, QStringLiteral("select first 1 codigo from fornecedor where codigo = ?")).isEmpty()) {
        pf::dialogs::showMessage(QStringLiteral("        Fornecedor não Localizado          "));
        QString padrao;
        // Offers the product's own supplier in place of the unknown one, or a blank when no
        // product is loaded or it has none. The cursor stays in the field, so the offer is checked
        // when it is left again.
        if (QProd.isActive() && !QProd.isEmpty()) {
            const pf::Field forn = QProd.fieldByName(QStringLiteral("FORNECEDOR"));
            if (!forn.isNull())
                padrao = QString::number(forn.asInteger());
        }
        Edit6->setText(padrao);
        focoEm(Edit6);
    }
}

void TFormMovEst2::Edit5Enter()
{
    SpeedButton3->show();
}

void TFormMovEst2::Edit5Exit()
{
    const auto n = pf::parseInt(Edit5->text());
    if (!n)
        Edit5->setText(QStringLiteral("0"));
    const int codigo = n.value_or(0);
    // 0 stands for no client and is accepted without a query or a message.
    if (codigo == 0)
        return;
    const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 nome from clientes where codigo = ?"), {codigo});
    if (r.isEmpty()) {
        pf::dialogs::showMessage(QStringLiteral("        Cliente não Localizado          "));
        // The search opens straight away. It puts its choice in Edit5 and the cursor back there,
        // so leaving the field again checks the choice and shows the name.
        SpeedButton3Click();
        return;
    }
    Label15->setText(r[0][0].toString());
}

void TFormMovEst2::SpeedButton1Click()
{
    QProd.close();
    {
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    carregaProduto(CodigoSelecionado);
    // Tested on the result rather than on the picker's answer: a choice that finds no product
    // blanks both the code and the name.
    const bool tem = !QProd.isEmpty();
    Edit1->setText(tem ? QProd.fieldByName(QStringLiteral("CODIGO")).asString() : QString());
    Label2->setText(tem ? QProd.fieldByName(QStringLiteral("NOME")).asString() : QString());
    // Only code and name are set here. Cost, stock, supplier and location follow when the field is
    // left and Edit1Exit runs.
    focoEm(Edit1);
}

void TFormMovEst2::SpeedButton2Click()
{
    {
        TFormBuscaFor search(this);
        pf::dialogs::showModal(search);
    }
    // As with the product, the choice is checked by the field's own exit handler once the cursor
    // leaves it.
    Edit6->setText(CodigoSelecionado);
    focoEm(Edit6);
}

void TFormMovEst2::SpeedButton3Click()
{
    {
        TFormBusca search(this);
        pf::dialogs::showModal(search);
    }
    Edit5->setText(CodigoSelecionado);
    focoEm(Edit5);
}

void TFormMovEst2::focoNoProduto()
{
    // Edit1Enter has to run, but setFocus triggers it only when the field did not have the focus
    // and the window is active. sent tells whether that event is expected; if it is not, or the
    // field did not take the focus, the handler is called directly.
    const bool sent = !Edit1->hasFocus() && isActiveWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
    if (!sent || !Edit1->hasFocus())
        Edit1Enter();
}

void TFormMovEst2::BitBtn1Click()
{
    // The stock shown goes along with the movement as text, so one that is not a valid number is
    // replaced by "0" first.
    if (ValidaNumero(Label13->text()) != QLatin1String("S"))
        Label13->setText(QStringLiteral("0"));

    DadosLancamento d;
    // Normalised in the same way as in Edit1Exit, so the test for "/" below sees the same form of
    // the code.
    d.codigo = NormalizaCodigo(Edit1->text(), false);
    d.lote = Edit8->text();
    d.data = MaskEdit1->text();
    d.historico = Edit2->text();
    d.codMovimento = MaskEdit2->text();
    d.quantidade = Edit3->text();
    d.custo = Edit4->text();
    d.centroCusto = Edit7->text();
    d.cliente = Edit5->text();
    d.fornecedor = Edit6->text();
    d.nomeMostrado = Label2->text();
    d.estoqueMostrado = Label13->text();
    d.operador = Operador;

    // Writes back the values as they were corrected, so the window shows what was used. The
    // history and the movement code are not among them and stay as typed.
    auto aplica = [this](const DadosLancamento& c) {
        Edit8->setText(c.lote);
        MaskEdit1->setText(c.data);
        Edit1->setText(c.codigo);
        Edit3->setText(c.quantidade);
        Edit4->setText(c.custo);
        Edit7->setText(c.centroCusto);
        Edit5->setText(c.cliente);
        Edit6->setText(c.fornecedor);
    };

    if (d.codigo.startsWith(QLatin1Char('/'))) {
        ResultadoLancamentoKit kit;
        try {
            // Without Tabela the kit goes on with an empty list of components.
            const QVector<ComponenteKit> componentes =
                Tabela ? Tabela->ComponentesDoKit(CodigoKitDoCampo(d.codigo)) : QVector<ComponenteKit>();
            kit = LancamentoKit(m_conn, d, componentes);
        } catch (const pf::DbError& e) {
            // After a database failure the corrected fields stay on screen and cauda is not run,
            // so the user can confirm again without retyping.
            aplica(CorrigeCampos(d));
            SpeedButton2->hide();
            pf::dialogs::showError(e.text());
            return;
        }
        if (kit.situacao == ResultadoLancamentoKit::SaidaRecusada) {
            pf::dialogs::showMessage(MensagemSaidaRecusada());
            // A refused exit goes back to the product, which clears supplier and client. A
            // negative quantity only moves the cursor to the quantity and leaves the rest.
            focoNoProduto();
            return;
        }
        if (kit.situacao == ResultadoLancamentoKit::QuantidadeNegativa) {
            pf::dialogs::showMessage(MensagemQuantidadeNegativa());
            Edit3->setFocus(Qt::OtherFocusReason);
            return;
        }
        aplica(kit.campos);
        SpeedButton2->hide();
        cauda();
        return;
    }

    ResultadoLancamento res;
    try {
        res = Lancamento(m_conn, d);
    } catch (const pf::DbError& e) {
        // A database failure puts the fields right; a quantity that does not read (pf::EConvertError)
        // leaves them as typed and the guard of the handler shows it.
        aplica(CorrigeCampos(d));
        SpeedButton2->hide();
        pf::dialogs::showError(e.text());
        return;
    }

    // Each refusal shows its message, puts the cursor where the correction is made and returns.
    // Only Lancado goes on below, and so would a new outcome without a case here: it would be
    // treated as recorded.
    switch (res.situacao) {
    case ResultadoLancamento::ProdutoNaoLocalizado:
        pf::dialogs::showMessage(naoLocalizado);
        focoNoProduto();
        return;
    case ResultadoLancamento::SaidaRecusada:
        pf::dialogs::showMessage(MensagemSaidaRecusada());
        focoNoProduto();
        return;
    case ResultadoLancamento::QuantidadeNegativa:
        pf::dialogs::showMessage(MensagemQuantidadeNegativa());
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    case ResultadoLancamento::CustoNegativo:
        pf::dialogs::showMessage(MensagemCustoNegativo());
        Edit4->setFocus(Qt::OtherFocusReason);
        return;
    case ResultadoLancamento::Lancado:
        break;
    }
    aplica(res.campos);
    SpeedButton2->hide();
    // The movement is already recorded at this point; the warning about the minimum only informs.
    if (!res.avisoMinimo.isEmpty())
        pf::dialogs::showMessage(res.avisoMinimo);
    cauda();
}

void TFormMovEst2::cauda()
{
    // The connection, the kits and the product are let go after each movement, so the next one
    // starts from fresh data. The date and the lot stay filled in for it.
    m_conn.reopen();   // closes it first
    fechaKits();
    QProd.close();
    Edit1->clear();
    Edit3->clear();
    Edit4->clear();
    focoNoProduto();
    // Reads the cost centres again after the connection was renewed; the entries already in
    // ComboBox1 are not rebuilt.
    abreTabelas();
}

void TFormMovEst2::BitBtn2Click()
{
    reject();
}

void TFormMovEst2::BitBtn3Click()
{
    // Gives up the entry without touching the database. Unlike FormCreate it leaves the date blank
    // instead of setting today's.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    MaskEdit1->clear();
    MaskEdit2->clear();
    focoNoProduto();
}

// The invoice windows: the datasets closed while they run, opened again after.
void TFormMovEst2::BitBtn4Click()
{
    fechaTabelas();
    {
        // The block destroys the invoice window before the datasets are opened again.
        TFormNFEntrada nota(this);
        pf::dialogs::showModal(nota);
    }
    abreTabelas();
}

void TFormMovEst2::BitBtn5Click()
{
    // Closes QProd as well, which abreTabelas does not reopen: the product has to be looked up
    // again before its row can be used.
    fechaTabelas();
    {
        TFormNFSaida nota(this);
        pf::dialogs::showModal(nota);
    }
    abreTabelas();
}
