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
    rela.setIndice({QStringLiteral("CLASSE")});
}

void TFormImpRap::FormCreate()
{
    MaskEdit2->setText(pf::formatShortDate(pf::clockToday()));
    try {
        TabTipos.open();
        molde::preencheGrupos(ComboBox1, TabTipos);
        RadioGroup3->setItemIndex(molde::BaseVenda);
        RadioGroup1->setItemIndex(molde::SaidaVideo);
        TabEmpresa.open();
        // Only the columns the report reads (the table holds a blob); NCM where the column exists.
        const bool ncm = pf::Connection::logon().hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM"));
        QProd.setSql(QStringLiteral("Select CODIGO, REFERENCIA, NOME, COR, CLASSE, IMPFISCAL, %1UNIDADE, CUSTO, VALOR, "
                                    "MEDIO from PRODUTOS order by CODIGO")
                         .arg(ncm ? QStringLiteral("NCM, ") : QString()));
        QProd.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

// Sums per product and batch from the start to the end date. The grouping runs over a sort of
// the table's natural order (data + 0 keeps the date index out; grouping by CODIGO through its
// index reads the table in code order, several times slower).
QString TFormImpRap::sqlSomas()
{
    return QStringLiteral(
        "Select codigo,sum(entrada) as tent, sum(saida) as tsai, max(Sdata) as lote  from estfic "
        "where ( data + 0 between cast(? as date) and cast(? as date)) group by codigo,sdata order by codigo");
}

QString TFormImpRap::sqlPosicao(bool ncm)
{
    // The products join the grouped rows (one index look-up per line), not the movements.
    return QStringLiteral(
               "Select s.codigo, s.tent, s.tsai, s.lote, p.REFERENCIA, p.NOME, p.COR, p.CLASSE, p.IMPFISCAL, %1"
               "p.UNIDADE, p.CUSTO, p.VALOR, p.MEDIO from (%2) s join produtos p on p.codigo = s.codigo "
               "order by s.codigo, s.lote")
        .arg(ncm ? QStringLiteral("p.NCM, ") : QString(), QString(sqlSomas()).remove(QStringLiteral(" order by codigo")));
}

namespace {

// The run's lines made from the rows as the reader hands them over, in the work table's field
// order: no row is kept on the way.
class LinhasDaPosicao : public pf::RowHook {
public:
    LinhasDaPosicao(const TTabelaTrabalho& rela, const QString& grupo, int sinal, const QString& colunaValor)
        : m_rela(rela), m_grupo(grupo), m_todos(molde::todosOsGrupos(grupo)), m_sinal(sinal), m_colunaValor(colunaValor)
    {
        auto col = [&](const char* nome) { return rela.indexOf(QLatin1String(nome)); };
        rCodigo = col("CODIGO"), rRef = col("REFERENCIA"), rNome = col("NOME"), rCor = col("COR"),
        rEstoque = col("ESTOQUE"), rCusto = col("CUSTO"), rClasse = col("CLASSE"), rIcms = col("ICMS"),
        rNcm = col("NCM"), rUnid = col("UNIDADE"), rLote = col("LOTE");
    }
    void columns(const QSqlRecord& rec) override
    {
        auto coluna = [&](const QString& nome) { return nome.isEmpty() ? -1 : rec.indexOf(nome); };
        fCodigo = coluna(QStringLiteral("CODIGO")), fEnt = coluna(QStringLiteral("TENT")),
        fSai = coluna(QStringLiteral("TSAI")), fLote = coluna(QStringLiteral("LOTE")),
        cRef = coluna(QStringLiteral("REFERENCIA")), cNome = coluna(QStringLiteral("NOME")),
        cCor = coluna(QStringLiteral("COR")), cClasse = coluna(QStringLiteral("CLASSE")),
        cIcms = coluna(QStringLiteral("IMPFISCAL")), cNcm = coluna(QStringLiteral("NCM")),
        cUnid = coluna(QStringLiteral("UNIDADE")), cValor = coluna(m_colunaValor);
    }
    void row(QVector<QVariant>& f) override
    {
        const QString codigo = pf::trim(CompletaTexto(molde::textoLido(f, fCodigo), 14));
        const QString lote = molde::textoLido(f, fLote);
        // A code that two products share: the first product's line only.
        const bool repetida = lidas > 0 && codigo == m_codigoAnterior && lote == m_loteAnterior;
        ++lidas;
        m_codigoAnterior = codigo;
        m_loteAnterior = lote;
        const QString classe = molde::textoLido(f, cClasse);
        if (repetida || !(m_todos || classe == m_grupo))
            return;
        const double estoque = molde::numero(f.value(fEnt)) - molde::numero(f.value(fSai));
        if ((m_sinal == SinalPositivo && estoque <= 0) || (m_sinal == SinalNegativo && estoque >= 0))
            return;
        QVector<QVariant> l = m_rela.linhaVazia();
        l[rCodigo] = codigo;
        l[rRef] = molde::textoLido(f, cRef);
        l[rNome] = molde::textoLido(f, cNome);
        l[rCor] = molde::textoLido(f, cCor);
        l[rEstoque] = estoque;
        l[rCusto] = cValor >= 0 ? molde::numero(f.value(cValor)) : 0.0;
        l[rClasse] = classe;
        l[rIcms] = molde::textoLido(f, cIcms);
        l[rNcm] = molde::textoLido(f, cNcm);
        l[rUnid] = molde::textoLido(f, cUnid);
        l[rLote] = lote;
        linhas.append(std::move(l));
    }

    QVector<QVector<QVariant>> linhas;
    int lidas = 0;

private:
    const TTabelaTrabalho& m_rela;
    const QString m_grupo;
    const bool m_todos;
    const int m_sinal;
    const QString m_colunaValor;
    QString m_codigoAnterior, m_loteAnterior;
    int fCodigo = -1, fEnt = -1, fSai = -1, fLote = -1, cRef = -1, cNome = -1, cCor = -1, cClasse = -1, cIcms = -1,
        cNcm = -1, cUnid = -1, cValor = -1;
    int rCodigo, rRef, rNome, rCor, rEstoque, rCusto, rClasse, rIcms, rNcm, rUnid, rLote;
};

} // namespace

void TFormImpRap::geraLinhas(const QDate& ate)
{
    pf::Connection& conn = pf::Connection::logon();
    // One statement per run: the sums with their products' columns, each row made into its line
    // as it is read.
    LinhasDaPosicao linhas(rela, molde::grupoEscolhido(ComboBox1), RadioGroup4->itemIndex(),
                           molde::colunaBaseValor(RadioGroup3->itemIndex()));
    molde::progressoOcupado(ProgressBar1);
    try {
        pf::selectEach(conn, sqlPosicao(conn.hasColumn(QStringLiteral("PRODUTOS"), QStringLiteral("NCM"))),
                       {pf::Param{QString(), QDate(2001, 1, 1)}, pf::Param{QString(), ate}}, linhas);
    } catch (...) {
        molde::progressoContando(ProgressBar1);
        throw;
    }
    molde::progressoContando(ProgressBar1);
    molde::avancaProgresso(ProgressBar1, linhas.lidas, linhas.lidas);
    rela.carrega(std::move(linhas.linhas));
}

void TFormImpRap::BitBtn1Click()
{
    try {
        CorrigeLotesVazios(pf::Connection::logon());
        rela.recria();
        // The date is converted before any sum is read; a bad one stops the run here.
        const QDate ate = molde::leData(MaskEdit2);
        geraLinhas(ate);

        TFormRapQui layout(*this);
        FormRapQui = &layout;
        layout.QRLabelData->setText(molde::textoData(MaskEdit2));
        static const QString legendas[] = {QStringLiteral("CUSTO"), QStringLiteral("VENDA"), QStringLiteral("Medio")};
        const int base = RadioGroup3->itemIndex();
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
        FormRapQui = nullptr;
    } catch (const pf::EConvertError& e) {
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
