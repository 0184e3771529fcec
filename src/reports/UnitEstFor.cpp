#include "reports/UnitEstFor.h"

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

TFormEstFor* FormEstFor = nullptr;

TFormEstFor::TFormEstFor(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabForne(QStringLiteral("FORNECEDOR"), pf::Connection::logon(), this),
      TabForPro(pf::Connection::logon(), this),
      QFic(pf::Connection::logon(), this),
      TabCenCusto(this)
{
    FormEstFor = this;
    setObjectName(QStringLiteral("FormEstFor"));
    setWindowTitle(QStringLiteral(".: Relatório de Entrada/Saida Fornecedor :."));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabForne.setObjectName(QStringLiteral("TabForne"));
    // Read only for its list.
    TabForne.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    TabForPro.setObjectName(QStringLiteral("TabForPro"));
    QFic.setObjectName(QStringLiteral("QFic"));
    TabCenCusto.setObjectName(QStringLiteral("TabCenCusto"));
    TabCenCusto.addField(QStringLiteral("CODIGO"), pf::FieldType::String, 14);
    TabCenCusto.addField(QStringLiteral("NOME"), pf::FieldType::String, 30);
    TabCenCusto.addField(QStringLiteral("UNIDADE"), pf::FieldType::String, 3);
    TabCenCusto.addField(QStringLiteral("CLASSE"), pf::FieldType::String, 6);
    TabCenCusto.addField(QStringLiteral("ENTRADA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("SAIDA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("CUSTO"), pf::FieldType::Float);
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

// The supplier's links in their order with the product row of each (none: nulls). "ID + 0" sorts
// the supplier's few links: ordered by ID itself, the engine walks the key of every link.
QString TFormEstFor::sqlLinks()
{
    return QStringLiteral("select f.PROD, p.NOME, p.UNIDADE, p.CLASSE, p.CUSTO, p.VALOR, p.MEDIO from FORNEPROD f "
                          "left join PRODUTOS p on p.CODIGO = f.PROD where f.FORNE = ? order by f.ID + 0");
}

// The period's sums of every product linked to the supplier, each product once.
QString TFormEstFor::sqlSomas()
{
    return QStringLiteral("select e.CODIGO, sum(e.ENTRADA) as EENT, sum(e.SAIDA) as ESAI from "
                          "(select distinct PROD from FORNEPROD where FORNE = ?) f join ESTFIC e on e.CODIGO = f.PROD "
                          "where e.DATA between cast(? as date) and cast(? as date) group by e.CODIGO");
}

void TFormEstFor::geraLinhas(qint32 fornecedor, const QDate& de, const QDate& ate)
{
    QFic.close();
    QFic.setSql(sqlSomas());
    QFic.clearParams();
    QFic.addBind(fornecedor);
    QFic.addBind(de);
    QFic.addBind(ate);
    QFic.open();
    QHash<QString, QPair<double, double>> somas;
    for (int r = 0; r < QFic.recordCount(); ++r) {
        const QVector<QVariant> v = QFic.rowValues(r);
        somas.insert(v.value(0).toString(), {molde::numero(v.value(1)), molde::numero(v.value(2))});
    }

    TabForPro.close();
    TabForPro.setSql(sqlLinks());
    TabForPro.clearParams();
    TabForPro.addBind(fornecedor);
    TabForPro.open();
    const int cValor = 4 + RadioGroup4->itemIndex();   // CUSTO, VALOR, MEDIO
    const int total = TabForPro.recordCount();
    auto col = [this](const char* n) { return TabCenCusto.indexOf(QLatin1String(n)); };
    const int tCodigo = col("CODIGO"), tNome = col("NOME"), tUnid = col("UNIDADE"), tClasse = col("CLASSE"),
              tEnt = col("ENTRADA"), tSai = col("SAIDA"), tCusto = col("CUSTO");
    QVector<QVector<QVariant>> linhas;
    QSet<QString> vistos;
    for (int r = 0; r < total; ++r) {
        const QVector<QVariant> v = TabForPro.rowValues(r);
        const QString codigo = v.value(0).toString();
        // A product linked twice (or with two product rows) is listed once.
        if (!vistos.contains(codigo)) {
            vistos.insert(codigo);
            const QPair<double, double> s = somas.value(codigo, {0.0, 0.0});
            QVector<QVariant> l = TabCenCusto.linhaVazia();
            l[tCodigo] = codigo;
            l[tNome] = v.value(1).toString();
            l[tUnid] = v.value(2).toString();
            l[tClasse] = v.value(3).toString();
            l[tEnt] = s.first;
            l[tSai] = s.second;
            l[tCusto] = molde::numero(v.value(cValor));
            linhas.append(std::move(l));
        }
        molde::avancaProgresso(ProgressBar1, r + 1, total);
    }
    TabCenCusto.carrega(std::move(linhas));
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
    QFic.close();
    TabEmpresa.close();
    TabForne.close();
    TabForPro.close();
}

void TFormEstFor::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
