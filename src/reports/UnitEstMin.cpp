#include "reports/UnitEstMin.h"

#include "reports/RelatorioComum.h"
#include "reports/UnitMinQui.h"
#include "stock/SomasEstoque.h"
#include "stock/UnitBiblioteca.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormEstMin* FormEstMin = nullptr;

TFormEstMin::TFormEstMin(QWidget* parent)
    : TJanelaSelecao(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      QProd(pf::Connection::logon(), this),
      TabProd(this)
{
    FormEstMin = this;
    setObjectName(QStringLiteral("FormEstMin"));
    setWindowTitle(QStringLiteral("Listagem de Estoque Minimo"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    QProd.setObjectName(QStringLiteral("QProd"));
    TabProd.setObjectName(QStringLiteral("TabProd"));
    TabProd.addField(QStringLiteral("CLASSE"), pf::FieldType::String, 14);
    TabProd.addField(QStringLiteral("codigo"), pf::FieldType::String, 14);
    TabProd.addField(QStringLiteral("nome"), pf::FieldType::String, 35);
    TabProd.addField(QStringLiteral("unidade"), pf::FieldType::String, 2);
    TabProd.addField(QStringLiteral("estgeral"), pf::FieldType::Float);
    TabProd.addField(QStringLiteral("minimo"), pf::FieldType::Float);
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
    FormClose();
    if (FormEstMin == this)
        FormEstMin = nullptr;
}

void TFormEstMin::FormCreate()
{
    molde::protegido([this] {
        TabEmpresa.open();
        TabTipos.open();
        QProd.setSql(QStringLiteral("select CODIGO, NOME, CLASSE, UNIDADE, MINIMO from produtos order by CODIGO"));
        QProd.open();
    });
}

void TFormEstMin::geraLinhas()
{
    QProd.close();
    QProd.open();
    const QHash<QString, int> produtos = molde::indicePorCodigo(QProd);
    // Every movement counts, whatever its date.
    const QVector<SomaCodigo> somas = SomasPorCodigo(pf::Connection::logon(), QDate(), QDate());
    // Columns looked up once, not on every row.
    auto p = [this](const char* n) { return QProd.indexOf(QLatin1String(n)); };
    const int pClasse = p("CLASSE"), pCodigo = p("CODIGO"), pNome = p("NOME"), pUnid = p("UNIDADE"), pMinimo = p("MINIMO");
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(somas.size());
    for (int i = 0; i < somas.size(); ++i) {
        const SomaCodigo& s = somas[i];
        molde::avancaProgresso(ProgressBar1, i + 1, int(somas.size()));
        // A movement row may carry its code with trailing blanks ('000005 '): trimmed as the count sheet does.
        const auto achado = produtos.constFind(pf::trim(s.codigo));
        if (achado == produtos.constEnd())
            continue;
        const QVector<QVariant> v = QProd.rowValues(*achado);
        linhas.append({molde::texto(v, pClasse), molde::texto(v, pCodigo), molde::texto(v, pNome), molde::texto(v, pUnid),
                       molde::numero(s.tent) - molde::numero(s.tsai), molde::numero(v.value(pMinimo))});
    }
    TabProd.carrega(std::move(linhas));
}

void TFormEstMin::BitBtn2Click()
{
    rodaEFecha(BitBtn2, [this] {
        TabProd.recria();
        geraLinhas();
        TFormMinQui layout(*this);
        FormMinQui = &layout;
        layout.Preview(this);
    });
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
    QProd.close();
}
