/*
 * Gathers many items leaving stock for one client and one cost centre, and books them together
 * through ProcessaSaida. The cost centre can be typed in Edit9 or chosen in ComboBox1, which
 * writes its code into Edit9, so Edit9 is the one source that booking and printing read. Leaving
 * Edit9 or Edit6 looks the code up and shows its name beside it. BitBtn3Click fills a DadosNota
 * from the fields, while BitBtn5Click prints the current list without booking it.
 */
#include "movements/UnitNFSaida.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"
#include "movements/UnitEntSaiqui2.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clock.h"
#include "registers/UnitBusca.h"
#include "stock/NotaFiscal.h"
#include "stock/UnitBiblioteca.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

TFormNFSaida* FormNFSaida = nullptr;

// TabGenero is built here but opened near the end, once its order is set and ComboBox1 exists to
// receive the rows.
TFormNFSaida::TFormNFSaida(QWidget* parent)
    : TJanelaNota(true, parent), TabGenero(QStringLiteral("GENERO"), pf::Connection::logon())
{
    FormNFSaida = this;
    setObjectName(QStringLiteral("FormNFSaida"));
    setWindowTitle(QStringLiteral(".: Saida de Diversos Itens :."));
    BitBtn3->setText(QStringLiteral("&Processar Saida"));
    TabGenero.setOrderBy(QStringLiteral("ID"));

    Edit9 = janela::campo(this, "Edit9");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The combo is kept narrow, little more than its arrow, because the name is shown in Label16;
    // ComboBox1Enter widens it while it has the focus.
    ComboBox1->setFixedWidth(21);
    Label16 = janela::rotulo(this, "Label16", QStringLiteral("+"));
    Label4 = janela::rotulo(this, "Label4", QStringLiteral("Cliente"));

    QGridLayout* g = m_cabecalho;
    g->addWidget(janela::titulo(this, QStringLiteral("| Saida de Mercadoria l |")), 0, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Documento"), this), 1, 0);
    g->addWidget(Edit7, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido Numero"), this), 1, 2);
    g->addWidget(Edit8, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 4);
    g->addWidget(MaskEdit1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Histórico"), this), 2, 0);
    g->addWidget(Edit2, 2, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Centro de Custo"), this), 3, 0);
    auto* cc = new QHBoxLayout;
    cc->addWidget(Edit9);
    cc->addWidget(ComboBox1);
    cc->addWidget(Label16, 1);
    g->addLayout(cc, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 4, 0);
    auto* cli = new QHBoxLayout;
    cli->addWidget(Edit6);
    cli->addWidget(SpeedButton2);
    cli->addWidget(Label4, 1);
    g->addLayout(cli, 4, 1, 1, 3);
    BitBtn5 = janela::botao(this, "BitBtn5", QStringLiteral("&Imprimir"));
    m_botoes->addStretch();
    m_botoes->addWidget(BitBtn5);
    setTabOrder(Edit7, Edit8);
    setTabOrder(Edit8, MaskEdit1);

    using namespace pf::forms;
    // ComboBox1 stands last in the list but leads back to Edit9, so the code it has just written
    // there goes through Edit9Exit before the user moves on to the client.
    setEnterOrder(this, {Edit7, MaskEdit1, Edit2, Edit9, Edit6, Edit1, Edit3, Edit5, Edit4, BitBtn1, ComboBox1},
                  [this](QWidget* w) -> QWidget* {
                      if (w == ComboBox1)
                          return Edit9;
                      if (w == Edit9)
                          return Edit6;
                      return nullptr;
                  });
    onEnter(ComboBox1, [this] { ComboBox1Enter(); });
    onExit(ComboBox1, [this] { ComboBox1Exit(); });
    onExit(Edit9, [this] { janela::protegido([this] { Edit9Exit(); }); });
    onExit(Edit6, [this] { janela::protegido([this] { Edit6Exit(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { janela::protegido([this] { SpeedButton2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn3Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { janela::protegido([this] { BitBtn5Click(); }); });

    // Start from a numeric cost centre, the same value Edit9Exit falls back to.
    Edit9->setText(QStringLiteral("0"));
    janela::protegido([this] {
        TabGenero.open();
        ComboBox1->clear();
        // The code must fill the first 10 characters of the row, because ComboBox1Exit cuts it out
        // by position. Changing this width or format means changing that cut too.
        for (TabGenero.first(); !TabGenero.eof(); TabGenero.next())
            ComboBox1->addItem(FormataAlinhado(QStringLiteral("#0"), 10, TabGenero.fieldByName(QStringLiteral("CODIGO")).asFloat())
                               + QStringLiteral(" - ") + TabGenero.fieldByName(QStringLiteral("GENERO")).asString());
        // With a row already selected, entering and leaving the combo without choosing still puts
        // the first cost centre's code into Edit9.
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
    });
    Edit7->setFocus(Qt::OtherFocusReason);
}

void TFormNFSaida::ComboBox1Enter()
{
    ComboBox1->setFixedWidth(210);
}

void TFormNFSaida::ComboBox1Exit()
{
    ComboBox1->setFixedWidth(31);
    // Takes the code back out of the row text: for code 12 the first 10 characters are "12" plus
    // padding, and trimming leaves "12". With an empty list Edit9 becomes empty.
    Edit9->setText(pf::trim(ComboBox1->currentText().left(10)));
}

// Looks up the cost centre's name when the code field is left. A code that is not found is
// replaced by "0", without a message and without holding the focus.
void TFormNFSaida::Edit9Exit()
{
    const double n = janela::numeroOuZero(Edit9);
    QVector<QVector<QVariant>> r;
    // The code is read as a double, so it must be whole and within int range before the cast. 2.5
    // fails because its floor is 2; the query is skipped and the field goes to "0".
    if (n == std::floor(n) && std::fabs(n) < 2147483648.0)
        r = pf::selectRows(m_conn, QStringLiteral("select first 1 genero from genero where codigo = ?"), {int(n)});
    if (!r.isEmpty())
        Label16->setText(r[0][0].toString());
    else
        Edit9->setText(QStringLiteral("0"));
}

// Shows the client's name, or reports an unknown code and returns the focus. Unlike the cost
// centre, the typed code stays in the field to be corrected.
void TFormNFSaida::Edit6Exit()
{
    const auto n = pf::parseInt(Edit6->text());
    QVector<QVector<QVariant>> r;
    if (n)
        r = pf::selectRows(m_conn, QStringLiteral("select first 1 nome from clientes where codigo = ?"), {*n});
    if (!r.isEmpty()) {
        Label4->setText(r[0][0].toString());
        return;
    }
    pf::dialogs::showMessage(QStringLiteral("        Cliente não Localizado          "));
    janela::focoEm(Edit6);
}

void TFormNFSaida::SpeedButton2Click()
{
    {
        TFormBusca search(this);
        pf::dialogs::showModal(search);
    }
    // The picked code replaces the field's text; its name appears once the focus leaves Edit6 and
    // Edit6Exit looks it up.
    Edit6->setText(CodigoSelecionado);
    janela::focoEm(Edit6);
}

// Books the whole list as one exit. The window is cleared after success alone, since a DbError
// returns before limpaAposProcessar.
void TFormNFSaida::BitBtn3Click()
{
    DadosNota nota;
    const double cc = janela::numeroOuZero(Edit9);
    // Here a fractional code is rounded, not refused: 3.7 becomes 4, and 2.5 becomes 2 under the
    // default ties-to-even mode. Magnitudes of 2147483648 and above become 0, as they would not
    // fit an int.
    nota.centroCusto = std::fabs(cc) < 2147483648.0 ? int(std::nearbyint(cc)) : 0;
    nota.cliente = janela::inteiroOuZero(Edit6);
    preencheNota(nota);
    try {
        ProcessaSaida(m_conn, nota);
    } catch (const pf::DbError& e) {
        // Nothing was written: the list, the fields and the order stay for another try.
        pf::dialogs::showError(e.text());
        return;
    }
    limpaAposProcessar();
}

// Fills the layout's labels from the fields as they stand, then previews it. Nothing is booked, so
// it can be used before processing, while the list is still there.
void TFormNFSaida::BitBtn5Click()
{
    TFormEntSaiqui2 layout(TabPedido, TabEmpresa);
    layout.QRLabelTitulo->setText(QStringLiteral("ORDEM DE SAIDA DE MERCADORIA"));
    layout.QRLabelQuant->setText(QStringLiteral("Saida"));
    layout.QRLabelCentro->setText(QStringLiteral("C CUSTO: ") + pf::trim(Edit9->text()) + QStringLiteral(" ") + Label16->text());
    layout.QRLabelData->setText(QStringLiteral("DATA:") + pf::formatShortDate(pf::clockToday()) + QStringLiteral(" Hora:")
                                + pf::clockNow().time().toString(QStringLiteral("HH:mm:ss")));
    layout.QRLabelObs->setText(Edit2->text() + QStringLiteral("  Doc:") + Edit7->text() + QStringLiteral(" Pedido:")
                               + Edit8->text());
    // The client is looked up again by its code and not copied from Label4, so the printed name
    // matches the code now in Edit6. If none is found, both client labels keep the layout's own
    // text.
    const auto n = pf::parseInt(Edit6->text());
    if (n) {
        const auto r = pf::selectRows(m_conn, QStringLiteral("select first 1 nome from clientes where codigo = ?"), {*n});
        if (!r.isEmpty()) {
            const QString nome = r[0][0].toString();
            layout.QRLabelCliente->setText(QStringLiteral("CLIENTE: ") + pf::trim(Edit6->text()) + QStringLiteral(" ") + nome);
            layout.QRLabelAssinatura2->setText(nome);
        }
    }
    layout.Preview(this);
}
