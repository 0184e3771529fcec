/*
 * Gathers the movements of one product in a period and shows them as a stock card. Printing runs
 * two statements built with the same filters: one sums what came before the period into an opening
 * balance, the other reads the rows of the period into the work table TabFicha. The layout then
 * takes the lines from TabFicha and the balance from the text of the hidden saldo label, so both
 * must be filled before it is created. TabProd serves the lookup of codes and names, and is reread
 * after the search window has been used.
 */
#include "reports/UnitFicMov2.h"

#include "core/Estado.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/data/Reader.h"
#include "platform/system/Formats.h"
#include "registers/UnitLcProd.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitFicQui.h"
#include "stock/UnitBiblioteca.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TFormFicMov2* FormFicMov2 = nullptr;

namespace {

const QString naoLocalizado = QStringLiteral("        Produto Nao Localizado          ");
const QString dicaPeriodo = QStringLiteral("Periodo para filtro de data");
const QString semFiltro = QStringLiteral("Deixar em branco para não selecionar");

// The narrowing lines of both statements.
QString filtros(bool fornecedor, bool cliente)
{
    // The supplier's condition stands before the client's, and valores in BitBtn2Click appends the
    // bound numbers in the same order. The supplier number is compared with the column pedido.
    return (fornecedor ? QStringLiteral(" and pedido = ?") : QString())
           + (cliente ? QStringLiteral(" and Cliente = ?") : QString());
}

// A supplier or client field: its whole number, or "0" written back.
int leFiltro(QLineEdit* campo)
{
    const std::optional<qint32> n = pf::parseInt(campo->text());
    if (!n)
        campo->setText(QStringLiteral("0"));
    // Zero stands for no narrowing: BitBtn2Click adds a filter for numbers above zero, so a
    // negative number does not narrow either.
    return n.value_or(0);
}

void focoEm(QWidget* w)
{
    pf::forms::focusAfterLeave(w);
}

} // namespace

TFormFicMov2::TFormFicMov2(QWidget* parent)
    : TJanelaSelecao(parent),
      TabProd(pf::Connection::logon(), this),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabFicha(this)
{
    FormFicMov2 = this;
    setObjectName(QStringLiteral("FormFicMov2"));
    setWindowTitle(QStringLiteral("Ficha de Movimento"));
    TabProd.setObjectName(QStringLiteral("TabProd"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabFicha.setObjectName(QStringLiteral("TabFicha"));
    criaFicha();

    auto* lay = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    Edit1 = campo("Edit1");
    Edit1->setMaxLength(14);
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    pf::forms::upperCase(Edit1);
    BitBtn1 = molde::criaBotao(this, QStringLiteral("BitBtn1"), QStringLiteral("&Localizar"), false);
    // A click on the button leaves the focus in Edit1, so the click itself does not set off the
    // exit check on a code typed halfway.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    Edit2 = campo("Edit2");
    Edit2->setToolTip(QStringLiteral("Nome do produto"));
    Edit3 = campo("Edit3");
    Edit4 = campo("Edit4");
    MaskEdit1 = molde::criaCampoData(this, QStringLiteral("MaskEdit1"));
    MaskEdit2 = molde::criaCampoData(this, QStringLiteral("MaskEdit2"));
    MaskEdit1->setToolTip(dicaPeriodo);
    MaskEdit2->setToolTip(dicaPeriodo);

    grade->addWidget(new QLabel(QStringLiteral("Codigo Produto"), this), 0, 0);
    grade->addWidget(Edit1, 0, 1);
    grade->addWidget(BitBtn1, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nome"), this), 1, 0);
    grade->addWidget(Edit2, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 2, 0);
    grade->addWidget(Edit3, 2, 1);
    grade->addWidget(new QLabel(semFiltro, this), 2, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), 3, 0);
    grade->addWidget(Edit4, 3, 1);
    grade->addWidget(new QLabel(semFiltro, this), 3, 2, 1, 2);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(MaskEdit1);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(MaskEdit2);
    periodo->addStretch();
    grade->addWidget(new QLabel(QStringLiteral("Periodo"), this), 4, 0);
    grade->addLayout(periodo, 4, 1, 1, 3);
    grade->setColumnStretch(3, 1);
    lay->addLayout(grade);

    saldo = new QLabel(this);
    saldo->setObjectName(QStringLiteral("saldo"));
    // The label is in no layout and stays hidden; its text is how the opening balance reaches
    // TFormFicQui.
    saldo->hide();

    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Sair"), false);
    pf::forms::setLeaveButton(this, BitBtn3);
    BitBtn3->setToolTip(QStringLiteral("Retorna ao menu Principal"));
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);

    // Enter: code, period start, period end, print; supplier and client are off the chain.
    molde::ordemDatas(this, {Edit1, MaskEdit1, MaskEdit2}, BitBtn2);
    pf::forms::onExit(Edit1, [this] { molde::protegido([this] { Edit1Exit(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { molde::protegido([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormFicMov2::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormFicMov2::BitBtn3Click);

    FormCreate();
}

TFormFicMov2::~TFormFicMov2()
{
    // Called from a destructor, the virtual FormClose is this class's own version, even for an
    // object of a derived class.
    FormClose();
    if (FormFicMov2 == this)
        FormFicMov2 = nullptr;
}

void TFormFicMov2::criaFicha()
{
    // The order of these fields is a contract: BitBtn2Click fills a line by position, from l[0]
    // for Codigo to l[10] for ID. A field added, removed or moved here needs the same change
    // there. The layout asks for them by name.
    TabFicha.addField(QStringLiteral("Codigo"), pf::FieldType::String, 14);
    TabFicha.addField(QStringLiteral("Data"), pf::FieldType::Date);
    TabFicha.addField(QStringLiteral("Historico"), pf::FieldType::String, 30);
    TabFicha.addField(QStringLiteral("entrada"), pf::FieldType::Float);
    TabFicha.addField(QStringLiteral("saida"), pf::FieldType::Float);
    TabFicha.addField(QStringLiteral("NFiscal"), pf::FieldType::String, 10);
    TabFicha.addField(QStringLiteral("CCusto"), pf::FieldType::Integer);
    TabFicha.addField(QStringLiteral("Fornec"), pf::FieldType::Integer);
    TabFicha.addField(QStringLiteral("Cliente"), pf::FieldType::Integer);
    TabFicha.addField(QStringLiteral("LOTE"), pf::FieldType::String, 9);
    TabFicha.addField(QStringLiteral("ID"), pf::FieldType::Integer);
    // sqlMovimentos has no order by, so the order of the card rests on this index. The running
    // stock is added up line by line and would show other figures in another order.
    TabFicha.setIndice({QStringLiteral("ID")});
}

void TFormFicMov2::carregaProdutos()
{
    // Called at the start, after the search window and when the list is found closed; closing
    // first lets the same query be set up and read again.
    TabProd.close();
    TabProd.setSql(QStringLiteral("Select CODIGO, NOME from PRODUTOS order by CODIGO"));
    // In the program's own order of codes too: a code is then found by halving the list, not
    // by a walk over every product.
    TabProd.setSortFields({QStringLiteral("CODIGO")});
    TabProd.open();
}

void TFormFicMov2::FormCreate()
{
    // Both tables open in one guarded block: if the products fail, the exception skips the opening
    // of TabEmpresa as well.
    molde::protegido([this] {
        carregaProdutos();
        TabEmpresa.open();
    });
}

void TFormFicMov2::Edit1Exit()
{
    const QString codigo = NormalizaCodigo(Edit1->text(), false);
    // The normalized code is written back because BitBtn2Click reads the field again and binds its
    // text as it stands.
    Edit1->setText(codigo);
    molde::dicaImprimir(BitBtn2);
    if (codigo.isEmpty())
        return;
    // Makes up for an opening that failed in FormCreate; otherwise the list loaded there is used.
    if (!TabProd.isActive())
        carregaProdutos();
    // A successful locate leaves the table on the found row, which is where the name is then read.
    // A miss sends the user back to the code field.
    if (TabProd.locate(QStringLiteral("CODIGO"), codigo)) {
        Edit2->setText(TabProd.fieldByName(QStringLiteral("NOME")).asString());
    } else {
        pf::dialogs::showMessage(naoLocalizado);
        focoEm(Edit1);
    }
}

void TFormFicMov2::BitBtn1Click()
{
    {
        // The picker lives in its own block, so it is destroyed before the products are reread.
        // The choice comes back through CodigoSelecionado.
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    carregaProdutos();
    if (TabProd.locate(QStringLiteral("CODIGO"), CodigoSelecionado)) {
        Edit1->setText(TabProd.fieldByName(QStringLiteral("CODIGO")).asString());
        Edit2->setText(TabProd.fieldByName(QStringLiteral("NOME")).asString());
    }
    // The focus goes on to the period whether or not the chosen code was found.
    focoEm(MaskEdit1);
}

QString TFormFicMov2::sqlSaldo(bool fornecedor, bool cliente)
{
    // data + 0 keeps the optimizer on the product's own rows (CODIGO index).
    return QStringLiteral("select sum(entrada) as tent, sum(saida) as tsai from estfic where codigo = ?"
                          " and ( data + 0 between cast(? as date) and cast(? as date))")
           + filtros(fornecedor, cliente);
}

QString TFormFicMov2::sqlMovimentos(bool fornecedor, bool cliente)
{
    // Two columns change their name on the way to the card: PEDIDO fills the field Fornec and
    // SDATA fills LOTE. Both ends of the period are included, while sqlSaldo is given the day
    // before as its end. For a period from 10 March, the balance runs through 9 March and the
    // lines begin on the 10th, so no row counts twice or falls between.
    return QStringLiteral("select ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, NFISCAL, CCUSTO, PEDIDO, CLIENTE, SDATA "
                          "from estfic where codigo = ? and ( data + 0 between cast(? as date) and cast(? as date))")
           + filtros(fornecedor, cliente);
}

void TFormFicMov2::BitBtn2Click()
{
    molde::protegido([this] {
        TabFicha.recria();
        const int fornecedor = leFiltro(Edit3);
        const int cliente = leFiltro(Edit4);
        QDate inicio, fim;
        // Caught here and not left to the guard around the whole run, so that the focus can go
        // back to the first date. The return leaves just the lambda; the last line of the method
        // still runs.
        try {
            inicio = molde::leData(MaskEdit1);
            fim = molde::leData(MaskEdit2);
        } catch (const pf::EConvertError& e) {
            pf::dialogs::showMessage(QStringLiteral("Erro em uma das datas") + e.text());
            focoEm(MaskEdit1);
            return;
        }
        const QString codigo = Edit1->text();
        // Gives the values in the order of the question marks, for both statements. The tests for
        // above zero must match the flags passed to sqlSaldo and sqlMovimentos, or the counts
        // differ: supplier 12 without a client makes four marks and four values.
        auto valores = [&](const QDate& de, const QDate& ate) {
            QVariantList v{codigo, de, ate};
            if (fornecedor > 0)
                v << fornecedor;
            if (cliente > 0)
                v << cliente;
            return v;
        };
        pf::Connection& conn = pf::Connection::logon();

        // Opening balance: the rows from 1 January 1980 to the day before the period.
        const auto s = pf::selectRows(conn, sqlSaldo(fornecedor > 0, cliente > 0),
                                      valores(QDate(1980, 1, 1), inicio.addDays(-1)));
        // Entries less exits: 100 in and 30 out before the period open the card with 70.
        const double anterior = s.isEmpty() ? 0.0 : molde::numero(s[0].value(0)) - molde::numero(s[0].value(1));
        // The balance travels as text and saldoInicial parses it back, so the format written here
        // must be one that pf::parseNumber reads.
        saldo->setText(pf::floatToStr(anterior));

        // The period's rows, each made its card line as it is read; then in the order they were
        // recorded (ID).
        QVector<QVector<QVariant>> linhas;
        // A position of -1 means that the column was not found; em then gives a null value in its
        // place.
        int cId = -1, cCodigo = -1, cData = -1, cHist = -1, cEnt = -1, cSai = -1, cNf = -1, cCc = -1, cPed = -1,
            cCli = -1, cLote = -1;
        const int campos = TabFicha.fieldCount();
        const QVector<pf::Param> params = [&] {
            QVector<pf::Param> p;
            for (const QVariant& v : valores(inicio, fim))
                p.append(pf::Param{QString(), v});
            return p;
        }();
        // The first callback finds where the columns are, the second turns a row into a line by
        // those positions.
        pf::selectEach(
            conn, sqlMovimentos(fornecedor > 0, cliente > 0), params,
            [&](const QSqlRecord& rec) {
                auto col = [&rec](const char* n) { return rec.indexOf(QLatin1String(n)); };
                cId = col("ID"), cCodigo = col("CODIGO"), cData = col("DATA"), cHist = col("HISTORICO"),
                cEnt = col("ENTRADA"), cSai = col("SAIDA"), cNf = col("NFISCAL"), cCc = col("CCUSTO"),
                cPed = col("PEDIDO"), cCli = col("CLIENTE"), cLote = col("SDATA");
            },
            [&](QVector<QVariant>& m) {
                // Each value taken over from the row; an int or a double as the reader made it.
                auto em = [&m](int c) -> QVariant { return c >= 0 && c < m.size() ? std::move(m[c]) : QVariant(); };
                // A null whole number becomes 0, whereas a null quantity stays null in numero
                // below.
                auto inteiro = [](QVariant&& v) -> QVariant {
                    if (v.isNull())
                        return 0;
                    return v.typeId() == QMetaType::Int ? std::move(v) : QVariant(v.toInt());
                };
                auto numero = [](QVariant&& v) -> QVariant {
                    if (v.isNull())
                        return QVariant();
                    return v.typeId() == QMetaType::Double ? std::move(v) : QVariant(v.toDouble());
                };
                // One slot for each field of TabFicha, filled in the order of criaFicha. em moves
                // the value out of the row, so a column can be taken just once per line.
                QVector<QVariant> l(campos);
                l[0] = em(cCodigo);
                l[1] = em(cData);
                l[2] = em(cHist);
                l[3] = numero(em(cEnt));
                l[4] = numero(em(cSai));
                const QVariant nf = em(cNf);
                // The invoice field is text: a null number leaves it blank, where a plain
                // conversion would give "0".
                l[5] = nf.isNull() ? QString() : QString::number(nf.toInt());
                l[6] = inteiro(em(cCc));
                l[7] = inteiro(em(cPed));
                l[8] = inteiro(em(cCli));
                l[9] = em(cLote);
                l[10] = inteiro(em(cId));
                linhas.append(std::move(l));
            });
        TabFicha.carrega(std::move(linhas));

        // The product line reads the name of the code's row; an unknown code prints no name.
        const bool achado = TabProd.isActive() && TabProd.locate(QStringLiteral("CODIGO"), codigo);
        // Created once the lines and the balance are in place, because its constructor already
        // reads the saldo label. It keeps a reference to this window and is destroyed at the end
        // of the lambda.
        TFormFicQui layout(*this);
        FormFicQui = &layout;
        layout.QRLabelProduto->setText(QStringLiteral("PRODUTO  : ")
                                       + (achado ? TabProd.fieldByName(QStringLiteral("NOME")).asString() : QString()));
        layout.QRLabelPeriodo->setText(QStringLiteral("Periodo de ") + molde::textoData(MaskEdit1)
                                       + QStringLiteral(" a ") + molde::textoData(MaskEdit2));
        layout.Preview(this);
        FormFicQui = nullptr;
    });
    // Also reached when the run ended early, on a bad date for instance. The layout no longer
    // exists here, so the global pointer must not be left on it.
    FormFicQui = nullptr;
}

void TFormFicMov2::BitBtn3Click()
{
    close();
}

void TFormFicMov2::FormClose()
{
    TabProd.close();
    TabEmpresa.close();
    TabFicha.close();
}
