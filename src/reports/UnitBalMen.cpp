#include "reports/UnitBalMen.h"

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
      QProd(pf::Connection::logon(), this),
      rela(this)
{
    FormBalMen = this;
    setObjectName(QStringLiteral("FormBalMen"));
    setWindowTitle(QStringLiteral("Balancete Mensal"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    TabTipos.setOrderBy(QStringLiteral("CODIGO"));
    QProd.setObjectName(QStringLiteral("QProd"));
    rela.setObjectName(QStringLiteral("rela"));
    const std::pair<const char*, int> campos[] = {{"CODIGO", 14}, {"NOME", 40},    {"CLASSE", 10}, {"ANTERIOR", -1},
                                                  {"ENTRADA", -1}, {"SAIDA", -1},  {"CUSTO", -1},  {"UNIDADE", 2},
                                                  {"FORNE", 10},   {"ICMS", 4},    {"NCM", 8}};
    for (const auto& [nome, tam] : campos)
        rela.addField(QLatin1String(nome), tam < 0 ? pf::FieldType::Float : pf::FieldType::String, qMax(tam, 0));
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

    FormCreate();
}

TFormBalMen::~TFormBalMen()
{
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
        molde::preencheGrupos(ComboBox1, TabTipos, molde::VarianteGrupos::Balancete);
        TabEmpresa.open();
        const bool ncm = pf::Connection::logon().hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM"));
        QProd.setSql(QStringLiteral("Select CODIGO, NOME, CLASSE, IMPFISCAL, %1UNIDADE, FORNECEDOR, CUSTO, VALOR, MEDIO "
                                    "from PRODUTOS order by CODIGO")
                         .arg(ncm ? QStringLiteral("NCM, ") : QString()));
        QProd.open();
    });
}

void TFormBalMen::geraLinhas(const QDate& inicio, const QDate& fim)
{
    QProd.close();
    QProd.open();
    const QHash<QString, int> produtos = molde::indicePorCodigo(QProd);
    // The group as a whole number; 0 (or no number) is every group.
    const int grupo = pf::parseInt(molde::grupoEscolhido(ComboBox1)).value_or(0);
    const int base = RadioGroup4->itemIndex();
    // Columns looked up once, not on every row.
    auto p = [this](const char* n) { return QProd.indexOf(QLatin1String(n)); };
    auto r = [this](const char* n) { return rela.indexOf(QLatin1String(n)); };
    const int rAnt = r("ANTERIOR"), rEnt = r("ENTRADA"), rSai = r("SAIDA");
    const int pNome = p("NOME"), pClasse = p("CLASSE"), pIcms = p("IMPFISCAL"), pNcm = p("NCM"), pUnid = p("UNIDADE"),
              pForn = p("FORNECEDOR"), pCusto = p("CUSTO"), pValor = p("VALOR"), pMedio = p("MEDIO");
    const int rCodigo = r("CODIGO"), rNome = r("NOME"), rClasse = r("CLASSE"), rIcms = r("ICMS"), rNcm = r("NCM"),
              rUnid = r("UNIDADE"), rForne = r("FORNE"), rCusto = r("CUSTO");

    QVector<QVector<QVariant>> linhas;
    QHash<QString, int> linhaDoCodigo;
    // A product of the sums, or none: not a product, or outside the chosen group (a class
    // that is not a number is outside every group).
    auto produto = [&](const QString& codigo, QVector<QVariant>& v) {
        const auto achado = produtos.constFind(codigo);
        if (achado == produtos.constEnd())
            return false;
        v = QProd.rowValues(*achado);
        if (grupo == 0)
            return true;
        const std::optional<qint32> classe = pf::parseInt(molde::texto(v, pClasse));
        return classe && *classe == grupo;
    };
    auto novaLinha = [&](const QString& codigo, const QVector<QVariant>& v) {
        QVector<QVariant> l = rela.linhaVazia();
        l[rCodigo] = codigo;
        l[rNome] = v.value(pNome);
        l[rClasse] = molde::texto(v, pClasse);
        l[rIcms] = molde::texto(v, pIcms);
        l[rNcm] = molde::texto(v, pNcm);
        l[rUnid] = molde::texto(v, pUnid);
        l[rForne] = molde::texto(v, pForn);
        double custo = molde::numero(v.value(pCusto));
        if (base == molde::BaseVenda)
            custo = molde::numero(v.value(pValor));
        else if (base == molde::BaseMedio && molde::numero(v.value(pMedio)) != 0)
            custo = molde::numero(v.value(pMedio));
        l[rCusto] = custo;
        linhaDoCodigo.insert(codigo, int(linhas.size()));
        linhas.append(std::move(l));
        return int(linhas.size()) - 1;
    };

    pf::Connection& conn = pf::Connection::logon();
    ProgressBar1->setValue(0);
    // First pass: the balance before the period.
    const QVector<SomaCodigo> antes = SomasPorCodigo(conn, QDate(), inicio.addDays(-1));
    for (int i = 0; i < antes.size(); ++i) {
        molde::avancaProgresso(ProgressBar1, i + 1, int(antes.size()));
        const QString codigo = pf::trim(CompletaTexto(antes[i].codigo, 14));
        QVector<QVariant> v;
        if (!produto(codigo, v))
            continue;
        const int n = novaLinha(codigo, v);
        linhas[n][rAnt] = molde::numero(antes[i].tent) - molde::numero(antes[i].tsai);
    }
    // Second pass: the period; a product first moved in it is added after the others.
    ProgressBar1->setValue(0);
    const QVector<SomaCodigo> periodo = SomasPorCodigo(conn, inicio, fim);
    for (int i = 0; i < periodo.size(); ++i) {
        molde::avancaProgresso(ProgressBar1, i + 1, int(periodo.size()));
        const QString codigo = pf::trim(CompletaTexto(periodo[i].codigo, 14));
        QVector<QVariant> v;
        if (!produto(codigo, v))
            continue;
        const auto j = linhaDoCodigo.constFind(codigo);
        const int n = j != linhaDoCodigo.constEnd() ? *j : novaLinha(codigo, v);
        linhas[n][rEnt] = molde::numero(periodo[i].tent);
        linhas[n][rSai] = molde::numero(periodo[i].tsai);
    }
    // Removal: "Positivo" drops a current balance below 0; either choice drops a row whose
    // earlier balance, entries and exits are all 0.
    const bool positivo = RadioGroup3->itemIndex() == SinalPositivo;
    QVector<QVector<QVariant>> ficam;
    for (QVector<QVariant>& l : linhas) {
        const double ant = molde::numero(l[rAnt]), ent = molde::numero(l[rEnt]), sai = molde::numero(l[rSai]);
        if (positivo && ant + ent - sai < 0)
            continue;
        if (ant == 0 && ent == 0 && sai == 0)
            continue;
        ficam.append(std::move(l));
    }
    rela.carrega(std::move(ficam));
}

void TFormBalMen::BitBtn2Click()
{
    molde::protegido([this] {
        rela.recria();
        // The dates are checked before anything is written: a bad one changes nothing.
        const std::optional<QDate> fim = pf::parseShortDate(molde::textoData(MaskEdit2));
        const std::optional<QDate> inicio = fim ? pf::parseShortDate(molde::textoData(MaskEdit1)) : std::nullopt;
        if (!fim || !inicio) {
            pf::dialogs::showMessage(QStringLiteral("      data informada errada...      "));
            return;
        }
        CorrigeLotesVazios(pf::Connection::logon());
        // Only rows whose product has a name are shown (set before the rows come: one view build).
        rela.setFilter([](const pf::Record& rec) { return !rec.value(QStringLiteral("NOME")).isNull(); });
        geraLinhas(*inicio, *fim);

        TFormBal layout(*this);
        FormBal = &layout;
        static const QString legendas[] = {QStringLiteral("Custo"), QStringLiteral("Venda"), QStringLiteral("Medio")};
        const int base = RadioGroup4->itemIndex();
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        layout.QRLabelPeriodo->setText(molde::textoData(MaskEdit1) + QStringLiteral(" a ") + molde::textoData(MaskEdit2));
        molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
        FormBal = nullptr;
    });
    FormBal = nullptr;
}

void TFormBalMen::BitBtn3Click()
{
    close();
}

void TFormBalMen::FormClose()
{
    TabEmpresa.close();
    TabTipos.close();
    QProd.close();
}
