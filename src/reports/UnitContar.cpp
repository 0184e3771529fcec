/*
 * Gathers the rows of the count sheet and shows them. The constructor declares the fields of the
 * work table rela and builds the window; BitBtn2Click recreates rela, fills it through geraLinhas
 * and previews a TFormConQui over this window. geraLinhas reads the products into a lookup by
 * code, then walks the movement sums and joins the two in memory, applying the group and balance
 * filters on the way. The two radio groups and the group list are read at that moment, so a run
 * follows whatever is selected when the button is pressed.
 */
#include "reports/UnitContar.h"

#include "platform/system/Clock.h"
#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitConQui.h"
#include "stock/SomasEstoque.h"
#include "stock/UnitBiblioteca.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TFormContar* FormContar = nullptr;

TFormContar::TFormContar(QWidget* parent)
    : TJanelaSelecao(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      rela(this)
{
    FormContar = this;
    setObjectName(QStringLiteral("FormContar"));
    setWindowTitle(QStringLiteral("Listagem para Contar Estoque"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    rela.setObjectName(QStringLiteral("rela"));
    // The number beside a name is a text width, except for two marks: -1 makes the field a Float
    // and -2 an Integer. So NOME becomes a String of 35, while ESTOQUE becomes a Float whose width
    // qMax turns from -1 into 0.
    const std::pair<const char*, int> campos[] = {
        {"CODIGO", 14}, {"REFERENCIA", 14}, {"NOME", 35}, {"COR", 15}, {"NUMERO", 5}, {"ESTOQUE", -1},
        {"CUSTO", -1},  {"CLASSE", 10},     {"FORNECEDOR", -2}, {"MINIMO", -1}, {"INDEX", 40},
        {"LOCACAO", 7}, {"UNIDADE", 3}};
    for (const auto& [nome, tam] : campos)
        rela.addField(QLatin1String(nome),
                      tam == -1 ? pf::FieldType::Float : tam == -2 ? pf::FieldType::Integer : pf::FieldType::String,
                      qMax(tam, 0));
    rela.setIndice({QStringLiteral("INDEX")});

    auto* lay = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    ComboBox1 = molde::criaListaGrupos(this);
    linha->addWidget(new QLabel(QStringLiteral("Grupo/Familia"), this));
    linha->addWidget(ComboBox1, 1);
    lay->addLayout(linha);
    auto* opcoes = new QHBoxLayout;
    RadioGroup4 = new TRadioGroup(QStringLiteral("RadioGroup4"), QStringLiteral("| Filtros |"),
                                  {QStringLiteral("Somente com saldos"), QStringLiteral("Todos")}, this);
    RadioGroup1 = new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("| Ordem de Impressao |"),
                                  {QStringLiteral("Codigo"), QStringLiteral("Alfabetica")}, this);
    opcoes->addWidget(RadioGroup4);
    opcoes->addWidget(RadioGroup1);
    lay->addLayout(opcoes);
    QGroupBox* caixa = nullptr;
    ProgressBar1 = molde::criaProgresso(this, &caixa);
    lay->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormContar::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormContar::BitBtn3Click);

    // Last, because it sets the radio groups and fills the combo box created above.
    FormCreate();
}

TFormContar::~TFormContar()
{
    // Inside a destructor this virtual call resolves to this class's own FormClose, while both
    // tables still exist.
    FormClose();
    // If another window has taken over the global meanwhile, its pointer is left alone.
    if (FormContar == this)
        FormContar = nullptr;
}

void TFormContar::FormCreate()
{
    RadioGroup4->setItemIndex(Todos);
    RadioGroup1->setItemIndex(OrdemCodigo);
    // The group list is filled from TabTipos, so that table is opened first.
    molde::protegido([this] {
        TabEmpresa.open();
        TabTipos.open();
        molde::preencheGrupos(ComboBox1, TabTipos);
    });
}

namespace {

// What a line takes from its product.
struct ProdutoDaContagem {
    // geraLinhas fills this struct by position, not by name. Six neighbouring members are strings,
    // so changing their order here without changing it there still compiles and puts values in the
    // wrong columns.
    QString referencia, nome, cor, classe, locacao, unidade;
    double custo = 0, minimo = 0;
    int fornecedor = 0;
};

} // namespace

// Tells Qt containers they may move these objects as raw memory, which holds as long as the
// members are QStrings and plain numbers. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_TYPEINFO(ProdutoDaContagem, Q_RELOCATABLE_TYPE);

// Reads the whole product table; the group filter is applied later, in geraLinhas. The column
// names must stay those geraLinhas looks up.
QString TFormContar::sqlProdutos()
{
    return QStringLiteral("Select CODIGO, REFERENCIA, NOME, COR, CUSTO, CLASSE, FORNECEDOR, MINIMO, LOCACAO, "
                          "UNIDADE from PRODUTOS");
}

void TFormContar::geraLinhas()
{
    pf::Connection& conn = pf::Connection::logon();
    // The product columns once per run, as the reader hands them over, found by code.
    molde::PorCodigo<ProdutoDaContagem> produtos;
    // Positions in the product row, filled in by the first callback from the record's names, so
    // the order of the columns in the select is free.
    int pCodigo = -1, pRef = -1, pNome = -1, pCor = -1, pCusto = -1, pClasse = -1, pForn = -1, pMinimo = -1,
        pLocacao = -1, pUnid = -1;
    pf::selectEach(
        conn, sqlProdutos(), {},
        [&](const QSqlRecord& rec) {
            auto c = [&](const char* n) { return rec.indexOf(QLatin1String(n)); };
            pCodigo = c("CODIGO"), pRef = c("REFERENCIA"), pNome = c("NOME"), pCor = c("COR"), pCusto = c("CUSTO"),
            pClasse = c("CLASSE"), pForn = c("FORNECEDOR"), pMinimo = c("MINIMO"), pLocacao = c("LOCACAO"),
            pUnid = c("UNIDADE");
        },
        [&](QVector<QVariant>& v) {
            produtos.poe(molde::textoLido(v, pCodigo),
                         ProdutoDaContagem{molde::textoLido(v, pRef), molde::textoLido(v, pNome),
                                           molde::textoLido(v, pCor), molde::textoLido(v, pClasse),
                                           molde::textoLido(v, pLocacao), molde::textoLido(v, pUnid),
                                           molde::numero(v.value(pCusto)), molde::numero(v.value(pMinimo)),
                                           int(molde::numero(v.value(pForn)))});
        });
    const QString grupo = molde::grupoEscolhido(ComboBox1);
    const bool todos = molde::todosOsGrupos(grupo);
    const bool soComSaldo = RadioGroup4->itemIndex() == SomenteComSaldos;
    const bool alfabetica = RadioGroup1->itemIndex() == OrdemAlfabetica;

    const QVector<SomaCodigo> somas = SomasPorCodigo(conn, QDate(2001, 1, 1), pf::clockToday());
    // Columns looked up once, not on every row.
    auto r = [this](const char* n) { return rela.indexOf(QLatin1String(n)); };
    const int rCodigo = r("CODIGO"), rRef = r("REFERENCIA"), rNome = r("NOME"), rCor = r("COR"), rEstoque = r("ESTOQUE"),
              rCusto = r("CUSTO"), rClasse = r("CLASSE"), rForn = r("FORNECEDOR"), rMinimo = r("MINIMO"),
              rIndex = r("INDEX"), rLocacao = r("LOCACAO"), rUnid = r("UNIDADE");
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(somas.size());
    for (int i = 0; i < somas.size(); ++i) {
        const SomaCodigo& s = somas[i];
        // Counted before any line is skipped, so the bar reaches its end however many sums the
        // filters drop.
        molde::avancaProgresso(ProgressBar1, i + 1, int(somas.size()));
        const auto* achado = produtos.acha(pf::trim(s.codigo.left(14)));   // the code as its 14 places hold it
        if (!achado)
            continue;
        const ProdutoDaContagem& p = achado->dados;
        // The class must equal the chosen group exactly, as both texts stand.
        if (!todos && p.classe != grupo)
            continue;
        const double estoque = molde::numero(s.tent) - molde::numero(s.tsai);
        // Only an exact zero is dropped; a negative balance stays on the sheet. Entries of 12 and
        // exits of 12 give 0 and no line, while entries of 3 and exits of 5 give -2 and a line.
        if (soComSaldo && estoque == 0)
            continue;
        QVector<QVariant> l = rela.linhaVazia();
        // The product's own code, not the movement's, which may carry blanks around it.
        l[rCodigo] = achado->codigo;
        l[rRef] = p.referencia;
        l[rNome] = p.nome;
        l[rCor] = p.cor;
        l[rEstoque] = estoque;
        l[rCusto] = p.custo;
        l[rClasse] = p.classe;
        l[rForn] = p.fornecedor;
        l[rMinimo] = p.minimo;
        // The sort key leads with the class, the group the sheet is divided by, followed by the
        // chosen order. Class TINTAS, name AZUL and code 000012 give TINTASAZUL in alphabetical
        // order and TINTAS000012 in code order.
        l[rIndex] = p.classe + (alfabetica ? p.nome : s.codigo);
        l[rLocacao] = p.locacao;
        l[rUnid] = p.unidade;
        linhas.append(std::move(l));
    }
    // The group and the name sort as names; the group and the code by their characters.
    rela.setNameOrder(alfabetica ? QStringList{QStringLiteral("INDEX")} : QStringList{});
    rela.carrega(std::move(linhas));
}

void TFormContar::BitBtn2Click()
{
    // The table is filled before the layout is built over it. The layout is a local of this
    // lambda, so the global FormConQui is usable only until the lambda ends.
    rodaEFecha(BitBtn2, [this] {
        rela.recria();
        geraLinhas();
        TFormConQui layout(*this);
        FormConQui = &layout;
        layout.Preview(this);
    });
    // The layout no longer exists here, so the global must not keep its address.
    FormConQui = nullptr;
}

void TFormContar::BitBtn3Click()
{
    close();
}

void TFormContar::FormClose()
{
    TabEmpresa.close();
    TabTipos.close();
}
