/*
 * One dialog serves both for adding an item to the current purchase order and for changing one,
 * according to m_modo. It keeps no data of its own: products are looked up through the order
 * window's carregaProduto, which loads TabProd, and the item is written straight into TabPedComp.
 * Leaving the product field checks the code and shows the product; confirming checks that the
 * figures fit, then posts the row. A failure cancels the row and keeps the dialog open.
 */
#include "movements/UnitInsItens.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"
#include "movements/UnitCompras.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "registers/UnitLcProd.h"
#include "stock/NotaFiscal.h"
#include "stock/UnitBiblioteca.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString erroPreenchimento = QStringLiteral("|        Erro no preenchimento....         |");

// A number as the general format writes it; null is empty.
QString geral(const QVariant& v)
{
    // Without the null test a null column would show as 0 in the field.
    return v.isNull() ? QString() : pf::floatToStr(v.toDouble());
}

} // namespace

// With no parent given, the order window itself becomes the parent.
TItensPedido::TItensPedido(TFormCompras& compras, Modo modo, QWidget* parent)
    : QDialog(parent ? parent : &compras), m_compras(compras), m_modo(modo)
{
    const bool inserir = modo == Modo::Inserir;
    setObjectName(inserir ? QStringLiteral("FormInsItens") : QStringLiteral("FormAltItens"));
    setWindowTitle(inserir ? QStringLiteral(".: Inserir Itens :.") : QStringLiteral(".: Alterar Itens :."));

    auto* topo = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    topo->addLayout(g);
    Edit1 = janela::campo(this, "Edit1");
    SpeedButton1 = janela::busca(this, "SpeedButton1");
    Label4 = janela::rotulo(this, "Label4", QStringLiteral("Nome do Produto"));
    Label1 = janela::rotulo(this, "Label1", QStringLiteral("Unidade"));
    Edit3 = janela::campo(this, "Edit3");
    Edit2 = janela::campo(this, "Edit2", false);
    pf::forms::pointToComma(Edit2);
    Edit4 = janela::campo(this, "Edit4", false);
    Edit5 = janela::campo(this, "Edit5", false);

    g->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 0);
    auto* prod = new QHBoxLayout;
    prod->addWidget(Edit1);
    prod->addWidget(SpeedButton1);
    g->addLayout(prod, 0, 1);
    g->addWidget(Label4, 1, 1, 1, 3);
    g->addWidget(Label1, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 3, 0);
    g->addWidget(Edit3, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Custo"), this), 4, 0);
    g->addWidget(Edit2, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Aliq ICMS"), this), 5, 0);
    g->addWidget(Edit4, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Aliq IPI"), this), 6, 0);
    g->addWidget(Edit5, 6, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("| Observação |"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* obs = new QHBoxLayout(GroupBox1);
    obs->addWidget(new QLabel(QStringLiteral("Custo Anterior"), GroupBox1));
    Label12 = janela::rotulo(GroupBox1, "Label12", QString());
    obs->addWidget(Label12, 1);
    topo->addWidget(GroupBox1);

    BitBtn1 = janela::botao(this, "BitBtn1", QStringLiteral("Confirmar"));
    BitBtn2 = janela::botao(this, "BitBtn2", QStringLiteral("Retornar"));
    pf::forms::setLeaveButton(this, BitBtn2);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(BitBtn1);
    baixo->addWidget(BitBtn2);
    topo->addLayout(baixo);

    using namespace pf::forms;
    // Enter follows the rows on screen, so the quantity (Edit3) comes before the cost (Edit2) in
    // spite of their numbers.
    setEnterOrder(this, {Edit1, Edit3, Edit2, Edit4, Edit5, BitBtn1});
    onExit(Edit1, [this] { pf::dialogs::guarded([this] { Edit1Exit(); }); });
    // The lambda copies the pointer: e is the loop's variable and is gone when the field is left.
    for (QLineEdit* e : {Edit3, Edit2, Edit4, Edit5})
        onExit(e, [e] { janela::numeroOuZero(e); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pf::dialogs::guarded([this] { SpeedButton1Click(); }); });
    // Needs no guard, unlike the look-ups above: BitBtn1Click catches its own exceptions.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });

    if (!inserir) {
        pf::Query& itens = m_compras.TabPedComp;
        // With no current item the fields stay blank, and confirming then appends a row even in
        // change mode.
        if (itens.isActive() && !itens.isEmpty()) {
            Edit1->setText(itens.fieldByName(QStringLiteral("CODIGO")).asString());
            Edit2->setText(geral(itens.value(QStringLiteral("CUSTO"))));
            Edit3->setText(geral(itens.value(QStringLiteral("QUANT"))));
            Edit4->setText(geral(itens.value(QStringLiteral("ICM"))));
            Edit5->setText(geral(itens.value(QStringLiteral("IPI"))));
        }
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TItensPedido::mostraProduto()
{
    // Reads TabProd's current row, so it may be called only after carregaProduto has returned
    // true, as both callers do.
    pf::Query& p = m_compras.TabProd;
    const double custo = p.fieldByName(QStringLiteral("CUSTO")).asFloat();
    Label12->setText(FormataAlinhado(QStringLiteral("0.00"), 12, custo));
    // Shows the code as the table holds it, which is then the text that BitBtn1Click stores.
    Edit1->setText(p.fieldByName(QStringLiteral("CODIGO")).asString());
    Label4->setText(p.fieldByName(QStringLiteral("NOME")).asString());
}

void TItensPedido::Edit1Exit()
{
    const QString codigo = NormalizaCodigo(Edit1->text(), false);
    Edit1->setText(codigo);
    // An empty code is refused without a query. The cursor goes back to the field, so an unknown
    // product cannot be passed by with Enter.
    if (codigo.isEmpty() || !m_compras.carregaProduto(codigo)) {
        pf::dialogs::showMessage(QStringLiteral("        Produto Nao Localizado          "));
        janela::focoEm(Edit1);
        return;
    }
    mostraProduto();
    // Only an insertion proposes the product's cost. When changing an item ordered at 10 whose
    // product now costs 12.5, Edit2 keeps 10 and Label12 shows 12.5.
    if (m_modo == Modo::Inserir) {
        pf::Query& p = m_compras.TabProd;
        Edit2->setText(pf::floatToStr(p.fieldByName(QStringLiteral("CUSTO")).asFloat()));
        Label1->setText(QStringLiteral("Unidade.:") + p.fieldByName(QStringLiteral("UNIDADE")).asString());
    }
}

void TItensPedido::SpeedButton1Click()
{
    {
        // The block destroys the picker before the look-up; its choice comes back in
        // CodigoSelecionado, not in the result of showModal.
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    if (m_compras.carregaProduto(CodigoSelecionado))
        mostraProduto();
    // Leaving the field again runs Edit1Exit, which on insertion also fills in the cost and the
    // unit.
    janela::focoEm(Edit1);
}

void TItensPedido::BitBtn1Click()
{
    pf::Query& itens = m_compras.TabPedComp;
    try {
        // A code cut to its column would name another product: refused, as a figure beyond its
        // column, which the driver would store wrapped.
        if (!m_compras.codigoCabe(Edit1->text()))
            throw pf::DbError(QStringLiteral("product code does not fit its column"));
        // Only the size is tested here: text that does not read as a number counts as 0 and
        // passes. Quantity and cost have one limit, the two rates below another.
        for (QLineEdit* e : {Edit3, Edit2})
            if (!CabeNumerico(pf::parseNumber(e->text()).value_or(0)))
                throw pf::DbError(QStringLiteral("numeric value is out of range"));
        for (QLineEdit* e : {Edit4, Edit5})
            if (!CabeInteiro(pf::parseNumber(e->text()).value_or(0)))
                throw pf::DbError(QStringLiteral("numeric value is out of range"));
        // edit needs a current row, so an empty list leads to append in either mode.
        if (m_modo == Modo::Inserir || itens.isEmpty())
            itens.append();
        else
            itens.edit();
        // Ties the item to the order: the window lists the rows whose CODPED is the order's
        // number.
        itens.fieldByName(QStringLiteral("CODPED")).setAsInteger(m_compras.pedidoAtual());
        itens.fieldByName(QStringLiteral("CODIGO")).setAsString(Edit1->text());
        itens.fieldByName(QStringLiteral("QUANT")).setAsString(Edit3->text());
        itens.fieldByName(QStringLiteral("CUSTO")).setAsString(Edit2->text());
        itens.fieldByName(QStringLiteral("ICM")).setAsString(Edit4->text());
        itens.fieldByName(QStringLiteral("IPI")).setAsString(Edit5->text());
        itens.post();
    } catch (const std::exception&) {
        // Drops the half-filled row, so TabPedComp does not stay in insertion or editing. The
        // checks above may also end here before append or edit has run.
        itens.cancel();
        pf::dialogs::showMessage(erroPreenchimento);
        janela::focoEm(Edit1);
        return;
    }
    // Reached only when post succeeded, so an accepted dialog means a written row.
    accept();
}

// Adds nothing but the mode; the behaviour is all in TItensPedido.
TFormInsItens::TFormInsItens(TFormCompras& compras, QWidget* parent)
    : TItensPedido(compras, Modo::Inserir, parent)
{
}
