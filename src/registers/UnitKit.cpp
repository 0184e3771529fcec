/*
 * Maintains kits and their components in one dialog, prices the kit on show from the product table
 * and starts the kit picker and the two reports. The current row of the shared TabkitMaster is the
 * state that ties it together: the arrows, the picker, a new kit and a deletion all move it, the
 * Componentes link puts TabKitProd on the same kit, and MostraKit then recalculates the cost.
 * FormCreate opens the tables and makes the link, and done undoes both. Click and menu handlers
 * run inside pf::dialogs::guarded, so they can tidy up and rethrow.
 */
#include "registers/UnitKit.h"

#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "platform/data/MasterDetail.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"
#include "registers/CadastroComum.h"
#include "registers/UnitImpKits.h"
#include "registers/UnitImpPratoQui.h"
#include "registers/UnitLcProd.h"
#include "stock/LancamentoKit.h"
#include "stock/UnitBiblioteca.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kExcluir = QStringLiteral("Deseja Excluir Este Registro ?");

QLineEdit* campo(QWidget* parent, const char* nome, bool capitais = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (capitais)
        pf::forms::upperCase(e);
    return e;
}

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog an auto-default button is pressed by Enter. Here Enter has to walk through the
    // fields as setEnterOrder lays down, so no button may claim it.
    b->setAutoDefault(false);
    return b;
}

QAction* item(QMenu* menu, const char* nome, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    return a;
}

// For use in an exit handler, where the focus is already on its way to another widget: the return
// to w has to wait until that leave is over.
void focoEm(QWidget* w)
{
    pf::forms::focusAfterLeave(w);
}

TTabela& tabela()
{
    // A missing Tabela becomes an error the guards can deal with instead of a null dereference.
    // Only done tests the pointer itself, because closing the window must work without it.
    if (!Tabela)
        throw pf::DbError(QStringLiteral("Tabela is not created"));
    return *Tabela;
}

} // namespace

// ---- TFormKit ------------------------------------------------------------------------------

TFormKit::TFormKit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKit"));
    setWindowTitle(QStringLiteral(".: Composição de Custo :."));
    TTabela& t = tabela();
    DataSource1.setDataSet(&t.TabkitMaster);
    DataSource2.setDataSet(&t.TabKitProd);

    auto* topo = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* m1 = MainMenu1->addMenu(QStringLiteral("&1-Manutenção"));
    AVisualizarArquivos1 = item(m1, "AVisualizarArquivos1", QStringLiteral("&A-Visualizar Arquivos"));
    ZSairdoKits1 = item(m1, "ZSairdoKits1", QStringLiteral("&Z-Sair do Kits"));
    QMenu* m2 = MainMenu1->addMenu(QStringLiteral("&2-Relatórios"));
    ARelatoriosdosKits1 = item(m2, "ARelatoriosdosKits1", QStringLiteral("&A-Relatorios dos Kits"));
    BImprimirComposicao1 = item(m2, "BImprimirComposicao1", QStringLiteral("&B-Imprimir Composição"));
    QMenu* m3 = MainMenu1->addMenu(QStringLiteral("&3-Sair"));
    ZSairdoKits2 = item(m3, "ZSairdoKits2", QStringLiteral("&Z-Sair do Kits"));
    topo->setMenuBar(MainMenu1);

    // Kit header.
    BitBtn1 = botao(this, "BitBtn1", QStringLiteral("Novo Kit"));
    BitBtn2 = botao(this, "BitBtn2", QStringLiteral("Excluir"));
    auto* linhaTopo = new QHBoxLayout;
    linhaTopo->addWidget(BitBtn1);
    linhaTopo->addWidget(BitBtn2);
    linhaTopo->addStretch();
    auto* rotuloCusto = new QLabel(QStringLiteral("Custo"), this);
    LabelCusto = new QLabel(this);
    LabelCusto->setObjectName(QStringLiteral("LabelCusto"));
    LabelCusto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelCusto->setMinimumWidth(110);
    QFont fc = LabelCusto->font();
    fc.setBold(true);
    fc.setPointSize(fc.pointSize() + 2);
    LabelCusto->setFont(fc);
    linhaTopo->addWidget(rotuloCusto);
    linhaTopo->addWidget(LabelCusto);
    topo->addLayout(linhaTopo);

    auto* cab = new QGridLayout;
    DBText1 = new pf::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(&DataSource1, QStringLiteral("CODIGO"));
    DBText1->setMinimumWidth(90);
    DBText1->setFrameShape(QFrame::Panel);
    DBText1->setFrameShadow(QFrame::Sunken);
    DBEdit2 = new pf::DBEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(&DataSource1, QStringLiteral("NOME"));
    pf::forms::upperCase(DBEdit2);
    DBEdit6 = new pf::DBEdit(this);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->bind(&DataSource1, QStringLiteral("VALOT"));
    cab->addWidget(new QLabel(QStringLiteral("Codigo"), this), 0, 0);
    cab->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, 2);
    cab->addWidget(DBText1, 1, 0);
    cab->addWidget(DBEdit2, 1, 1);
    cab->addWidget(DBEdit6, 1, 2);
    auto* setas = new QHBoxLayout;
    cadastro::criaSetas(this, setas, SpeedButtonPrimeiro, SpeedButtonAnterior, SpeedButtonProximo, SpeedButtonUltimo);
    cab->addLayout(setas, 1, 3);
    cab->setColumnStretch(1, 1);
    topo->addLayout(cab);

    // Components.
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource2, {{QStringLiteral("CODPROD"), QStringLiteral("Cod Produto"), 110},
                                 {QStringLiteral("NOME"), QStringLiteral("NOME"), 260},
                                 {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 90}});
    DBGrid1->setMinimumHeight(180);
    topo->addWidget(DBGrid1, 1);

    auto* comp = new QGridLayout;
    Edit2 = campo(this, "Edit2");
    Edit2->setMaxLength(14);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    // Without a focus policy the click does not take the focus out of Edit2, so it does not itself
    // set off the exit check on a half-typed code.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Edit3 = campo(this, "Edit3");
    // The user can't type here: the name comes from the product that Edit2Exit finds, and
    // BitBtn4Click stores it with the component.
    Edit3->setEnabled(false);
    Edit4 = campo(this, "Edit4");
    comp->addWidget(new QLabel(QStringLiteral("Cod Produto"), this), 0, 0);
    comp->addWidget(new QLabel(QStringLiteral("Nome do Produto"), this), 0, 2);
    comp->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 0, 3);
    comp->addWidget(Edit2, 1, 0);
    comp->addWidget(SpeedButton1, 1, 1);
    comp->addWidget(Edit3, 1, 2);
    comp->addWidget(Edit4, 1, 3);
    comp->setColumnStretch(2, 1);
    topo->addLayout(comp);
    BitBtn3 = botao(this, "BitBtn3", QStringLiteral("Novo Prod"));
    BitBtn4 = botao(this, "BitBtn4", QStringLiteral("Confirma"));
    BitBtn5 = botao(this, "BitBtn5", QStringLiteral("Excluir"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn3);
    botoes->addWidget(BitBtn4);
    botoes->addWidget(BitBtn5);
    topo->addLayout(botoes);

    // The new-kit panel.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto* pl = new QGridLayout(Panel1);
    auto* tituloPainel = new QLabel(QStringLiteral("CADASTRO DE COMPOSOÇÃO"), Panel1);
    QFont ft = tituloPainel->font();
    ft.setBold(true);
    tituloPainel->setFont(ft);
    pl->addWidget(tituloPainel, 0, 0, 1, 4);
    pl->addWidget(new QLabel(QStringLiteral("Digite o Codigo da  nova composição"), Panel1), 1, 0, 1, 4);
    Edit5 = campo(Panel1, "Edit5");
    Edit6 = campo(Panel1, "Edit6");
    Edit7 = campo(Panel1, "Edit7");
    pf::forms::pointToComma(Edit7);
    pl->addWidget(new QLabel(QStringLiteral("Codigo"), Panel1), 2, 0);
    pl->addWidget(new QLabel(QStringLiteral("Nome"), Panel1), 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("Valor"), Panel1), 2, 2);
    pl->addWidget(Edit5, 3, 0);
    pl->addWidget(Edit6, 3, 1);
    pl->addWidget(Edit7, 3, 2);
    BitBtn6 = botao(Panel1, "BitBtn6", QStringLiteral("Retornar"));
    BitBtn7 = botao(Panel1, "BitBtn7", QStringLiteral("Confirmar"));
    pl->addWidget(BitBtn6, 4, 1);
    pl->addWidget(BitBtn7, 4, 2);
    pl->setColumnStretch(1, 1);
    topo->addWidget(Panel1);

    using namespace pf::forms;
    // Tells Enter where to go from each field. Edit2 leads to Edit4, past the disabled Edit3, and
    // the last field of each group leads to its confirm button, so a second Enter can press it. A
    // widget not named here gets nullptr.
    setEnterOrder(this, {DBEdit2, Edit2, Edit4, Edit5, Edit6, Edit7}, [this](QWidget* w) -> QWidget* {
        if (w == DBEdit2) return DBEdit6;
        if (w == Edit2) return Edit4;
        if (w == Edit4) return BitBtn4;
        if (w == Edit5) return Edit6;
        if (w == Edit6) return Edit7;
        if (w == Edit7) return BitBtn7;
        return nullptr;
    });
    onEnter(Edit2, [this] { Edit2Enter(); });
    // Leaving the field searches the product table, which can throw, so it is guarded; entering it
    // only clears three fields.
    onExit(Edit2, [this] { pf::dialogs::guarded([this] { Edit2Exit(); }); });

    // One connection for every button: the lambda drops the checked flag of clicked and calls the
    // member function inside the guard. Handlers such as BitBtn7Click rethrow after their clean-up
    // and count on it, as an exception must not travel on into Qt's event loop.
    auto liga = [this](QAbstractButton* b, void (TFormKit::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { pf::dialogs::guarded([this, fn] { (this->*fn)(); }); });
    };
    liga(SpeedButtonPrimeiro, &TFormKit::SpeedButtonPrimeiroClick);
    liga(SpeedButtonAnterior, &TFormKit::SpeedButtonAnteriorClick);
    liga(SpeedButtonProximo, &TFormKit::SpeedButtonProximoClick);
    liga(SpeedButtonUltimo, &TFormKit::SpeedButtonUltimoClick);
    liga(BitBtn1, &TFormKit::BitBtn1Click);
    liga(BitBtn2, &TFormKit::BitBtn2Click);
    liga(BitBtn3, &TFormKit::BitBtn3Click);
    liga(BitBtn4, &TFormKit::BitBtn4Click);
    liga(BitBtn5, &TFormKit::BitBtn5Click);
    liga(BitBtn6, &TFormKit::BitBtn6Click);
    liga(BitBtn7, &TFormKit::BitBtn7Click);
    liga(SpeedButton1, &TFormKit::SpeedButton1Click);
    auto menu = [this](QAction* a, void (TFormKit::*fn)()) {
        connect(a, &QAction::triggered, this, [this, fn] { pf::dialogs::guarded([this, fn] { (this->*fn)(); }); });
    };
    menu(AVisualizarArquivos1, &TFormKit::AVisualizarArquivos1Click);
    menu(ARelatoriosdosKits1, &TFormKit::ARelatoriosdosKits1Click);
    menu(BImprimirComposicao1, &TFormKit::BImprimirComposicao1Click);
    // reject ends in the overridden done, so leaving by the menu closes the tables just as Escape
    // does.
    connect(ZSairdoKits1, &QAction::triggered, this, &QDialog::reject);
    connect(ZSairdoKits2, &QAction::triggered, this, &QDialog::reject);

    resize(640, 560);
    // Runs last because it uses the widgets made above. If opening a table throws, the window
    // still gets built, but Componentes may be null; that is why later code tests it before use.
    pf::dialogs::guarded([this] { FormCreate(); });
}

TFormKit::~TFormKit() = default;

void TFormKit::FormCreate()
{
    TTabela& t = tabela();
    Panel1->hide();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    t.TabProd.setOrderBy(QStringLiteral("CODIGO"));
    // Products are opened before the first kit is shown, since CustoDoProduto returns 0 while this
    // table is closed and the cost would come out as 0.00.
    t.TabProd.open();
    t.TabkitMaster.open();
    t.TabkitMaster.first();
    // Ties the CODIGO of TabKitProd to the CODIGO of the current kit. It is made once the kit
    // table is open and on its first row, so MostraKit below has a kit to work with.
    Componentes = std::make_unique<pf::MasterDetail>(
        t.TabkitMaster, t.TabKitProd, QVector<pf::MasterDetail::Link>{{QString(), QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    Componentes->onError = [](const QString& erro) { pf::dialogs::showError(erro); };
    MostraKit();
}

void TFormKit::done(int r)
{
    if (Tabela) {
        Tabela->TabProd.close();
        // A header edit that was not posted is dropped here, before the table closes, so leaving
        // the window does not store it.
        Tabela->TabkitMaster.cancel();
        Tabela->TabkitMaster.close();
        Tabela->TabKitProd.close();
    }
    // A QDialog object can live on after it is closed, so the link is ended here and not left to
    // the destructor. Otherwise it would remain on shared tables that other code may open again.
    Componentes.reset();
    QDialog::done(r);
}

QString TFormKit::codigoDoKit() const
{
    pf::DataSet& m = tabela().TabkitMaster;
    // An empty string stands for "no kit on show", whether the table is closed or has no rows.
    // BitBtn4Click relies on this to refuse a component that would belong to no kit.
    return m.isActive() && !m.isEmpty() ? m.value(QStringLiteral("CODIGO")).toString() : QString();
}

void TFormKit::MostraKit()
{
    // The master-detail link has put the components on the kit on show.
    if (Componentes && !tabela().TabKitProd.isActive())
        Componentes->refresh();
    // Has to follow the refresh, because the sum is taken from whatever rows TabKitProd holds at
    // this moment.
    CalculaCusto();
}

double TFormKit::CustoDoProduto(pf::DataSet& produtos, const QString& codProd)
{
    // The search moves the cursor of the product table, so a caller must not count on its current
    // row afterwards. The printed sheet uses this same function, which keeps its unit costs in
    // line with the window's.
    if (!produtos.isActive() || !produtos.locate(QStringLiteral("CODIGO"), codProd))
        return 0;
    const QVariant c = produtos.value(QStringLiteral("CUSTO"));
    return c.isNull() ? 0.0 : c.toDouble();
}

// Adds quantity times current product cost over the component rows: 2 at 3.50 and 0.5 at 4.00 give
// 9.00. Nothing is stored; only the label changes, so it has to be called again after each change
// to the components.
void TFormKit::CalculaCusto()
{
    TTabela& t = tabela();
    double soma = 0;
    pf::DataSet& k = t.TabKitProd;
    const int q = k.indexOf(QStringLiteral("QUANT"));
    const int c = k.indexOf(QStringLiteral("CODPROD"));
    // Rows are read by number rather than by moving the cursor, so the grid stays on its row. A
    // closed table ends the loop at once and leaves the sum at 0.
    for (int r = 0; k.isActive() && r < k.recordCount(); ++r) {
        const QVector<QVariant> v = k.rowValues(r);
        // QVector::value gives an empty QVariant for an index out of range, and that converts to
        // 0, as a null quantity does.
        soma += v.value(q).toDouble() * CustoDoProduto(t.TabProd, v.value(c).toString());
    }
    LabelCusto->setText(FormataAlinhado(QStringLiteral("0.00"), 12, soma));
}

// Takes the step as a pointer to a DataSet member, so the four arrows share one path and none can
// move the kit without bringing the cost up to date.
void TFormKit::move(void (pf::DataSet::*passo)())
{
    (tabela().TabkitMaster.*passo)();
    MostraKit();
}

void TFormKit::SpeedButtonPrimeiroClick() { move(&pf::DataSet::first); }
void TFormKit::SpeedButtonAnteriorClick() { move(&pf::DataSet::prior); }
void TFormKit::SpeedButtonProximoClick() { move(&pf::DataSet::next); }
void TFormKit::SpeedButtonUltimoClick() { move(&pf::DataSet::last); }

// "Novo Kit": the panel with an empty code and name and the value 0.
void TFormKit::BitBtn1Click()
{
    Panel1->show();
    Edit5->clear();
    Edit6->clear();
    Edit7->setText(QStringLiteral("0"));
    Edit5->setFocus(Qt::OtherFocusReason);
    // Only the label is set to zero; the kit table has not moved. That is why every way out of the
    // panel calls MostraKit, which puts the real cost back.
    LabelCusto->setText(FormataAlinhado(QStringLiteral("0.00"), 12, 0));
}

// "Confirmar" of the panel: a new kit under a code not in use.
void TFormKit::BitBtn7Click()
{
    const QString codigo = pf::trim(Edit5->text());
    // A blank code leaves the panel open, with nothing searched or stored.
    if (codigo.isEmpty())
        return;
    pf::DataSet& m = tabela().TabkitMaster;
    // The header's pending changes are stored before the kit table is searched.
    m.checkBrowseOrPost();
    // The same key serves the search and the new row, so the test for a code in use compares
    // exactly what would be stored.
    const QString chave = ChaveKit(codigo);
    if (m.locate(QStringLiteral("CODIGO"), chave)) {
        pf::dialogs::showMessage(QStringLiteral("  Codigo ja em Uso....  "));
        Panel1->hide();
        MostraKit();   // the kit of that code is the one on show
        return;
    }
    // Text that is no number counts as 0, and the field is changed to show it: "abc" is stored as
    // 0 and then reads "0".
    const double valor = pf::parseNumber(Edit7->text()).value_or(0.0);
    if (!pf::parseNumber(Edit7->text()))
        Edit7->setText(QStringLiteral("0"));
    m.append();
    try {
        m.fieldByName(QStringLiteral("CODIGO")).setAsString(chave);
        m.fieldByName(QStringLiteral("NOME")).setAsString(Edit6->text());
        m.fieldByName(QStringLiteral("VALOT")).setAsFloat(valor);
        m.post();
    } catch (...) {
        // Takes the half-filled row out of the shared table, so neither the grid nor a later post
        // meets it. The cost is then shown for the kit that is current again, and the error goes
        // on to the guard.
        m.cancel();   // the panel keeps what was typed
        MostraKit();
        throw;
    }
    Panel1->hide();
    DBEdit2->setFocus(Qt::OtherFocusReason);
    MostraKit();
}

// "Retornar" of the panel.
void TFormKit::BitBtn6Click()
{
    Panel1->hide();
    MostraKit();
}

// "Excluir" of the kit: the kit and its components in one transaction.
void TFormKit::BitBtn2Click()
{
    TTabela& t = tabela();
    pf::DataSet& m = t.TabkitMaster;
    if (!m.isActive() || m.isEmpty())
        return;
    if (!pf::dialogs::askYesNo(kExcluir, QStringLiteral("Excluir")))
        return;
    // Drops pending edits first, so the id and code read next are those of the stored row. They
    // and the position must be taken before the deletion, as the row is gone after the refresh.
    m.cancel();
    const QVariant id = m.value(QStringLiteral("ID"));
    const QString codigo = codigoDoKit();
    const int pos = m.recNo();
    pf::Connection& conn = t.TabkitMaster.connection();
    {
        // Both deletes stand or fall together: if either throws, the block is left before commit,
        // and no components remain without their kit.
        pf::Transaction tr(conn);
        pf::execSql(conn, QStringLiteral("delete from kitmaster where id = ?"), {id});
        // Component rows carry the kit's code and not its id, hence the different key from the
        // line before.
        pf::execSql(conn, QStringLiteral("delete from kitprod where codigo = ?"), {codigo});
        tr.commit();
    }
    // The kit that follows is on show; after the last kit, the one before it.
    m.refresh();
    // The deletes went past the dataset, so the position is set by hand after the refresh. With
    // five kits, deleting the third leaves four and min(3, 4) = 3 shows the former fourth;
    // deleting the fifth gives min(5, 4) = 4. An empty table has no row to go to.
    if (!m.isEmpty())
        m.setRecNo(qMin(pos, m.recordCount()));
    MostraKit();
}

// "Novo Prod".
void TFormKit::BitBtn3Click()
{
    // Moving the focus is enough to start a new component, because Edit2Enter clears the three
    // fields.
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TFormKit::Edit2Enter()
{
    // Each entry begins a component afresh: going back to correct the code also wipes the name and
    // the quantity.
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
}

void TFormKit::Edit2Exit()
{
    const QString codigo = NormalizaCodigo(Edit2->text(), false);
    // The normalized code is written back because BitBtn4Click takes CODPROD from this field, and
    // CustoDoProduto later looks the product up by it.
    Edit2->setText(codigo);
    // An empty code passes without a message, so the user can leave the field without choosing a
    // product.
    if (codigo.isEmpty())
        return;
    pf::DataSet& p = tabela().TabProd;
    if (p.isActive() && p.locate(QStringLiteral("CODIGO"), codigo)) {
        Edit3->setText(p.value(QStringLiteral("NOME")).toString());
        return;
    }
    pf::dialogs::showMessage(QStringLiteral("         Produto não localizado          "));
    focoEm(Edit2);
}

// The product picker.
void TFormKit::SpeedButton1Click()
{
    pf::DataSet& p = tabela().TabProd;
    // The product table stays closed while the picker runs and is opened again afterwards. No cost
    // may be calculated in between, as every product would count as 0.
    p.close();
    {
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    p.open();
    p.locate(QStringLiteral("CODIGO"), CodigoSelecionado);
    // Only the code is filled in here; the name follows from Edit2Exit when the focus leaves the
    // field.
    Edit2->setText(p.isEmpty() ? QString() : p.value(QStringLiteral("CODIGO")).toString());
}

// "Confirma": a component of the kit on show.
void TFormKit::BitBtn4Click()
{
    const QString codProd = Edit2->text();
    const auto quant = pf::parseNumber(Edit4->text());
    const QString kit = codigoDoKit();
    // quant is an optional, so this test asks whether the text was a number, not whether it was
    // zero: "0" is accepted. If the code, the number or the kit is missing, nothing is stored and
    // the fields are cleared.
    if (pf::trim(codProd).isEmpty() || !quant || kit.isEmpty()) {
        CalculaCusto();
        Edit2->clear();
        Edit3->clear();
        Edit4->clear();
        return;
    }
    pf::DataSet& k = tabela().TabKitProd;
    k.append();
    try {
        // CODIGO holds the kit's code, which is what the master-detail link matches, while CODPROD
        // holds the product's. The name is copied into the row, but the cost is not, so a kit's
        // cost follows later changes in the product table.
        k.fieldByName(QStringLiteral("CODIGO")).setAsString(kit);
        k.fieldByName(QStringLiteral("CODPROD")).setAsString(codProd);
        k.fieldByName(QStringLiteral("NOME")).setAsString(Edit3->text());
        k.fieldByName(QStringLiteral("QUANT")).setAsFloat(*quant);
        k.post();
    } catch (...) {
        k.cancel();   // the fields keep what was typed
        CalculaCusto();
        throw;
    }
    // The fields are cleared only once the row is stored; after a failure they are still there for
    // another try.
    CalculaCusto();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
}

// "Excluir" of the component under the grid's cursor.
void TFormKit::BitBtn5Click()
{
    pf::DataSet& k = tabela().TabKitProd;
    const bool sim = pf::dialogs::askYesNo(kExcluir, QStringLiteral("Excluir"));
    try {
        // A "no" skips the removal but still reaches the recalculation below, which is harmless
        // because it only reads the rows.
        if (sim && k.isActive() && !k.isEmpty())
            k.remove();
    } catch (...) {
        CalculaCusto();
        throw;
    }
    CalculaCusto();
}

void TFormKit::AVisualizarArquivos1Click()
{
    // The picker moves the cursor of this same table, so an edit in the header is posted while its
    // row is still the current one.
    tabela().TabkitMaster.checkBrowseOrPost();
    {
        TFormVerKits picker(this);
        pf::dialogs::showModal(picker);
    }
    // The dialog's result is not looked at: the picker has moved the shared cursor itself, so
    // whichever row it left is the kit to show.
    MostraKit();
}

void TFormKit::BImprimirComposicao1Click()
{
    TTabela& t = tabela();
    TFormImpPratoQui sheet(t);
    pf::DataSet& m = t.TabkitMaster;
    // Without a kit the caption stays empty and the total is not set. Otherwise the caption is
    // taken from the controls, so it prints the name as it reads on screen, while the value comes
    // from the dataset.
    if (m.isActive() && !m.isEmpty()) {
        sheet.QRLabelProduto->setText(DBText1->text() + QStringLiteral(" / ") + DBEdit2->text());
        const QVariant v = m.value(QStringLiteral("VALOT"));
        sheet.QRCustoTotal->setValue(v.isNull() ? 0.0 : v.toDouble());
    }
    sheet.Preview(this);
}

void TFormKit::ARelatoriosdosKits1Click()
{
    TTabela& t = tabela();
    // The list prints the kits in the order the table stands in, so the order by name is set
    // first. It is not put back, and the arrows of this window then follow it too.
    t.TabkitMaster.setNameOrder({QStringLiteral("NOME")});
    t.TabkitMaster.setSortFields({QStringLiteral("NOME")});
    // The list puts the components on each kit as it prints; the link follows again after it.
    if (Componentes)
        Componentes->setEnabled(false);
    {
        TFormImpKits list(t);
        list.Preview(this);
    }
    // Comes after the block, so the list is destroyed before the link takes over TabKitProd again.
    // The cost is calculated last, when the components are once more those of the kit on show.
    if (Componentes)
        Componentes->setEnabled(true);
    CalculaCusto();
}

// ---- TFormVerKits --------------------------------------------------------------------------

TFormVerKits::TFormVerKits(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVerKits"));
    setWindowTitle(QStringLiteral(".: Ver Kits / Composições:."));
    DataSource1.setDataSet(&tabela().TabkitMaster);
    auto* lay = new QVBoxLayout(this);
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 100},
                                 {QStringLiteral("NOME"), QStringLiteral("NOME"), 260},
                                 {QStringLiteral("VALOT"), QStringLiteral("Valor"), 90}});
    // Key presses go to the grid, which has the focus, so the dialog has to watch them there
    // before the grid acts on them.
    DBGrid1->installEventFilter(this);
    lay->addWidget(DBGrid1, 1);
    BitBtn1 = botao(this, "BitBtn1", QStringLiteral("Retorna"));
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(BitBtn1);
    lay->addLayout(baixo);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(520, 400);
}

// Any key that types a character closes the picker; the arrows move the cursor.
bool TFormVerKits::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrow keys carry no text and pass on to the grid. Return, Enter and Escape carry control
        // characters that are not printable, so they are named by key. Escape accepts like the
        // others, since the chosen row is simply the one under the cursor.
        if (!k->text().isEmpty() && (k->text().at(0).isPrint() || k->key() == Qt::Key_Return
                                     || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape)) {
            accept();
            // Returning true keeps the key from the grid, which would otherwise still handle it
            // after the dialog was accepted.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
