#include "reports/UnitEstFor.h"

#include "platform/data/Reader.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"
#include "reports/MoldeResumo.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitBalFor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <numeric>

TFormEstFor* FormEstFor = nullptr;

TFormEstFor::TFormEstFor(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabForne(QStringLiteral("FORNECEDOR"), pf::Connection::logon(), this),
      TabCenCusto(this)
{
    FormEstFor = this;
    setObjectName(QStringLiteral("FormEstFor"));
    setWindowTitle(QStringLiteral(".: Relatório de Entrada/Saida Fornecedor :."));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabForne.setObjectName(QStringLiteral("TabForne"));
    // Read only for its list.
    TabForne.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    TabCenCusto.setObjectName(QStringLiteral("TabCenCusto"));
    TabCenCusto.addField(QStringLiteral("CODIGO"), pf::FieldType::String, 14);
    TabCenCusto.addField(QStringLiteral("NOME"), pf::FieldType::String, 30);
    TabCenCusto.addField(QStringLiteral("UNIDADE"), pf::FieldType::String, 3);
    TabCenCusto.addField(QStringLiteral("CLASSE"), pf::FieldType::String, 6);
    TabCenCusto.addField(QStringLiteral("ENTRADA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("SAIDA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("CUSTO"), pf::FieldType::Float);
    // By group; within a group the lines keep the order they went in (the links' order).
    TabCenCusto.setIndice({QStringLiteral("CLASSE")});

    RadioGroup4 = molde::criaBaseValor(this, molde::BaseCusto, QStringLiteral("RadioGroup4"));
    const resumo::JanelaResumo c = resumo::montaJanela(this, QStringLiteral("Fornecedores"), RadioGroup4);
    MaskEdit1 = c.inicio;
    MaskEdit2 = c.fim;
    ComboBox1 = c.lista;
    ProgressBar1 = c.barra;
    BitBtn2 = c.imprimir;
    BitBtn3 = c.retorna;
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEstFor::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormEstFor::BitBtn3Click);

    try {
        TabForne.open();
        resumo::preencheCodigos(ComboBox1, TabForne, QStringLiteral("00000"), QStringLiteral(" - "),
                                QStringLiteral("NOME"));
        TabEmpresa.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

TFormEstFor::~TFormEstFor()
{
    FormClose();
    if (FormEstFor == this)
        FormEstFor = nullptr;
}

// Each product linked to the supplier once, at its first link (ORDEM), with its sums of the
// period and its product row (none: nulls; two rows of one code: two lines, the first kept). The
// sums are grouped by the code, through the code and date index, before the product rows are joined.
// The links are grouped by "PROD || ''" as well: by PROD alone the engine walks the code index of
// every supplier's links instead of sorting the few of this one. The sums join on PROD itself.
QString TFormEstFor::sqlLinhas(int base)
{
    // Only the value column the report prints: cost, sale price or average cost.
    static const QString colunas[] = {QStringLiteral("p.CUSTO"), QStringLiteral("p.VALOR"), QStringLiteral("p.MEDIO")};
    return QStringLiteral(
        "select s.PROD, p.NOME, p.UNIDADE, p.CLASSE, %1, s.EENT, s.ESAI, s.ORDEM from "
        "(select f.PROD, min(f.ORDEM) as ORDEM, sum(e.ENTRADA) as EENT, sum(e.SAIDA) as ESAI from "
        "(select PROD, min(ID) as ORDEM from FORNEPROD where FORNE = ? group by PROD || '', PROD) f "
        "left join ESTFIC e on e.CODIGO = f.PROD and e.DATA between cast(? as date) and cast(? as date) "
        "group by f.PROD) s "
        "left join PRODUTOS p on p.CODIGO = s.PROD")
        .arg(colunas[base >= 0 && base < 3 ? base : 0]);
}

// One statement, in one snapshot: each row made its line as the reader hands it over. The lines
// go in by the order of the links, so that a group lists its products as they were linked.
void TFormEstFor::geraLinhas(qint32 fornecedor, const QDate& de, const QDate& ate)
{
    auto col = [this](const char* n) { return TabCenCusto.indexOf(QLatin1String(n)); };
    const int tCodigo = col("CODIGO"), tNome = col("NOME"), tUnid = col("UNIDADE"), tClasse = col("CLASSE"),
              tEnt = col("ENTRADA"), tSai = col("SAIDA"), tCusto = col("CUSTO");
    QVector<QVector<QVariant>> linhas;
    QVector<qint64> ordem;
    QSet<QString> vistos;
    pf::selectEach(
        pf::Connection::logon(), sqlLinhas(RadioGroup4->itemIndex()),
        {pf::Param{QString(), fornecedor}, pf::Param{QString(), de}, pf::Param{QString(), ate}},
        [](const QSqlRecord&) {},
        [&](QVector<QVariant>& v) {
            QString codigo = v.value(0).toString();
            if (vistos.contains(codigo))
                return;
            vistos.insert(codigo);
            QVector<QVariant> l = TabCenCusto.linhaVazia();
            l[tNome] = v.value(1).toString();
            l[tUnid] = v.value(2).toString();
            l[tClasse] = v.value(3).toString();
            l[tEnt] = molde::numero(v.value(5));
            l[tSai] = molde::numero(v.value(6));
            l[tCusto] = molde::numero(v.value(4));
            l[tCodigo] = std::move(codigo);
            linhas.append(std::move(l));
            ordem.append(v.value(7).toLongLong());
        });
    QVector<int> pos(linhas.size());
    std::iota(pos.begin(), pos.end(), 0);
    std::sort(pos.begin(), pos.end(), [&ordem](int a, int b) { return ordem[a] < ordem[b]; });
    QVector<QVector<QVariant>> emOrdem;
    emOrdem.reserve(linhas.size());
    for (const int i : pos)
        emOrdem.append(std::move(linhas[i]));
    // A supplier's few products: the bar goes from its first line to its last, painted only
    // when the run took long enough for a paint to matter.
    const int n = int(emOrdem.size());
    molde::avancaProgresso(ProgressBar1, 1, n);
    molde::avancaProgresso(ProgressBar1, n, n);
    TabCenCusto.carrega(std::move(emOrdem));
}

void TFormEstFor::BitBtn2Click()
{
    bool imprimiu = false;
    {
        resumo::BotaoOcupado ocupado(BitBtn2);
        QDate de, ate;
        if (!resumo::lePeriodo(MaskEdit1, MaskEdit2, de, ate))
            return;
        imprimiu = molde::protegido([&] {
            const qint32 fornecedor = resumo::codigoEscolhido(ComboBox1);
            TabCenCusto.recria();
            if (!TabEmpresa.isActive())   // opened with the window, as the other summaries
                TabEmpresa.open();
            geraLinhas(fornecedor, de, ate);

            TFormBalFor layout(*this);
            FormBalFor = &layout;
            static const QString legendas[] = {QStringLiteral("Custo"), QStringLiteral("Venda"), QStringLiteral("Medio")};
            const int base = RadioGroup4->itemIndex();
            if (base >= 0 && base < 3)
                layout.QRLabelValor->setText(legendas[base]);
            layout.QRLabelFornecedor->setText(QStringLiteral("FORNECEDOR ") + ComboBox1->currentText());
            layout.Preview(this);
        });
    }
    if (imprimiu)
        close();
}

void TFormEstFor::BitBtn3Click()
{
    close();
}

void TFormEstFor::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    TabEmpresa.close();
    TabForne.close();
}

void TFormEstFor::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
