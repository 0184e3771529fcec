/*
 * Runs the part of invoice typing that entry and exit have in common. Leaving the product field
 * looks the product up and fills name, stock, cost and price; "&Confirme" copies the typed item
 * into the in-memory TabPedido, and the total is recomputed from its rows. A derived window takes
 * the result through preencheNota and calls limpaAposProcessar after its run. Entering the product
 * field clears the item, so code that fills these fields must move the focus first.
 */
#include "movements/JanelaNota.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clock.h"
#include "registers/UnitLcProd.h"
#include "stock/NotaFiscal.h"
#include "stock/UnitBiblioteca.h"
#include "stock/UnitEstoque.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString erroPreenchimento = QStringLiteral("|      Erro no preenchimento...      |");

} // namespace

TJanelaNota::TJanelaNota(bool vendaInteira, QWidget* parent)
    : QDialog(parent), DSPedido(&TabPedido), TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon()),
      m_conn(pf::Connection::logon()), m_vendaInteira(vendaInteira)
{
    auto* topo = new QVBoxLayout(this);
    m_cabecalho = new QGridLayout;
    topo->addLayout(m_cabecalho);

    Edit7 = janela::campo(this, "Edit7");
    MaskEdit1 = janela::campo(this, "MaskEdit1");
    pf::forms::dateMask(MaskEdit1);
    Edit2 = janela::campo(this, "Edit2");
    Edit6 = janela::campo(this, "Edit6");
    SpeedButton2 = janela::busca(this, "SpeedButton2");
    // The order number is created without the capitals conversion that the other fields get by
    // default.
    Edit8 = janela::campo(this, "Edit8", false);

    auto* item = new QGridLayout;
    topo->addLayout(item);
    Edit1 = janela::campo(this, "Edit1");
    SpeedButton1 = janela::busca(this, "SpeedButton1");
    Label2 = janela::rotulo(this, "Label2", QStringLiteral("Nome do Produto"));
    Label15 = janela::rotulo(this, "Label15", QStringLiteral("Estoque"));
    Edit3 = janela::campo(this, "Edit3");
    Edit5 = janela::campo(this, "Edit5");
    pf::forms::pointToComma(Edit5);
    Edit4 = janela::campo(this, "Edit4");
    pf::forms::pointToComma(Edit4);
    item->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 0);
    auto* prod = new QHBoxLayout;
    prod->addWidget(Edit1);
    prod->addWidget(SpeedButton1);
    item->addLayout(prod, 0, 1);
    item->addWidget(Label2, 0, 2, 1, 2);
    item->addWidget(Label15, 0, 4);
    item->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 1, 0);
    item->addWidget(Edit3, 1, 1);
    item->addWidget(new QLabel(QStringLiteral("Custo"), this), 1, 2);
    item->addWidget(Edit5, 1, 3);
    item->addWidget(new QLabel(QStringLiteral("Venda"), this), 1, 4);
    item->addWidget(Edit4, 1, 5);

    BitBtn1 = janela::botao(this, "BitBtn1", QStringLiteral("&Confirme"));
    BitBtn4 = janela::botao(this, "BitBtn4", QStringLiteral("&Estornar"));
    m_botoes = new QHBoxLayout;
    m_botoes->addWidget(BitBtn1);
    m_botoes->addWidget(BitBtn4);
    topo->addLayout(m_botoes);

    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    topo->addWidget(DBGrid1, 1);

    Label11 = janela::rotulo(this, "Label11", QStringLiteral("0,00"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label11->setMinimumWidth(110);
    BitBtn3 = janela::botao(this, "BitBtn3", QString());
    BitBtn2 = janela::botao(this, "BitBtn2", QStringLiteral("&Retornar"));
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(BitBtn3);
    baixo->addStretch();
    baixo->addWidget(new QLabel(QStringLiteral("Total Custo"), this));
    baixo->addWidget(Label11);
    baixo->addWidget(BitBtn2);
    topo->addLayout(baixo);
    resize(780, 560);

    using namespace pf::forms;
    // These hooks tie the lookup to focus changes: entering Edit1 starts a new item, leaving it
    // searches, and leaving the cost may overwrite the sale price.
    onEnter(Edit1, [this] { Edit1Enter(); });
    onExit(Edit1, [this] { Edit1Exit(); });
    onExit(Edit5, [this] { Edit5Exit(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { janela::protegido([this] { SpeedButton1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn1Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn4Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });

    // Opening: the firm's VENDA, an empty list, empty fields.
    janela::protegido([this] {
        TabEmpresa.open();
        // A missing firm row and a null VENDA both count as 0, the value that makes Edit5Exit
        // leave the sale price alone.
        const QVariant v = TabEmpresa.isEmpty() ? QVariant() : TabEmpresa.value(QStringLiteral("VENDA"));
        m_venda = v.isNull() ? 0.0 : v.toDouble();
        primeiroProduto();
    });
    // The fields have to exist before the grid is bound, since its columns refer to them by name.
    criaLista();
    DBGrid1->bind(&DSPedido, {{QStringLiteral("Codigo"), QStringLiteral("Codigo"), 90},
                              {QStringLiteral("Nome"), QStringLiteral("Nome"), 260},
                              {QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), 80},
                              {QStringLiteral("Valor"), QStringLiteral("Custo"), 80},
                              {QStringLiteral("Tot"), QStringLiteral("Total"), 90}});
    DBGrid1->gridModel()->setMask(QStringLiteral("Valor"), QStringLiteral("0.00"));
    DBGrid1->gridModel()->setMask(QStringLiteral("Tot"), QStringLiteral("0.00"));
    for (QLineEdit* e : {Edit7, MaskEdit1, Edit2, Edit6, Edit8, Edit1, Edit3, Edit5, Edit4})
        e->clear();
    Label2->clear();
    Label11->setText(QStringLiteral("0,00"));
}

TJanelaNota::~TJanelaNota() = default;

// QDialog sends accept() and reject() through here, so both tables are closed whichever way the
// dialog ends.
void TJanelaNota::done(int r)
{
    TabPedido.close();
    TabEmpresa.close();
    QDialog::done(r);
}

void TJanelaNota::criaLista()
{
    // This also runs after each processed invoice. Closing and dropping the old field definitions
    // first keeps the addField calls from defining every field a second time.
    TabPedido.close();
    TabPedido.clearFields();
    TabPedido.addField(QStringLiteral("Codigo"), pf::FieldType::String, 14);
    TabPedido.addField(QStringLiteral("Nome"), pf::FieldType::String, 40);
    TabPedido.addField(QStringLiteral("Quantidade"), pf::FieldType::Float);
    TabPedido.addField(QStringLiteral("Valor"), pf::FieldType::Float);
    // Despite its name, this field holds the item's sale price: BitBtn1Click passes the price as
    // venda and adicionaItem stores it here. Its type has to match the QVariant built there, whole
    // number or floating point.
    TabPedido.addField(QStringLiteral("Vendedor"), m_vendaInteira ? pf::FieldType::Integer : pf::FieldType::Float);
    TabPedido.addField(QStringLiteral("Tot"), pf::FieldType::Float);
    TabPedido.open();
}

// The product the window stands on after opening and processing: the table's first.
void TJanelaNota::primeiroProduto()
{
    const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 fornecedor from produtos order by id"));
    // No product at all and a product without a supplier give the same empty string.
    m_fornecedorDoProduto = (r.isEmpty() || r[0][0].isNull()) ? QString() : QString::number(r[0][0].toInt());
}

// Runs on every focus entry into Edit1, and focoNoProduto calls it directly when no focus entry
// will do so. Values written to these fields before the focus arrives are lost.
void TJanelaNota::Edit1Enter()
{
    Edit1->clear();
    Edit3->clear();
    Edit5->clear();
    Label2->clear();
    Label15->clear();
}

void TJanelaNota::focoNoProduto()
{
    // True when setFocus is expected to cause a real focus entry, which runs Edit1Enter through
    // the hook. If the field already has the focus, the window is inactive or the focus did not
    // arrive, the clearing is done by hand below. Without that, the old item would stay on screen.
    const bool vai = !Edit1->hasFocus() && isActiveWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
    if (!vai || !Edit1->hasFocus())
        Edit1Enter();
}

void TJanelaNota::Edit1Exit()
{
    const QString codigo = NormalizaCodigo(Edit1->text(), false);
    Edit1->setText(codigo);
    // Leaving the field blank is allowed and searches nothing, so the user can move on to the
    // buttons.
    if (pf::trim(codigo).isEmpty())
        return;
    try {
        // The code is bound, never pasted into a filter.
        const auto r = pf::selectRows(
            m_conn, QStringLiteral("select first 1 nome, custo, valor, fornecedor from produtos where codigo = ?"),
            {codigo});
        if (r.isEmpty()) {
            pf::dialogs::showMessage(QStringLiteral("        Produto Nao Localizado          "));
            // The field is still being left at this point, so the return of the focus is put off
            // until that change has ended. The entry then clears the code that was not found.
            janela::focoEm(Edit1);
            return;
        }
        m_fornecedorDoProduto = r[0][3].isNull() ? QString() : QString::number(r[0][3].toInt());
        Label2->setText(r[0][0].toString());
        Label15->setText(QStringLiteral("Estoque..: ") + pf::formatMask(QStringLiteral("0.0"), EstoqueProduto(m_conn, codigo)));
        // Cost and price are formatted to a width of 12; trimming leaves just the digits in the
        // edit fields.
        Edit5->setText(pf::trim(FormataAlinhado(QStringLiteral("0.00"), 12, r[0][1].toDouble())));
        Edit4->setText(pf::trim(FormataAlinhado(QStringLiteral("0.00"), 12, r[0][2].toDouble())));
    } catch (const std::exception&) {
        // A failed lookup leaves the fields as they were.
    }
}

void TJanelaNota::Edit5Exit()
{
    // VENDA works as a switch. At 0 the price loaded by Edit1Exit stands; with any other value the
    // cost replaces it, so leaving the cost at 7 makes the sale price 7. The value of VENDA itself
    // enters no calculation.
    if (m_venda == 0)
        return;
    const auto n = pf::parseNumber(Edit5->text());
    if (!n) {
        pf::dialogs::showError(QStringLiteral("'%1' is not a valid floating point value").arg(Edit5->text()));
        return;
    }
    Edit4->setText(pf::floatToStr(*n));
}

void TJanelaNota::SpeedButton1Click()
{
    {
        // The inner block destroys the picker before the query and the focus change that follow.
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    // The choice arrives through the shared CodigoSelecionado and is read again from the table. If
    // no product has that code, the item fields simply end up cleared.
    const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 codigo, nome, fornecedor from produtos where codigo = ?"),
                                  {CodigoSelecionado});
    // The focus first (entering the field clears it), then the code and the name.
    focoNoProduto();
    if (!r.isEmpty()) {
        m_fornecedorDoProduto = r[0][2].isNull() ? QString() : QString::number(r[0][2].toInt());
        Edit1->setText(r[0][0].toString());
        Label2->setText(r[0][1].toString());
    }
}

void TJanelaNota::adicionaItem(const QString& codigo, const QString& nome, double quantidade, double valor,
                               const QVariant& venda)
{
    TabPedido.append();
    TabPedido.fieldByName(QStringLiteral("Codigo")).setAsString(codigo);
    TabPedido.fieldByName(QStringLiteral("Nome")).setAsString(nome);
    TabPedido.fieldByName(QStringLiteral("Quantidade")).setAsFloat(quantidade);
    TabPedido.fieldByName(QStringLiteral("Valor")).setAsFloat(valor);
    TabPedido.fieldByName(QStringLiteral("Vendedor")).setValue(venda);
    // The line total is fixed when the item is added: 3 units at 2.5 store 7.5. It is based on
    // valor, the cost, and not on the sale price, which is why the window's sum is labelled "Total
    // Custo".
    TabPedido.fieldByName(QStringLiteral("Tot")).setAsFloat(quantidade * valor);
    TabPedido.post();
}

void TJanelaNota::BitBtn1Click()
{
    // Both prices are read before the check, so unreadable text in them becomes "0" on screen even
    // if the item is then refused. The quantity is stricter: text that is not a number stops the
    // item instead of counting as 0.
    const double venda = janela::numeroOuZero(Edit4);
    const double custo = janela::numeroOuZero(Edit5);
    const auto quantidade = pf::parseNumber(Edit3->text());
    if (pf::trim(Edit1->text()).isEmpty() || !quantidade) {
        pf::dialogs::showMessage(erroPreenchimento);
        return;
    }
    // For whole-number prices nearbyint follows the current rounding mode, by default to the
    // nearest and halves to the even number: 12.7 becomes 13, 2.5 becomes 2 and 3.5 becomes 4.
    adicionaItem(Edit1->text(), Label2->text(), *quantidade, custo,
                 m_vendaInteira ? QVariant(qlonglong(std::nearbyint(venda))) : QVariant(venda));
    recalcula();
    // Comes after the item is stored, because it clears the code, quantity, cost and name just
    // used.
    focoNoProduto();
}

void TJanelaNota::BitBtn4Click()
{
    // Removes the row under the list's cursor. The question comes first even for an empty list;
    // the isEmpty test then prevents a removal with no row to remove.
    if (pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir"))
        && !TabPedido.isEmpty())
        TabPedido.remove();
    recalcula();
}

// Reads the rows by index instead of moving the table's cursor, so the selected item stays
// selected. An empty list gives 0.
double TJanelaNota::total() const
{
    double t = 0;
    const int c = TabPedido.indexOf(QStringLiteral("Tot"));
    for (int r = 0; r < TabPedido.recordCount(); ++r)
        t += TabPedido.rowValues(r).value(c).toDouble();
    return t;
}

void TJanelaNota::recalcula()
{
    Label11->setText(FormataAlinhado(QStringLiteral("#0.00"), 12, total()));
    // Leaves the cursor on the last item, so after a confirmation or a removal "&Estornar" acts on
    // the last row unless the user selects another.
    TabPedido.last();
}

void TJanelaNota::preencheNota(DadosNota& nota)
{
    // An unreadable or empty date is replaced by today in the field as well as in nota, so screen
    // and stored data agree.
    const auto data = pf::parseShortDate(MaskEdit1->text());
    if (!data) {
        MaskEdit1->setText(pf::formatShortDate(pf::clockToday()));
        nota.data = pf::clockToday();
    } else {
        nota.data = *data;
    }
    nota.documento = Edit7->text();
    nota.observacao = Edit2->text();
    nota.pedido = janela::inteiroOuZero(Edit8);
    // Emptied first so that filling the same nota twice does not double its items.
    nota.itens.clear();
    const int c = TabPedido.indexOf(QStringLiteral("Codigo"));
    const int q = TabPedido.indexOf(QStringLiteral("Quantidade"));
    const int v = TabPedido.indexOf(QStringLiteral("Valor"));
    const int s = TabPedido.indexOf(QStringLiteral("Vendedor"));
    for (int r = 0; r < TabPedido.recordCount(); ++r) {
        const QVector<QVariant> row = TabPedido.rowValues(r);
        // The sale price is handed on as the raw QVariant, not converted, so a null stays
        // distinguishable from a price of 0.
        nota.itens.append({row.value(c).toString(), row.value(q).toDouble(), row.value(v).toDouble(), row.value(s)});
    }
}

void TJanelaNota::limpaAposProcessar()
{
    // Puts the supplier back to that of the first product, so the one from the invoice just
    // processed does not carry over to the next.
    primeiroProduto();
    Label11->setText(QStringLiteral("0,00"));
    criaLista();
    // Attaches the source to the rebuilt table again, since criaLista closed it and defined its
    // fields anew.
    DSPedido.setDataSet(&TabPedido);
    for (QLineEdit* e : {Edit1, Edit3, Edit5, Edit7, MaskEdit1, Edit2, Edit6})
        e->clear();
    Label2->clear();
}
