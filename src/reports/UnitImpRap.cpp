/*
 * Prints a quick stock position: the balance of each product and batch up to a chosen date,
 * narrowed by group and by the sign of the balance. BitBtn1Click drives the run and geraLinhas
 * does the reading, with one statement for the sums of the movements and one for the products. The
 * two are joined in memory by product code, and the lines go into the work table rela before the
 * layout is built over this window. The sign is tested while the sums are read, the group at the
 * join, where the product's class is known.
 */
#include "reports/UnitImpRap.h"

#include "platform/forms/Kit.h"
#include "stock/UnitBiblioteca.h"
#include "stock/UnitEstoque.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "reports/UnitRapQui.h"
#include "platform/data/Reader.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormImpRap* FormImpRap = nullptr;

namespace {

// These values are the positions of the items in RadioGroup4, whose index is compared with them
// directly; the list and the enum must change together.
enum Sinal { SinalTodos = 0, SinalPositivo = 1, SinalNegativo = 2 };

} // namespace

TFormImpRap::TFormImpRap(QWidget* parent)
    : TJanelaSelecao(parent),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      QProd(pf::Connection::logon(), this),
      rela(this)
{
    FormImpRap = this;
    setObjectName(QStringLiteral("FormImpRap"));
    setWindowTitle(QStringLiteral(".: Estoque  - Impressão Rapida :."));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    QProd.setObjectName(QStringLiteral("QProd"));
    rela.setObjectName(QStringLiteral("rela"));
    criaRela();

    auto* lay = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    auto* rotGrupo = new QLabel(QStringLiteral("Grupo / Família"), this);
    ComboBox1 = molde::criaListaGrupos(this);
    auto* rotData = new QLabel(QStringLiteral("Data"), this);
    MaskEdit2 = molde::criaCampoData(this, QStringLiteral("MaskEdit2"));
    grade->addWidget(rotGrupo, 0, 0);
    grade->addWidget(ComboBox1, 0, 1, 1, 3);
    grade->addWidget(rotData, 1, 0);
    grade->addWidget(MaskEdit2, 1, 1);
    grade->setColumnStretch(3, 1);
    lay->addLayout(grade);

    auto* opcoes = new QHBoxLayout;
    RadioGroup1 = molde::criaOpcaoSaida(this);
    RadioGroup3 = molde::criaBaseValor(this, molde::BaseVenda);
    RadioGroup4 = new TRadioGroup(QStringLiteral("RadioGroup4"), QStringLiteral("Estoque"),
                                  {QStringLiteral("Todos"), QStringLiteral("Positivo"), QStringLiteral("Negativo")}, this);
    RadioGroup4->setItemIndex(SinalTodos);
    opcoes->addWidget(RadioGroup1);
    opcoes->addWidget(RadioGroup3);
    opcoes->addWidget(RadioGroup4);
    lay->addLayout(opcoes);

    QGroupBox* caixa = nullptr;
    // The call also hands back a group box through the pointer, and it is the box that goes into
    // the window's layout.
    ProgressBar1 = molde::criaProgresso(this, &caixa);
    lay->addWidget(caixa);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_FileDialogDetailedView), QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn3 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("&Retorna"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);

    molde::ordemDatas(this, {MaskEdit2}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormImpRap::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormImpRap::BitBtn3Click);

    FormCreate();
}

TFormImpRap::~TFormImpRap()
{
    FormClose();
    if (FormImpRap == this)
        FormImpRap = nullptr;
}

void TFormImpRap::criaRela()
{
    // linhasDaPosicao finds these fields by name, so their order may change but their names may
    // not. The 14 places of CODIGO are also the length to which it cuts the code.
    rela.addField(QStringLiteral("CODIGO"), pf::FieldType::String, 14);
    rela.addField(QStringLiteral("REFERENCIA"), pf::FieldType::String, 14);
    rela.addField(QStringLiteral("NOME"), pf::FieldType::String, 40);
    rela.addField(QStringLiteral("COR"), pf::FieldType::String, 15);
    rela.addField(QStringLiteral("NUMERO"), pf::FieldType::String, 5);
    rela.addField(QStringLiteral("ESTOQUE"), pf::FieldType::Float);
    rela.addField(QStringLiteral("CUSTO"), pf::FieldType::Float);
    rela.addField(QStringLiteral("CLASSE"), pf::FieldType::String, 10);
    rela.addField(QStringLiteral("ICMS"), pf::FieldType::String, 4);
    rela.addField(QStringLiteral("NCM"), pf::FieldType::String, 8);
    rela.addField(QStringLiteral("UNIDADE"), pf::FieldType::String, 3);
    rela.addField(QStringLiteral("LOTE"), pf::FieldType::String, 9);
    // The lines are loaded in the order of the sums, which is by code; this index is on the class,
    // the column the group filter compares.
    rela.setIndice({QStringLiteral("CLASSE")});
}

void TFormImpRap::FormCreate()
{
    MaskEdit2->setText(pf::formatShortDate(pf::clockToday()));
    // A database error skips what is left of the block, so the tables not yet reached stay closed.
    // The window still comes up, after the message.
    try {
        TabTipos.open();
        // Needs TabTipos open, since the list of groups is filled from it.
        molde::preencheGrupos(ComboBox1, TabTipos);
        RadioGroup3->setItemIndex(molde::BaseVenda);
        RadioGroup1->setItemIndex(molde::SaidaVideo);
        TabEmpresa.open();
        // Only the columns the report reads (the table holds a blob); NCM where the column exists.
        const bool ncm = pf::Connection::logon().hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM"));
        // The inserted text brings its own comma, so the column list is valid both ways:
        // "IMPFISCAL, NCM, UNIDADE" or "IMPFISCAL, UNIDADE".
        QProd.setSql(QStringLiteral("Select CODIGO, REFERENCIA, NOME, COR, CLASSE, IMPFISCAL, %1UNIDADE, CUSTO, VALOR, "
                                    "MEDIO from PRODUTOS order by CODIGO")
                         .arg(ncm ? QStringLiteral("NCM, ") : QString()));
        QProd.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

// Sums per product and batch from the start to the end date, in code and batch order (the
// order of the grouping's sort). The grouping runs over a sort of the table's natural order
// (data + 0 keeps the date index out; grouping by CODIGO through its index reads the table in
// code order, several times slower).
QString TFormImpRap::sqlSomas()
{
    // A product with three batches gives three rows. Grouping is by batch too, so the rows of a
    // group share one Sdata and max just returns it. Both dates are included in the range.
    return QStringLiteral(
        "Select codigo,sum(entrada) as tent, sum(saida) as tsai, max(Sdata) as lote  from estfic "
        "where ( data + 0 between cast(? as date) and cast(? as date)) group by codigo,sdata order by codigo");
}

namespace {

// What a line takes from its product.
struct ProdutoDaPosicao {
    QString referencia, nome, cor, classe, icms, ncm, unidade;
    double valor = 0;
};

// The products by their code (the first row of a code that two products share).
class ProdutosDaPosicao : public pf::RowHook {
public:
    void columns(const QSqlRecord& rec) override
    {
        // The record gives -1 for a name it does not have, as with NCM when the statement leaves
        // it out, so textoLido has to accept such a position.
        auto p = [&](const char* n) { return rec.indexOf(QLatin1String(n)); };
        // The price is taken as the last column because its name changes with the chosen base. In
        // sqlProdutos it must therefore stay at the end of the list.
        pCodigo = p("CODIGO"), pRef = p("REFERENCIA"), pNome = p("NOME"), pCor = p("COR"), pClasse = p("CLASSE"),
        pIcms = p("IMPFISCAL"), pNcm = p("NCM"), pUnid = p("UNIDADE"), pValor = rec.count() - 1;
    }
    void row(QVector<QVariant>& v) override
    {
        porCodigo.poe(molde::textoLido(v, pCodigo),
                      ProdutoDaPosicao{molde::textoLido(v, pRef), molde::textoLido(v, pNome), molde::textoLido(v, pCor),
                                       molde::textoLido(v, pClasse), molde::textoLido(v, pIcms),
                                       molde::textoLido(v, pNcm), molde::textoLido(v, pUnid),
                                       molde::numero(v.value(pValor))});
    }
    molde::PorCodigo<ProdutoDaPosicao> porCodigo;

private:
    int pCodigo = -1, pRef = -1, pNome = -1, pCor = -1, pClasse = -1, pIcms = -1, pNcm = -1, pUnid = -1, pValor = -1;
};

// A product and batch's balance, of the sign asked for, as its line takes it.
struct SomaDaPosicao {
    QString codigo, lote;
    double estoque = 0;
};

// The sums as the reader hands them over, in code and batch order: the balances of the sign
// asked for, kept until the products are read.
class SomasDaPosicao : public pf::RowHook {
public:
    explicit SomasDaPosicao(int sinal) : m_sinal(sinal) {}
    void columns(const QSqlRecord& rec) override
    {
        fCodigo = rec.indexOf(QStringLiteral("CODIGO")), fEnt = rec.indexOf(QStringLiteral("TENT")),
        fSai = rec.indexOf(QStringLiteral("TSAI")), fLote = rec.indexOf(QStringLiteral("LOTE"));
    }
    void row(QVector<QVariant>& f) override
    {
        // Counted before the test of the sign, so this is the number of rows read and not of
        // balances kept.
        ++lidas;
        const double estoque = molde::numero(f.value(fEnt)) - molde::numero(f.value(fSai));
        if ((m_sinal == SinalPositivo && estoque <= 0) || (m_sinal == SinalNegativo && estoque >= 0))
            return;
        somas.append(SomaDaPosicao{molde::textoLido(f, fCodigo), molde::textoLido(f, fLote), estoque});
    }

    QVector<SomaDaPosicao> somas;
    int lidas = 0;

private:
    const int m_sinal;
    int fCodigo = -1, fEnt = -1, fSai = -1, fLote = -1;
};

// The lines of the sums, in their order and the work table's field order. A movement whose
// product is gone makes no line.
QVector<QVector<QVariant>> linhasDaPosicao(const TTabelaTrabalho& rela, const QVector<SomaDaPosicao>& somas,
                                           molde::PorCodigo<ProdutoDaPosicao>& produtos, const QString& grupo)
{
    // The positions are looked up once, ahead of the loop, and not again for each line.
    auto col = [&](const char* nome) { return rela.indexOf(QLatin1String(nome)); };
    const int rCodigo = col("CODIGO"), rRef = col("REFERENCIA"), rNome = col("NOME"), rCor = col("COR"),
              rEstoque = col("ESTOQUE"), rCusto = col("CUSTO"), rClasse = col("CLASSE"), rIcms = col("ICMS"),
              rNcm = col("NCM"), rUnid = col("UNIDADE"), rLote = col("LOTE");
    const bool todos = molde::todosOsGrupos(grupo);
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(somas.size());
    for (const SomaDaPosicao& s : somas) {
        // The result is null when no product has the code, for example after the product was
        // deleted.
        const auto* achado = produtos.acha(s.codigo);
        if (!achado)
            continue;
        const ProdutoDaPosicao& p = achado->dados;
        // The movements carry no class in their sums, so the group can be tested only here,
        // against the class the product has now.
        if (!todos && p.classe != grupo)
            continue;
        // The empty line has the shape of the work table, which makes the positions found above
        // valid indexes into it.
        QVector<QVariant> l = rela.linhaVazia();
        // Cut first and trimmed afterwards, so that a blank left at the end by the cut goes too.
        l[rCodigo] = pf::trim(achado->codigo.left(14));   // the code as its 14 places hold it
        l[rRef] = p.referencia;
        l[rNome] = p.nome;
        l[rCor] = p.cor;
        l[rEstoque] = s.estoque;
        // The field CUSTO holds whichever value was chosen in RadioGroup3, not necessarily the
        // cost; BitBtn1Click sets the column's caption to match.
        l[rCusto] = p.valor;
        l[rClasse] = p.classe;
        l[rIcms] = p.icms;
        l[rNcm] = p.ncm;
        l[rUnid] = p.unidade;
        l[rLote] = s.lote;
        linhas.append(std::move(l));
    }
    return linhas;
}

} // namespace

// Lets Qt's containers move these elements as raw bytes when they grow. That holds for members
// such as QString, double and other relocatable types; a member that points into its own object
// would break it.
Q_DECLARE_TYPEINFO(ProdutoDaPosicao, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SomaDaPosicao, Q_RELOCATABLE_TYPE);

QString TFormImpRap::sqlProdutos(bool ncm, int base)
{
    // The value column comes last because ProdutosDaPosicao takes it by that position. No order is
    // asked for, since the products are looked up by code.
    return QStringLiteral("Select CODIGO, REFERENCIA, NOME, COR, CLASSE, IMPFISCAL, %1UNIDADE, %2 from PRODUTOS")
        .arg(ncm ? QStringLiteral("NCM, ") : QString(), molde::colunaBaseValor(base));
}

void TFormImpRap::geraLinhas(const QDate& ate)
{
    pf::Connection& conn = pf::Connection::logon();
    // Two statements per run, each read once: the sums, then the product columns the lines
    // print. The lines are joined after both, in the sums' order.
    SomasDaPosicao somas(RadioGroup4->itemIndex());
    ProdutosDaPosicao produtos;
    // The number of rows is not known until the reader is done, so the bar cannot count during the
    // two statements.
    molde::progressoOcupado(ProgressBar1);
    try {
        // The balance starts at a fixed date: a movement of 31 December 2000 is not in it, one of
        // 1 January 2001 is.
        pf::selectEach(conn, sqlSomas(), {pf::Param{QString(), QDate(2001, 1, 1)}, pf::Param{QString(), ate}}, somas);
        pf::selectEach(conn,
                       sqlProdutos(conn.hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM")),
                                   RadioGroup3->itemIndex()),
                       {}, produtos);
    } catch (...) {
        // Puts the bar back in its counting state whatever the error was, then passes the error on
        // to BitBtn1Click.
        molde::progressoContando(ProgressBar1);
        throw;
    }
    molde::progressoContando(ProgressBar1);
    // The same number twice stands for a finished count; when there are no movements this passes 0
    // of 0.
    molde::avancaProgresso(ProgressBar1, somas.lidas, somas.lidas);
    // The hooks still own the sums and the products here, so the join needs no further statement.
    QVector<QVector<QVariant>> linhas = linhasDaPosicao(rela, somas.somas, produtos.porCodigo, molde::grupoEscolhido(ComboBox1));
    rela.carrega(std::move(linhas));
}

void TFormImpRap::BitBtn1Click()
{
    try {
        // Placed ahead of the reading because the sums group by batch, on this same connection.
        CorrigeLotesVazios(pf::Connection::logon());
        rela.recria();
        // The date is converted before any sum is read; a bad one stops the run here.
        const QDate ate = molde::leData(MaskEdit2);
        geraLinhas(ate);

        // Built after the lines are loaded. It is a local object, so the global pointer is valid
        // just until the end of this block and is cleared on the way out.
        TFormRapQui layout(*this);
        FormRapQui = &layout;
        layout.QRLabelData->setText(molde::textoData(MaskEdit2));
        // In the order of the items in RadioGroup3: 0 gives CUSTO, 1 VENDA and 2 Medio. With an
        // index outside that range the layout keeps its own caption.
        static const QString legendas[] = {QStringLiteral("CUSTO"), QStringLiteral("VENDA"), QStringLiteral("Medio")};
        const int base = RadioGroup3->itemIndex();
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
        FormRapQui = nullptr;
    } catch (const pf::EConvertError& e) {
        // By now the layout has been destroyed by the exception, so the pointer is cleared before
        // the message is shown. The handler for database errors does the same.
        FormRapQui = nullptr;
        pf::dialogs::showError(e.text());
    } catch (const pf::DbError& e) {
        FormRapQui = nullptr;
        pf::dialogs::showError(e.text());
    }
}

void TFormImpRap::BitBtn3Click()
{
    close();
}

void TFormImpRap::FormClose()
{
    TabTipos.close();
    TabEmpresa.close();
    QProd.close();
}
