/*
 * Produces the monthly balance: for each product with movements, the balance before a period, the
 * entries and exits within it and a unit value. The print button checks the dates, has geraLinhas
 * fill the work table rela and then runs a TFormBal layout over it. Products are read once into
 * memory and joined there by code to two grouped sums of the movements, one up to the day before
 * the period and one for the period itself. Two row hooks take the query results as they are read,
 * so no full result set is held for the sums. The layout lives only for the length of one run,
 * while the window stays open for the next.
 */
#include "reports/UnitBalMen.h"

#include "platform/data/Reader.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitBal.h"
#include "stock/SomasEstoque.h"
#include "stock/UnitBiblioteca.h"
#include "stock/UnitEstoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormBalMen* FormBalMen = nullptr;

TFormBalMen::TFormBalMen(QWidget* parent)
    : TJanelaSelecao(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      rela(this)
{
    FormBalMen = this;
    setObjectName(QStringLiteral("FormBalMen"));
    setWindowTitle(QStringLiteral("Balancete Mensal"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    TabTipos.setOrderBy(QStringLiteral("CODIGO"));
    rela.setObjectName(QStringLiteral("rela"));
    // Name and size of each column of rela; a size of -1 marks a number, which is created as Float
    // with size 0.
    const std::pair<const char*, int> campos[] = {{"CODIGO", 14}, {"NOME", 40},    {"CLASSE", 10}, {"ANTERIOR", -1},
                                                  {"ENTRADA", -1}, {"SAIDA", -1},  {"CUSTO", -1},  {"UNIDADE", 2},
                                                  {"FORNE", 10},   {"ICMS", 4},    {"NCM", 8}};
    for (const auto& [nome, tam] : campos)
        rela.addField(QLatin1String(nome), tam < 0 ? pf::FieldType::Float : pf::FieldType::String, qMax(tam, 0));
    // The rows are loaded in the order of the sums; this index is what brings the products of one
    // class together for the grouping.
    rela.setIndice({QStringLiteral("CLASSE")});

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Esse relatório pode demorar um pouco a sua emissão"), this));
    auto* grade = new QGridLayout;
    MaskEdit1 = molde::criaCampoData(this, QStringLiteral("MaskEdit1"));
    MaskEdit2 = molde::criaCampoData(this, QStringLiteral("MaskEdit2"));
    molde::dicaPeriodo(MaskEdit1);
    molde::dicaPeriodo(MaskEdit2);
    ComboBox1 = molde::criaListaGrupos(this);
    grade->addWidget(new QLabel(QStringLiteral("Periodo"), this), 0, 0);
    grade->addWidget(MaskEdit1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("a "), this), 0, 2);
    grade->addWidget(MaskEdit2, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Grupo / Família"), this), 1, 0);
    grade->addWidget(ComboBox1, 1, 1, 1, 4);
    grade->setColumnStretch(4, 1);
    lay->addLayout(grade);
    auto* opcoes = new QHBoxLayout;
    RadioGroup1 = molde::criaOpcaoSaida(this, QStringLiteral("RadioGroup1"), QStringLiteral("Opção"));
    RadioGroup3 = new TRadioGroup(QStringLiteral("RadioGroup3"), QStringLiteral("RadioGroup3"),
                                  {QStringLiteral("Todos"), QStringLiteral("Positivo")}, this);
    RadioGroup4 = molde::criaBaseValor(this, molde::BaseCusto, QStringLiteral("RadioGroup4"));
    opcoes->addWidget(RadioGroup1);
    opcoes->addWidget(RadioGroup3);
    opcoes->addWidget(RadioGroup4);
    lay->addLayout(opcoes);
    QGroupBox* caixa = nullptr;
    ProgressBar1 = molde::criaProgresso(this, &caixa);
    lay->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);
    molde::ordemDatas(this, {MaskEdit1, MaskEdit2}, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBalMen::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBalMen::BitBtn3Click);

    // Has to come last: it sets the radio groups and fills the list, which must exist by then.
    FormCreate();
}

TFormBalMen::~TFormBalMen()
{
    // Called from a destructor, so it is this class's version that runs, even if a derived class
    // overrides it.
    FormClose();
    if (FormBalMen == this)
        FormBalMen = nullptr;
}

void TFormBalMen::FormCreate()
{
    molde::dicaImprimir(BitBtn2);
    RadioGroup1->setItemIndex(molde::SaidaVideo);
    RadioGroup3->setItemIndex(SinalPositivo);
    molde::protegido([this] {
        TabTipos.open();
        // The list is filled from TabTipos, which therefore has to be open first.
        molde::preencheGrupos(ComboBox1, TabTipos, molde::VarianteGrupos::Balancete);
        TabEmpresa.open();
    });
}

namespace {

// What a line takes from its product.
struct ProdutoDoBalancete {
    // A QVariant, not a QString, so that a product without a name (null) can be told from one
    // whose name is empty; geraLinhas leaves out the first kind.
    QVariant nome;
    QString classe, icms, ncm, unidade, forne;
    double custo = 0;
};

// The products by their code (the first row of a repeated code), each as its line takes it.
class ProdutosDoBalancete : public pf::RowHook {
public:
    explicit ProdutosDoBalancete(int base) : m_base(base) {}
    void columns(const QSqlRecord& rec) override
    {
        // Finds each column's place once, before the rows. A column the query did not select gets
        // -1, as NCM does where the table lacks it and VALOR does unless the sale basis was asked
        // for.
        auto p = [&](const char* n) { return rec.indexOf(QLatin1String(n)); };
        pCodigo = p("CODIGO"), pNome = p("NOME"), pClasse = p("CLASSE"), pIcms = p("IMPFISCAL"), pNcm = p("NCM"),
        pUnid = p("UNIDADE"), pForn = p("FORNECEDOR"), pCusto = p("CUSTO"), pValor = p("VALOR"), pMedio = p("MEDIO");
    }
    void row(QVector<QVariant>& v) override
    {
        // Copies one product row and settles its unit value for the basis, so that the later
        // passes need not know which basis was chosen.
        ProdutoDoBalancete d;
        if (pNome >= 0 && !v[pNome].isNull())
            d.nome = molde::textoLido(v, pNome);
        d.classe = molde::textoLido(v, pClasse);
        d.icms = molde::textoLido(v, pIcms);
        d.ncm = molde::textoLido(v, pNcm);
        d.unidade = molde::textoLido(v, pUnid);
        d.forne = molde::textoLido(v, pForn);
        // With the sale basis CUSTO is not in the query; value() then yields an empty variant
        // instead of reading out of range, and the next step replaces the figure.
        d.custo = molde::numero(v.value(pCusto));
        if (m_base == molde::BaseVenda)
            d.custo = molde::numero(v.value(pValor));
        else if (m_base == molde::BaseMedio && molde::numero(v.value(pMedio)) != 0)
            d.custo = molde::numero(v.value(pMedio));
        porCodigo.poe(molde::textoLido(v, pCodigo), std::move(d));
    }
    molde::PorCodigo<ProdutoDoBalancete> porCodigo;

private:
    const int m_base;
    int pCodigo = -1, pNome = -1, pClasse = -1, pIcms = -1, pNcm = -1, pUnid = -1, pForn = -1, pCusto = -1, pValor = -1,
        pMedio = -1;
};

// Each row of a grouped pass (code, entries, exits) handed to a function as it is read.
class SomasLidas : public pf::RowHook {
public:
    explicit SomasLidas(std::function<void(const QString&, const QVariant&, const QVariant&)> cada)
        : m_cada(std::move(cada)) {}
    void columns(const QSqlRecord&) override {}
    void row(QVector<QVariant>& v) override
    {
        // Counts every row read, including those the function then passes over; the progress bar
        // is given this number.
        ++lidas;
        // Cut to 14 characters, the size of CODIGO in rela, and then trimmed, so that padding does
        // not hinder the match with the product's code. The columns are taken by position: code,
        // entries, exits.
        m_cada(pf::trim(v.value(0).toString().left(14)), v.value(1), v.value(2));   // the code in its 14 places
    }
    int lidas = 0;

private:
    std::function<void(const QString&, const QVariant&, const QVariant&)> m_cada;
};

} // namespace

Q_DECLARE_TYPEINFO(ProdutoDoBalancete, Q_RELOCATABLE_TYPE);

// Selects only the value columns that the basis needs. The average also brings CUSTO, which
// ProdutosDoBalancete falls back on when MEDIO is 0. A basis outside the known ones reads CUSTO,
// and the hook treats it the same way, so the two must be changed together.
QString TFormBalMen::sqlProdutos(bool ncm, int base)
{
    const QString valores = base == molde::BaseVenda   ? QStringLiteral("VALOR")
                            : base == molde::BaseMedio ? QStringLiteral("CUSTO, MEDIO")
                                                       : QStringLiteral("CUSTO");
    return QStringLiteral("Select CODIGO, NOME, CLASSE, IMPFISCAL, %1UNIDADE, FORNECEDOR, %2 from PRODUTOS")
        .arg(ncm ? QStringLiteral("NCM, ") : QString(), valores);
}

// Builds the lines in memory and loads them into rela at the end. The first pass makes a line for
// each product moved before the period; the second completes those lines or adds new ones; a last
// loop drops the lines not wanted. The passes cannot be swapped, since the second looks up what
// the first has left in linhaAntes.
void TFormBalMen::geraLinhas(const QDate& inicio, const QDate& fim)
{
    pf::Connection& conn = pf::Connection::logon();
    // The products once per run, read into what the lines take.
    const int base = RadioGroup4->itemIndex();
    // The same base goes to the hook and to the query, because the hook expects the columns which
    // that basis selects.
    ProdutosDoBalancete produtos(base);
    pf::selectEach(conn, sqlProdutos(conn.hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM")), base), {},
                   produtos);
    // The group as a whole number; 0 (or no number) is every group.
    const int grupo = pf::parseInt(molde::grupoEscolhido(ComboBox1)).value_or(0);
    // Column positions are looked up once here, not by name for every row.
    auto r = [this](const char* n) { return rela.indexOf(QLatin1String(n)); };
    const int rAnt = r("ANTERIOR"), rEnt = r("ENTRADA"), rSai = r("SAIDA");
    const int rCodigo = r("CODIGO"), rNome = r("NOME"), rClasse = r("CLASSE"), rIcms = r("ICMS"), rNcm = r("NCM"),
              rUnid = r("UNIDADE"), rForne = r("FORNE"), rCusto = r("CUSTO");

    QVector<QVector<QVariant>> linhas;
    // The line of each code: those of the first pass in its order, those a product first moved
    // in the period adds apart.
    molde::PorCodigo<int> linhaAntes;
    QHash<QString, int> linhaNova;
    // A product of the sums, or none: not a product, a product without a name (its line is not
    // shown), or outside the chosen group (a class that is not a number is outside every group).
    auto produto = [&](const QString& codigo) -> const ProdutoDoBalancete* {
        const auto* achado = produtos.porCodigo.acha(codigo);
        if (!achado || achado->dados.nome.isNull())
            return nullptr;
        if (grupo == 0)
            return &achado->dados;
        // The class is compared as a number, so leading zeros do not matter: "000012" and "12" are
        // the same group.
        const std::optional<qint32> classe = pf::parseInt(achado->dados.classe);
        return classe && *classe == grupo ? &achado->dados : nullptr;
    };
    // Appends a line with the product's data and returns its index. An index stays valid as linhas
    // grows, whereas a reference to the line could be left hanging when the vector reallocates.
    auto novaLinha = [&](const QString& codigo, const ProdutoDoBalancete& p) {
        QVector<QVariant> l = rela.linhaVazia();
        l[rCodigo] = codigo;
        l[rNome] = p.nome;
        l[rClasse] = p.classe;
        l[rIcms] = p.icms;
        l[rNcm] = p.ncm;
        l[rUnid] = p.unidade;
        l[rForne] = p.forne;
        l[rCusto] = p.custo;
        linhas.append(std::move(l));
        return int(linhas.size()) - 1;
    };

    ProgressBar1->setValue(0);
    // First pass: the balance before the period (nearly every row: a sort of the natural order).
    SomasLidas antes([&](const QString& codigo, const QVariant& tent, const QVariant& tsai) {
        if (const ProdutoDoBalancete* p = produto(codigo)) {
            const int n = novaLinha(codigo, *p);
            linhaAntes.poe(codigo, int(n));
            // Entries less exits up to the eve of the period: 50 in and 30 out give an ANTERIOR of
            // 20.
            linhas[n][rAnt] = molde::numero(tent) - molde::numero(tsai);
        }
    });
    // The first pass ends on the day before the period starts, so a movement on the first day is
    // counted once, in the second pass: for a start on 01/03 the limit is the last day of
    // February.
    pf::selectEach(conn, SqlSomasPorCodigo(false, true), {pf::Param{QString(), inicio.addDays(-1)}}, antes);
    molde::avancaProgresso(ProgressBar1, antes.lidas, antes.lidas);
    // Second pass: the period through the date index; a product first moved in it is added
    // after the others.
    ProgressBar1->setValue(0);
    SomasLidas periodo([&](const QString& codigo, const QVariant& tent, const QVariant& tsai) {
        const ProdutoDoBalancete* p = produto(codigo);
        if (!p)
            return;
        // Looks first among the lines of the first pass, then among those this pass has added, and
        // makes a line only when both fail. A new line keeps the empty ANTERIOR, which the removal
        // below reads as a number.
        int n;
        if (const auto* antes = linhaAntes.acha(codigo)) {
            n = antes->dados;
        } else {
            const auto j = linhaNova.constFind(codigo);
            n = j != linhaNova.constEnd() ? *j : linhaNova.insert(codigo, novaLinha(codigo, *p)).value();
        }
        linhas[n][rEnt] = molde::numero(tent);
        linhas[n][rSai] = molde::numero(tsai);
    });
    pf::selectEach(conn, SqlSomasDoPeriodo(), {pf::Param{QString(), inicio}, pf::Param{QString(), fim}}, periodo);
    // The number of rows is known only once the query has been read, so the count serves as both
    // position and total.
    molde::avancaProgresso(ProgressBar1, periodo.lidas, periodo.lidas);
    // Removal: "Positivo" drops a current balance below 0; either choice drops a row whose
    // earlier balance, entries and exits are all 0.
    const bool positivo = RadioGroup3->itemIndex() == SinalPositivo;
    QVector<QVector<QVariant>> ficam;
    ficam.reserve(linhas.size());
    for (QVector<QVariant>& l : linhas) {
        const double ant = molde::numero(l[rAnt]), ent = molde::numero(l[rEnt]), sai = molde::numero(l[rSai]);
        if (positivo && ant + ent - sai < 0)
            continue;
        if (ant == 0 && ent == 0 && sai == 0)
            continue;
        // The line is moved, not copied, so linhas must not be read after this loop.
        ficam.append(std::move(l));
    }
    rela.carrega(std::move(ficam));
}

// Runs one report from start to end: checks the period, fills rela, builds the layout and sends it
// to the chosen output. The order counts, because the layout prints what geraLinhas has left in
// rela.
void TFormBalMen::BitBtn2Click()
{
    molde::protegido([this] {
        rela.recria();
        // The dates are checked before anything is written: a bad one changes nothing.
        const std::optional<QDate> fim = pf::parseShortDate(molde::textoData(MaskEdit2));
        // The start is parsed only if the end was valid; either one failing leads to the same
        // message.
        const std::optional<QDate> inicio = fim ? pf::parseShortDate(molde::textoData(MaskEdit1)) : std::nullopt;
        if (!fim || !inicio) {
            pf::dialogs::showMessage(QStringLiteral("      data informada errada...      "));
            return;
        }
        CorrigeLotesVazios(pf::Connection::logon());
        geraLinhas(*inicio, *fim);

        // A local object that refers to this window, so it must last until emite returns; FormBal
        // names it only for that time.
        TFormBal layout(*this);
        FormBal = &layout;
        static const QString legendas[] = {QStringLiteral("Custo"), QStringLiteral("Venda"), QStringLiteral("Medio")};
        const int base = RadioGroup4->itemIndex();
        // A radio group with nothing selected gives -1, which would index outside the three
        // captions; the layout's own heading then stays.
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        layout.QRLabelPeriodo->setText(molde::textoData(MaskEdit1) + QStringLiteral(" a ") + molde::textoData(MaskEdit2));
        molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
        FormBal = nullptr;
    });
    // Repeats the reset for a run cut short by an error that protegido holds back: the layout is
    // gone by then and the pointer must not go on naming it.
    FormBal = nullptr;
}

void TFormBalMen::BitBtn3Click()
{
    close();
}

void TFormBalMen::FormClose()
{
    // FormCreate, which runs once from the constructor, is the only place here that opens these
    // two tables.
    TabEmpresa.close();
    TabTipos.close();
}
