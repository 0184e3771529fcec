/*
 * Runs the purchase-order window: one order header at a time, its items in a grid and their totals
 * below. TabCompras is the master; the link made in FormCreate reloads TabPedComp for the current
 * order, and afterScroll renews the supplier's name. The totals do not follow scrolling, so code
 * that moves to another order or changes items must call recalcula itself. Header edits stay
 * pending until BitBtn6Click or BitBtn7Click posts them, and several other paths cancel them.
 * Handlers tidy up on failure and rethrow, leaving the message to the guarded call around them.
 */
#include "movements/UnitCompras.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"
#include "movements/UnitAltItens.h"
#include "movements/UnitCompraQui.h"
#include "movements/UnitInsItens.h"
#include "movements/UnitVerPedComp.h"
#include "platform/data/Storable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "registers/UnitBuscaFor.h"
#include "stock/Pedidos.h"
#include "stock/RegistroLog.h"
#include "stock/UnitBiblioteca.h"
#include "stock/UnitEstoque.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the window built last. The destructor clears it only if it still points to the window
// being destroyed, so a newer window keeps its entry.
TFormCompras* FormCompras = nullptr;

namespace {

// Name and unit come from subselects limited to one row: a product code found twice neither
// repeats the item, as a join would, nor makes the query fail. TOTAL, NOME and UNID are computed
// for display and are not columns that can be written back.
const QString itensSql = QStringLiteral(
    "SELECT C.*, C.QUANT * C.CUSTO AS TOTAL,"
    " (SELECT FIRST 1 P.NOME FROM PRODUTOS P WHERE P.CODIGO = C.CODIGO) AS NOME,"
    " (SELECT FIRST 1 P.UNIDADE FROM PRODUTOS P WHERE P.CODIGO = C.CODIGO) AS UNID"
    " FROM COMPPED C WHERE C.CODPED = :CODPED ORDER BY C.ID");

pf::DBEdit* dbEdit(QWidget* parent, const char* nome, pf::DataSource* src, const char* campo)
{
    auto* e = new pf::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->bind(src, QString::fromLatin1(campo));
    return e;
}

QLabel* figura(QWidget* parent, const char* nome)
{
    QLabel* l = janela::rotulo(parent, nome, QStringLiteral("0,00"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

TFormCompras::TFormCompras(QWidget* parent)
    : QDialog(parent), TabCompras(QStringLiteral("COMPRAS"), pf::Connection::logon()),
      TabPedComp(pf::Connection::logon()), TabForne(QStringLiteral("FORNECEDOR"), pf::Connection::logon()),
      TabProd(pf::Connection::logon()), TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon()),
      DSCompras(&TabCompras), DSPedComp(&TabPedComp), m_conn(pf::Connection::logon())
{
    FormCompras = this;
    setObjectName(QStringLiteral("FormCompras"));
    setWindowTitle(QStringLiteral(".: Controle de Compras :."));
    // A fixed order gives first, last and the row numbers a stable meaning; BitBtn7Click and
    // BitBtn9Click count on it.
    TabCompras.setOrderBy(QStringLiteral("ID"));
    TabForne.setOrderBy(QStringLiteral("ID"));
    TabPedComp.setSql(itensSql);
    // The select is more than a plain table read, so the table that receives item changes has to
    // be named.
    TabPedComp.setUpdateTable(QStringLiteral("COMPPED"));
    // A new item gets its ID as soon as it is inserted, before it can be posted.
    TabPedComp.afterInsert = [this](pf::DataSet& d) {
        d.fieldByName(QStringLiteral("ID")).setAsInteger(NovoId(m_conn, QStringLiteral("PedCompras")));
    };
    TabCompras.afterScroll = [this](pf::DataSet&) { mostraNomeForne(); };

    auto* topo = new QVBoxLayout(this);
    topo->addWidget(janela::titulo(this, QStringLiteral("| Dados do Pedido |")));
    auto* g = new QGridLayout;
    topo->addLayout(g);
    auto legenda = [&](const QString& t, int row, int col) { g->addWidget(new QLabel(t, this), row, col); };

    DBEdit5 = dbEdit(this, "DBEdit5", &DSCompras, "CODIGO");
    // The order code is shown but not typed. semPedido reads this text to tell whether there is an
    // order at all.
    DBEdit5->setEnabled(false);
    DBEdit1 = dbEdit(this, "DBEdit1", &DSCompras, "DATA");
    DBEdit3 = dbEdit(this, "DBEdit3", &DSCompras, "ENTREGA");
    DBEdit4 = dbEdit(this, "DBEdit4", &DSCompras, "PRAZO");
    DBEdit2 = dbEdit(this, "DBEdit2", &DSCompras, "FORNE");
    SpeedButton1 = janela::busca(this, "SpeedButton1");
    LabelNomeForne = janela::rotulo(this, "LabelNomeForne", QString());
    DBEdit6 = dbEdit(this, "DBEdit6", &DSCompras, "OBS");
    for (pf::DBEdit* e : {DBEdit4, DBEdit6})
        pf::forms::upperCase(e);

    legenda(QStringLiteral("Pedido"), 0, 0);
    g->addWidget(DBEdit5, 0, 1);
    legenda(QStringLiteral("Data pedido"), 0, 2);
    g->addWidget(DBEdit1, 0, 3);
    legenda(QStringLiteral("Data para entrega"), 0, 4);
    g->addWidget(DBEdit3, 0, 5);
    legenda(QStringLiteral("Prazo"), 1, 0);
    g->addWidget(DBEdit4, 1, 1);
    legenda(QStringLiteral("Fornecedor"), 1, 2);
    auto* forn = new QHBoxLayout;
    forn->addWidget(DBEdit2);
    forn->addWidget(SpeedButton1);
    forn->addWidget(LabelNomeForne, 1);
    g->addLayout(forn, 1, 3, 1, 3);
    legenda(QStringLiteral("Observação"), 2, 0);
    g->addWidget(DBEdit6, 2, 1, 1, 5);

    BitBtn7 = janela::botao(this, "BitBtn7", QStringLiteral("&A-Novo Pedido"));
    BitBtn8 = janela::botao(this, "BitBtn8", QStringLiteral("&B-Ver Pedidos"));
    BitBtn9 = janela::botao(this, "BitBtn9", QStringLiteral("&C-Excluir Pedido"));
    BitBtn6 = janela::botao(this, "BitBtn6", QStringLiteral("&D-Confirme"));
    auto* cab = new QHBoxLayout;
    for (QPushButton* b : {BitBtn7, BitBtn8, BitBtn9, BitBtn6})
        cab->addWidget(b);
    topo->addLayout(cab);

    topo->addWidget(janela::titulo(this, QStringLiteral("|  Itens do Pedido |")));
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    topo->addWidget(DBGrid1, 1);

    Label11 = figura(this, "Label11");
    Label15 = figura(this, "Label15");
    Label16 = figura(this, "Label16");
    auto* tot = new QGridLayout;
    tot->setColumnStretch(0, 1);
    tot->addWidget(new QLabel(QStringLiteral("Pedido"), this), 0, 1);
    tot->addWidget(Label11, 0, 2);
    tot->addWidget(new QLabel(QStringLiteral("IPI"), this), 1, 1);
    tot->addWidget(Label15, 1, 2);
    tot->addWidget(new QLabel(QStringLiteral("Total"), this), 2, 1);
    tot->addWidget(Label16, 2, 2);
    topo->addLayout(tot);

    BitBtn1 = janela::botao(this, "BitBtn1", QStringLiteral("&E-Inserir"));
    BitBtn2 = janela::botao(this, "BitBtn2", QStringLiteral("&F-Alterar"));
    BitBtn3 = janela::botao(this, "BitBtn3", QStringLiteral("&G-Excluir"));
    BitBtn5 = janela::botao(this, "BitBtn5", QStringLiteral("&P-Imprimir"));
    BitBtn10 = janela::botao(this, "BitBtn10", QStringLiteral("&R-Retornar"));
    auto* baixo = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5})
        baixo->addWidget(b);
    baixo->addStretch();
    baixo->addWidget(BitBtn10);
    topo->addLayout(baixo);
    resize(760, 560);

    using namespace pf::forms;
    // Enter walks the header in this sequence and ends on the confirm button. The supplier comes
    // after the payment term, as on the screen.
    setEnterOrder(this, {DBEdit1, DBEdit3, DBEdit4, DBEdit2, DBEdit6, BitBtn6});
    onExit(DBEdit1, [this] { dataSaida(DBEdit1); });
    onExit(DBEdit3, [this] { dataSaida(DBEdit3); });
    // Leaving the field runs a database lookup, which can fail, so it goes through guarded like
    // the clicks below.
    onExit(DBEdit2, [this] { pf::dialogs::guarded([this] { DBEdit2Exit(); }); });

    connect(BitBtn7, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn7Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn9Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn6Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { pf::dialogs::guarded([this] { BitBtn5Click(); }); });
    // reject ends in done, where the pending header is dropped and the tables are closed.
    connect(BitBtn10, &QPushButton::clicked, this, [this] { reject(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pf::dialogs::guarded([this] { SpeedButton1Click(); }); });

    // This comes last because opening and positioning TabCompras can fire afterScroll, which
    // writes to LabelNomeForne; the widgets must exist by then.
    pf::dialogs::guarded([this] { FormCreate(); });
}

TFormCompras::~TFormCompras()
{
    // The link works on TabCompras and TabPedComp, so it is released before either of them is
    // destroyed.
    Itens.reset();
    if (FormCompras == this)
        FormCompras = nullptr;
}

void TFormCompras::done(int r)
{
    // A header that was not confirmed is dropped.
    TabCompras.cancel();
    // The link goes before the tables are closed, so that closing the master no longer acts on the
    // items through it.
    Itens.reset();
    TabPedComp.close();
    TabCompras.close();
    TabForne.close();
    TabProd.close();
    TabEmpresa.close();
    QDialog::done(r);
}

// Opens the tables and starts the master-detail link. The master is opened before the link is
// made, and the grid is bound after it. The last three calls put the window on the first order and
// fill in the supplier name and the totals for it.
void TFormCompras::FormCreate()
{
    TabEmpresa.open();
    TabForne.open();
    TabCompras.open();
    // Ties the items' CODPED to the CODIGO of the current order, which supplies the :CODPED
    // parameter of the item query.
    Itens = std::make_unique<pf::MasterDetail>(
        TabCompras, TabPedComp,
        QVector<pf::MasterDetail::Link>{{QStringLiteral("CODPED"), QStringLiteral("CODIGO"), QStringLiteral("CODPED")}});
    Itens->onError = [](const QString& e) { pf::dialogs::showError(e); };
    DBGrid1->bind(&DSPedComp, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 90},
                               {QStringLiteral("NOME"), QStringLiteral("Nome"), 220},
                               {QStringLiteral("UNID"), QStringLiteral("Unid"), 40},
                               {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 70},
                               {QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 70},
                               {QStringLiteral("IPI"), QStringLiteral("IPI"), 40},
                               {QStringLiteral("ICM"), QStringLiteral("ICM"), 40},
                               {QStringLiteral("TOTAL"), QStringLiteral("Total"), 80}});
    TabCompras.first();
    mostraNomeForne();
    recalcula();
}

bool TFormCompras::semPedido() const
{
    return pf::trim(DBEdit5->text()).isEmpty();
}

// Gives 0 when the table is closed, when it has no rows or when the code is null, so callers need
// no checks of their own.
int TFormCompras::pedidoAtual() const
{
    if (!TabCompras.isActive() || TabCompras.isEmpty())
        return 0;
    const QVariant v = TabCompras.value(QStringLiteral("CODIGO"));
    return v.isNull() ? 0 : v.toInt();
}

// A code passes only if CodigoCabe accepts it and it holds no character that cannot be stored.
// carregaProduto relies on this before it binds the code.
bool TFormCompras::codigoCabe(const QString& codigo)
{
    return CodigoCabe(TabProd.connection(), codigo) && !pf::firstUnstorable(codigo);
}

// Leaves TabProd open on the product and returns true, or leaves it open but empty and returns
// false. Callers can therefore read the table's state in both cases.
bool TFormCompras::carregaProduto(const QString& codigo)
{
    TabProd.close();
    // A code the column cannot hold names no product (the driver would fail on it).
    if (codigoCabe(codigo)) {
        TabProd.setSql(QStringLiteral("select * from produtos where codigo = ?"));
        TabProd.addBind(codigo);
    } else {
        // The condition is never true, so the result has the usual columns and no rows, and the
        // rejected code is not sent to the database.
        TabProd.setSql(QStringLiteral("select * from produtos where 1 = 0"));
    }
    TabProd.open();
    return !TabProd.isEmpty();
}

// Adds up the loaded items without moving the current row. An item of 2 at 10.00 with IPI 5 adds
// 20 to pedido and 5 / 100 * 20 = 1 to ipi, giving a total of 21. A null quantity or cost counts
// as zero, and ICM is not added. Nothing is rounded here. With the item table closed, the initial
// Totais is returned.
TFormCompras::Totais TFormCompras::totais() const
{
    Totais t;
    if (!TabPedComp.isActive())
        return t;
    const int q = TabPedComp.indexOf(QStringLiteral("QUANT"));
    const int c = TabPedComp.indexOf(QStringLiteral("CUSTO"));
    const int i = TabPedComp.indexOf(QStringLiteral("IPI"));
    for (int r = 0; r < TabPedComp.recordCount(); ++r) {
        const QVector<QVariant> row = TabPedComp.rowValues(r);
        const double total = row.value(q).toDouble() * row.value(c).toDouble();
        const double ipi = row.value(i).toDouble();
        t.pedido += total;
        if (ipi != 0)
            t.ipi += ipi / 100 * total;
    }
    t.total = t.pedido + t.ipi;
    return t;
}

// The two decimals are applied only to the text. The texts are made for a width of 12, which is
// why BitBtn5Click trims them before printing.
void TFormCompras::recalcula()
{
    const Totais t = totais();
    Label11->setText(FormataAlinhado(QStringLiteral("#0.00"), 12, t.pedido));
    Label15->setText(FormataAlinhado(QStringLiteral("#0.00"), 12, t.ipi));
    Label16->setText(FormataAlinhado(QStringLiteral("#0.00"), 12, t.total));
}

// Rereads the items and returns to the same row number, not to the same item. On row 3 of 5 it
// goes back to row 3; if it stood on row 5 and only 4 remain, the position is left as the refresh
// set it.
void TFormCompras::releItens()
{
    if (Itens) {
        const int n = TabPedComp.recNo();
        Itens->refresh();
        if (n > 0 && n <= TabPedComp.recordCount())
            TabPedComp.setRecNo(n);
    }
}

// Starts from an empty name, so a closed or empty table, a null supplier or an unknown code blanks
// the label instead of leaving the previous order's name. It uses its own query and so does not
// move TabForne.
void TFormCompras::mostraNomeForne()
{
    QString nome;
    if (TabCompras.isActive() && !TabCompras.isEmpty()) {
        const QVariant f = TabCompras.value(QStringLiteral("FORNE"));
        if (!f.isNull()) {
            const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 nome from fornecedor where codigo = ?"),
                                          {f.toInt()});
            if (!r.isEmpty())
                nome = pf::cutText(r[0][0].toString(), 30);
        }
    }
    LabelNomeForne->setText(nome);
}

// A date that does not read is refused when the field is left: the message, and the field again.
void TFormCompras::dataSaida(pf::DBEdit* e)
{
    // updateRecord is what turns the typed text into a date. Only the conversion error is handled
    // here; any other exception passes on.
    try {
        e->updateRecord();
    } catch (const pf::EConvertError& err) {
        pf::dialogs::showError(err.text());
        janela::focoEm(e);
    }
}

void TFormCompras::BitBtn7Click()
{
    if (pf::dialogs::askYesNo(QStringLiteral("Cadastrar um novo pedido de Compras ?"), QStringLiteral("Cadastrar"))) {
        try {
            // If the open header cannot be posted, it is cancelled and the error goes on, so no
            // new order is created in that case.
            TabCompras.checkBrowseOrPost();   // the current header first
        } catch (const std::exception&) {
            TabCompras.cancel();
            recalcula();
            throw;
        }
        // The order is created in the database through m_conn, outside TabCompras. The table must
        // be reread before the new row can be located by its ID; if it is not found, the last row
        // in ID order is taken.
        const PedidoNovo p = NovoPedido(m_conn);
        TabCompras.refresh();
        if (!TabCompras.locate(QStringLiteral("ID"), p.id))
            TabCompras.last();
        // The new header is opened for editing at once, with the focus on its date; it is still to
        // be confirmed with BitBtn6.
        TabCompras.edit();
        TabEmpresa.refresh();
        janela::focoEm(DBEdit1);
    }
    recalcula();
}

void TFormCompras::BitBtn8Click()
{
    // A pending header change is dropped and the table stays closed while the picker is open, so
    // the list is read afresh afterwards.
    TabCompras.cancel();
    TabCompras.close();
    {
        TFormVerPedComp picker(this);
        pf::dialogs::showModal(picker);
    }
    TabCompras.open();
    // The choice arrives through CodigoSelecionado, the same variable that the supplier search
    // uses. Text that is not a number, or a code with no order, leads to the first order.
    const auto n = pf::parseInt(CodigoSelecionado);
    if (!n || !TabCompras.locate(QStringLiteral("CODIGO"), *n))
        TabCompras.first();
    recalcula();
}

void TFormCompras::BitBtn9Click()
{
    if (semPedido())
        return;
    if (pf::dialogs::askYesNo(QStringLiteral("Deseja excluir este pedido?"), QStringLiteral("Excluir"))) {
        // Pending edits go first, so the code that pedidoAtual reads is the stored one.
        TabCompras.cancel();
        // The position is taken before the deletion. With 5 orders and the third deleted, min(3,
        // 4) = 3 is the former fourth; with the fifth deleted, min(5, 4) = 4 is the new last one.
        // When no order is left, no position is set.
        const int pos = TabCompras.recNo();
        try {
            ExcluiPedido(m_conn, pedidoAtual());
        } catch (const std::exception&) {
            recalcula();
            throw;
        }
        TabCompras.refresh();
        // The order after it, or the one before when it was the last.
        if (TabCompras.recordCount() > 0)
            TabCompras.setRecNo(qMin(pos, TabCompras.recordCount()));
    }
    recalcula();
}

void TFormCompras::BitBtn6Click()
{
    if (semPedido())
        return;
    try {
        // The exception is caught here and not passed on, since the handler must stop before it
        // moves the focus to the items.
        TabCompras.post();
    } catch (const std::exception& e) {
        // The header stays as typed, in edit mode, for a correction.
        pf::dialogs::showError(QString::fromUtf8(e.what()));
        return;
    }
    mostraNomeForne();
    janela::focoEm(BitBtn1);
}

// Checks the typed supplier on leaving the field, before the header is posted. A code that is
// found shows its name, cut to 30 characters, and moves TabForne to that supplier. Text that is
// empty, not a number or unknown brings the message and returns the focus to the field.
void TFormCompras::DBEdit2Exit()
{
    bool achou = false;
    const auto n = pf::parseInt(DBEdit2->text());
    if (n) {
        const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), {*n});
        if (!r.isEmpty()) {
            achou = true;
            LabelNomeForne->setText(pf::cutText(r[0][0].toString(), 30));
            if (TabForne.isActive())
                TabForne.locate(QStringLiteral("CODIGO"), *n);
        }
    }
    if (!achou) {
        pf::dialogs::showMessage(QStringLiteral("        Fornecedor não Localizado          "));
        janela::focoEm(DBEdit2);
    }
}

void TFormCompras::SpeedButton1Click()
{
    // The supplier table is reread so that it is current when the search opens.
    TabForne.refresh();
    {
        TFormBuscaFor search(this);
        pf::dialogs::showModal(search);
    }
    if (!TabCompras.isActive() || TabCompras.isEmpty())
        return;
    const auto n = pf::parseInt(CodigoSelecionado);
    if (!n)
        return;
    // The chosen code goes into the header as a pending edit; it is stored only when the header is
    // posted. The name is renewed by hand because setting a field does not scroll the table.
    TabCompras.edit();
    TabCompras.fieldByName(QStringLiteral("FORNE")).setAsInteger(*n);
    mostraNomeForne();
}

// An item dialog on the current order; the list and the totals again, whatever it did.
template <typename Dialogo> void abreItens(TFormCompras& f)
{
    {
        // The dialog receives the window itself and works on its current order. The inner block
        // destroys the dialog before the items are read again.
        Dialogo d(f);
        pf::dialogs::showModal(d);
    }
    f.releItens();
    f.recalcula();
}

void TFormCompras::BitBtn1Click()
{
    // Without an order there is nothing for an item to belong to, so the dialog is not opened.
    if (!semPedido())
        abreItens<TFormInsItens>(*this);
}

void TFormCompras::BitBtn2Click()
{
    if (!semPedido())
        abreItens<TFormAltItens>(*this);
}

void TFormCompras::BitBtn3Click()
{
    if (semPedido())
        return;
    // The question is asked even when the list is empty, but a row is removed only if there is
    // one.
    if (pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir"))
        && !TabPedComp.isEmpty()) {
        try {
            TabPedComp.remove();
        } catch (const std::exception&) {
            // The totals are brought up to date on failure too, before the error goes on to
            // guarded.
            recalcula();
            throw;
        }
    }
    recalcula();
}

void TFormCompras::BitBtn5Click()
{
    if (semPedido())
        return;
    // Company and supplier data are reread so that the printout carries their current values.
    TabEmpresa.refresh();
    TabForne.refresh();
    const QVariant f = TabCompras.value(QStringLiteral("FORNE"));
    // A null supplier is not searched for. In that case, or when the code is not found, the layout
    // prints an empty supplier block.
    bool temForne = !f.isNull() && TabForne.locate(QStringLiteral("CODIGO"), f.toInt());
    TFormCompraQui layout(*this, temForne);
    // The figures are copied from the window's labels and not computed again, so the printed
    // totals match the screen. The padding is trimmed because the report items do their own right
    // alignment. This must happen before Preview, as the layout starts with zeros.
    layout.QRLabelSubTotal->setText(pf::trim(Label11->text()));
    layout.QRLabelIpi->setText(pf::trim(Label15->text()));
    layout.QRLabelTotal->setText(pf::trim(Label16->text()));
    layout.Preview(this);
}
