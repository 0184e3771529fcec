/*
 * Gathers each moved product's stock and minimum and shows them as a listing. The constructor
 * declares the work table TabProd and builds the window; BitBtn2Click recreates the table, fills
 * it through geraLinhas and previews a TFormMinQui over this window. geraLinhas reads the products
 * into a lookup by code and joins the movement sums to them in memory. Both quantities go into the
 * table side by side; no line is left out here for being above its minimum.
 */
#include "reports/UnitEstMin.h"

#include "platform/data/Reader.h"
#include "platform/data/Sql.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitMinQui.h"
#include "stock/SomasEstoque.h"
#include "stock/UnitBiblioteca.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TFormEstMin* FormEstMin = nullptr;

TFormEstMin::TFormEstMin(QWidget* parent)
    : TJanelaSelecao(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      TabProd(this)
{
    FormEstMin = this;
    setObjectName(QStringLiteral("FormEstMin"));
    setWindowTitle(QStringLiteral("Listagem de Estoque Minimo"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    TabProd.setObjectName(QStringLiteral("TabProd"));
    // The order of these fields is the order in which geraLinhas lists its values.
    TabProd.addField(QStringLiteral("CLASSE"), pf::FieldType::String, 14);
    TabProd.addField(QStringLiteral("codigo"), pf::FieldType::String, 14);
    TabProd.addField(QStringLiteral("nome"), pf::FieldType::String, 35);
    TabProd.addField(QStringLiteral("unidade"), pf::FieldType::String, 2);
    TabProd.addField(QStringLiteral("estgeral"), pf::FieldType::Float);
    TabProd.addField(QStringLiteral("minimo"), pf::FieldType::Float);
    // Sorted by class alone; the key says nothing about the order inside a class.
    TabProd.setIndice({QStringLiteral("CLASSE")});

    auto* lay = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    MaskEdit1 = molde::criaCampoData(this, QStringLiteral("MaskEdit1"));
    linha->addWidget(new QLabel(QStringLiteral("Data"), this));
    linha->addWidget(MaskEdit1);
    linha->addStretch();
    lay->addLayout(linha);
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
    molde::ordemDatas(this, {MaskEdit1}, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEstMin::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormEstMin::BitBtn3Click);

    FormCreate();
}

TFormEstMin::~TFormEstMin()
{
    // Resolves to this class's own FormClose, as the call is made from the destructor.
    FormClose();
    // Leaves the global alone if it already points to another window.
    if (FormEstMin == this)
        FormEstMin = nullptr;
}

void TFormEstMin::FormCreate()
{
    molde::protegido([this] {
        TabEmpresa.open();
        TabTipos.open();
    });
}

namespace {

// What a line takes from its product.
struct ProdutoDoMinimo {
    // Filled by position in geraLinhas. The three strings could be swapped without a compile
    // error, so both places must change together.
    QString nome, classe, unidade;
    double minimo = 0;
};

} // namespace

// Lets Qt containers move these objects as raw memory; a new member must allow that too. It stands
// outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_TYPEINFO(ProdutoDoMinimo, Q_RELOCATABLE_TYPE);

QString TFormEstMin::sqlProdutos()
{
    // No condition and no order: the whole table is read once and then searched by code.
    return QStringLiteral("select CODIGO, NOME, CLASSE, UNIDADE, MINIMO from produtos");
}

// Works from the movement sums towards the products, so a product without a sum is not listed, and
// neither is a sum without a product.
void TFormEstMin::geraLinhas()
{
    pf::Connection& conn = pf::Connection::logon();
    // The product columns once per run, as the reader hands them over, found by code.
    molde::PorCodigo<ProdutoDoMinimo> produtos;
    // Set by the first callback from the column names, then used for every row by the second.
    int pCodigo = -1, pNome = -1, pClasse = -1, pUnid = -1, pMinimo = -1;
    pf::selectEach(
        conn, sqlProdutos(), {},
        [&](const QSqlRecord& rec) {
            auto c = [&](const char* n) { return rec.indexOf(QLatin1String(n)); };
            pCodigo = c("CODIGO"), pNome = c("NOME"), pClasse = c("CLASSE"), pUnid = c("UNIDADE"), pMinimo = c("MINIMO");
        },
        [&](QVector<QVariant>& v) {
            produtos.poe(molde::textoLido(v, pCodigo),
                         ProdutoDoMinimo{molde::textoLido(v, pNome), molde::textoLido(v, pClasse),
                                         molde::textoLido(v, pUnid), molde::numero(v.value(pMinimo))});
        });
    // Every movement counts, whatever its date.
    const QVector<SomaCodigo> somas = SomasPorCodigo(conn, QDate(), QDate());
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(somas.size());
    for (int i = 0; i < somas.size(); ++i) {
        const SomaCodigo& s = somas[i];
        // Comes before the product check, so codes without a product still move the bar.
        molde::avancaProgresso(ProgressBar1, i + 1, int(somas.size()));
        // A movement row may carry its code with trailing blanks ('000005 '): trimmed as the count sheet does.
        const auto* achado = produtos.acha(pf::trim(s.codigo));
        if (!achado)
            continue;
        const ProdutoDoMinimo& p = achado->dados;
        // The values go in by position and must match the addField calls in the constructor:
        // CLASSE, codigo, nome, unidade, estgeral, minimo. Stock is entries less exits, so 20 in
        // and 15 out load 5 next to the product's minimum; more exits than entries load a negative
        // figure. The code is the product's own, without the blanks a movement may carry.
        linhas.append({p.classe, achado->codigo, p.nome, p.unidade, molde::numero(s.tent) - molde::numero(s.tsai),
                       p.minimo});
    }
    TabProd.carrega(std::move(linhas));
}

void TFormEstMin::BitBtn2Click()
{
    // Filling comes before the layout, which is a local of this lambda and lives just for the
    // preview.
    rodaEFecha(BitBtn2, [this] {
        TabProd.recria();
        geraLinhas();
        TFormMinQui layout(*this);
        FormMinQui = &layout;
        layout.Preview(this);
    });
    // Clears the global, since the layout it pointed to ended with the lambda.
    FormMinQui = nullptr;
}

void TFormEstMin::BitBtn3Click()
{
    close();
}

void TFormEstMin::FormClose()
{
    TabEmpresa.close();
    TabTipos.close();
}
