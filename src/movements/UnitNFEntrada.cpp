/*
 * Builds a supplier's invoice on screen and books its items as stock entries. The header and items
 * are typed, or taken from a purchase order: BitBtn6Click picks an order number into Edit8, and
 * BitBtn5Click loads that order's supplier and lines through adicionaItem. BitBtn3Click then
 * gathers the header into a DadosNota and hands it to ProcessaEntrada. The picker dialogs return
 * their choice through the global CodigoSelecionado, so it is read as soon as the dialog has
 * closed.
 */
#include "movements/UnitNFEntrada.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"
#include "movements/UnitEntSaiQui.h"
#include "movements/UnitVerPedComp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "registers/UnitBuscaFor.h"
#include "stock/NotaFiscal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFormNFEntrada* FormNFEntrada = nullptr;

// Fields placed here without being created, such as Edit7 and Edit6, come from TJanelaNota, as do
// the m_cabecalho grid and the m_botoes row.
TFormNFEntrada::TFormNFEntrada(QWidget* parent) : TJanelaNota(false, parent)
{
    FormNFEntrada = this;
    setObjectName(QStringLiteral("FormNFEntrada"));
    setWindowTitle(QStringLiteral(".: Entrada N. Fiscais :."));
    BitBtn3->setText(QStringLiteral("&Processar entrada"));

    QGridLayout* g = m_cabecalho;
    g->addWidget(janela::titulo(this, QStringLiteral("| Entrada de Nota Fiscal |")), 0, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Nota Fiscal N."), this), 1, 0);
    g->addWidget(Edit7, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 2);
    g->addWidget(MaskEdit1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pedido/Obs"), this), 2, 0);
    g->addWidget(Edit2, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 3, 0);
    auto* forn = new QHBoxLayout;
    forn->addWidget(Edit6);
    forn->addWidget(SpeedButton2);
    g->addLayout(forn, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido Numero"), this), 3, 2);
    g->addWidget(Edit8, 3, 3);
    BitBtn6 = janela::botao(this, "BitBtn6", QStringLiteral("Ver Pedidos"));
    BitBtn5 = janela::botao(this, "BitBtn5", QStringLiteral("Importar Pedido"));
    g->addWidget(BitBtn6, 3, 4);
    g->addWidget(BitBtn5, 3, 5);
    BitBtn7 = janela::botao(this, "BitBtn7", QStringLiteral("Imprimir Saida"));
    m_botoes->addStretch();
    m_botoes->addWidget(BitBtn7);

    using namespace pf::forms;
    // Edit8 is left out of the Enter chain: it serves the order import and is not needed for a
    // typed invoice.
    setEnterOrder(this, {Edit7, MaskEdit1, Edit2, Edit6, Edit1, Edit3, Edit5, Edit4, BitBtn1});
    onExit(Edit6, [this] { janela::protegido([this] { Edit6Exit(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { janela::protegido([this] { SpeedButton2Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn6Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn5Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn3Click(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn7Click(); }); });
    Edit7->setFocus(Qt::OtherFocusReason);
}

// Checks the supplier code when the field loses focus. A code found in fornecedor passes silently;
// otherwise the user is told, the field gets m_fornecedorDoProduto back and the focus returns to
// it.
void TFormNFEntrada::Edit6Exit()
{
    // Text that gives no number skips the query and counts as not found.
    const auto n = pf::parseInt(Edit6->text());
    const bool achou = n && !pf::selectRows(m_conn, QStringLiteral("select first 1 codigo from fornecedor where codigo = ?"),
                                            {*n}).isEmpty();
    if (achou)
        return;
    pf::dialogs::showMessage(QStringLiteral("        Fornecedor não Localizado          "));
    Edit6->setText(m_fornecedorDoProduto);
    janela::focoEm(Edit6);
}

void TFormNFEntrada::SpeedButton2Click()
{
    {
        TFormBuscaFor search(this);
        pf::dialogs::showModal(search);
    }
    Edit6->setText(CodigoSelecionado);
    // Focus goes back to the field so that leaving it runs Edit6Exit on the picked code.
    janela::focoEm(Edit6);
}

// TFormVerPedComp writes CodigoSelecionado however it closes, so Edit8 is overwritten even when
// the user picks nothing on purpose, and is emptied when there are no orders.
void TFormNFEntrada::BitBtn6Click()
{
    {
        TFormVerPedComp picker(this);
        pf::dialogs::showModal(picker);
    }
    Edit8->setText(CodigoSelecionado);
}

// Copies a purchase order into the invoice. With an unknown order number the header and list stay
// as they are, and just the recalculation and the focus change run.
void TFormNFEntrada::BitBtn5Click()
{
    const int numero = janela::inteiroOuZero(Edit8);
    const auto pedido = pf::selectRows(m_conn, QStringLiteral("select first 1 forne from compras where codigo = ?"), {numero});
    if (!pedido.isEmpty()) {
        // A null supplier gives an empty field, since toInt would turn it into 0.
        Edit6->setText(pedido[0][0].isNull() ? QString() : QString::number(pedido[0][0].toInt()));
        Edit2->setText(QStringLiteral("Pedido n.") + Edit8->text());
        const auto itens = pf::selectRows(
            m_conn,
            QStringLiteral("select c.codigo, c.quant, c.custo, c.ipi,"
                           " (select first 1 p.nome from produtos p where p.codigo = c.codigo)"
                           " from compped c where c.codped = ? order by c.id"),
            {numero});
        for (const auto& i : itens) {
            const double custo = i[2].toDouble();
            const double ipi = i[3].toDouble();
            // The ipi percentage is folded into the unit value: a custo of 10 with ipi 50 gives 10
            // * (0.5 + 1) = 15. A null ipi reads as 0 and leaves the cost unchanged.
            const double valor = ipi != 0 ? custo * (ipi / 100 + 1) : custo;
            adicionaItem(i[0].toString(), pf::cutText(i[4].toString(), 30), i[1].toDouble(), valor, QVariant());
        }
    }
    recalcula();
    janela::focoEm(Edit7);
}

// The list is cleared after ProcessaEntrada returns without throwing; a DbError leaves by the
// early return, so limpaAposProcessar is not reached.
void TFormNFEntrada::BitBtn3Click()
{
    DadosNota nota;
    nota.fornecedor = janela::inteiroOuZero(Edit6);
    preencheNota(nota);
    try {
        ProcessaEntrada(m_conn, nota);
    } catch (const pf::DbError& e) {
        // Nothing was written: the list, the fields and the order stay for another try.
        pf::dialogs::showError(e.text());
        return;
    }
    limpaAposProcessar();
}

// Prints from the same TabPedido and TabEmpresa the window holds. The captions have to be set
// before Preview, which lays them out.
void TFormNFEntrada::BitBtn7Click()
{
    TFormEntSaiQui layout(TabPedido, TabEmpresa);
    layout.QRLabelTitulo->setText(QStringLiteral("ORDEM DE ENTRADA DE MERCADORIA"));
    layout.QRLabelQuant->setText(QStringLiteral("Entrada"));
    layout.Preview(this);
}
