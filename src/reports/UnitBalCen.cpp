#include "reports/UnitBalCen.h"

#include "platform/data/Reader.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"
#include "reports/MoldeResumo.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitBalCenQui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TFormBalCen* FormBalCen = nullptr;

TFormBalCen::TFormBalCen(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabGenero(QStringLiteral("GENERO"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      TabCenCusto(this)
{
    FormBalCen = this;
    setObjectName(QStringLiteral("FormBalCen"));
    setWindowTitle(QStringLiteral("Relatorio por Centro de Custo (Saida)"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabGenero.setObjectName(QStringLiteral("TabGenero"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    TabCenCusto.setObjectName(QStringLiteral("TabCenCusto"));
    TabCenCusto.addField(QStringLiteral("CODIGO"), pf::FieldType::String, 14);
    TabCenCusto.addField(QStringLiteral("NOME"), pf::FieldType::String, 30);
    TabCenCusto.addField(QStringLiteral("SAIDA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("CUSTO"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("CCUSTO"), pf::FieldType::String, 12);
    TabCenCusto.setIndice({QStringLiteral("CCUSTO"), QStringLiteral("NOME")});
    TabCenCusto.setNameOrder({QStringLiteral("NOME")});

    RadioGroup4 = molde::criaBaseValor(this, molde::BaseCusto, QStringLiteral("RadioGroup4"));
    const resumo::JanelaResumo c = resumo::montaJanela(this, QStringLiteral("Centro de Custo"), RadioGroup4);
    MaskEdit1 = c.inicio;
    MaskEdit2 = c.fim;
    ComboBox1 = c.lista;
    ProgressBar1 = c.barra;
    BitBtn2 = c.imprimir;
    BitBtn3 = c.retorna;
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBalCen::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBalCen::BitBtn3Click);

    try {
        TabEmpresa.open();
        TabGenero.open();
        resumo::preencheCodigos(ComboBox1, TabGenero, QStringLiteral("000000"), QStringLiteral("  -  "),
                                QStringLiteral("GENERO"));
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

TFormBalCen::~TFormBalCen()
{
    FormClose();
    if (FormBalCen == this)
        FormBalCen = nullptr;
}

// Exits (SAIDA > 0) of the period summed per product in one pass, with the product's row and
// the one value column the run prices by (`molde::colunaBaseValor`). Grouping by an expression
// keeps Firebird from walking the CODIGO index over the table. The rows come in code order; the
// work table's sort puts them by group and name, a name that two codes share staying in code
// order.
QString TFormBalCen::sqlSaidas(bool todos, int base)
{
    return QStringLiteral("select s.CODIGO, s.QSAI, p.NOME, p.CLASSE, p.%2 from "
                          "(select CODIGO || '' as CODIGO, sum(SAIDA) as QSAI from ESTFIC "
                          "where DATA between ? and ? and SAIDA > 0%1 group by CODIGO || '') s "
                          "left join PRODUTOS p on p.CODIGO = s.CODIGO "
                          "order by s.CODIGO")
        .arg(todos ? QString() : QStringLiteral(" and CCUSTO = ?"), molde::colunaBaseValor(base));
}

namespace {

// A text column as a dataset holds it, in place: trailing blanks dropped, null as "".
const QString& texto(QVariant& v)
{
    if (v.typeId() != QMetaType::QString || v.isNull())
        v = v.isNull() ? QString() : v.toString();
    pf::values::trimRightInPlace(v);
    return *static_cast<const QString*>(v.constData());
}

// The sums as the reader hands them over, in code order, each row made its line in place. A code
// that two product rows share counts once, with the row the work table would order first: of the
// lower group, then of the lower name (as the table keeps it).
class SaidasDoCentro : public pf::RowHook {
public:
    explicit SaidasDoCentro(const TTabelaTrabalho& tabela)
    {
        auto col = [&](const char* n) { return tabela.indexOf(QLatin1String(n)); };
        tCodigo = col("CODIGO"), tNome = col("NOME"), tSai = col("SAIDA"), tCusto = col("CUSTO"),
        tClasse = col("CCUSTO");
        m_campos = tabela.fieldCount();
        m_largura = tabela.fieldDef(tNome).size;
    }
    void columns(const QSqlRecord&) override {}
    void row(QVector<QVariant>& v) override
    {
        // CODIGO, QSAI, NOME, CLASSE and the value column the statement chose.
        if (v.size() < 5)
            v.resize(5);
        const QString& codigo = texto(v[0]);
        const QString& nome = texto(v[2]);
        const QString& classe = texto(v[3]);
        if (!linhas.isEmpty() && codigo == *static_cast<const QString*>(linhas.last()[tCodigo].constData())) {
            QVector<QVariant>& l = linhas.last();
            const QString& outraClasse = *static_cast<const QString*>(l[tClasse].constData());
            const QString& outroNome = *static_cast<const QString*>(l[tNome].constData());
            const int c = classe.compare(outraClasse);
            if (c < 0 || (c == 0 && pf::values::compareNames(QStringView(nome).left(m_largura),
                                                             QStringView(outroNome).left(m_largura)) < 0)) {
                l[tNome] = nome;
                l[tClasse] = classe;
                l[tCusto] = molde::numero(v[4]);
            }
            return;
        }
        QVariant c = std::move(v[0]), n = std::move(v[2]), k = std::move(v[3]);
        const double saida = molde::numero(v[1]), custo = molde::numero(v[4]);
        v.resize(m_campos);
        v[tCodigo] = std::move(c);
        v[tNome] = std::move(n);
        v[tSai] = saida;
        v[tCusto] = custo;
        v[tClasse] = std::move(k);
        linhas.append(std::move(v));
    }

    QVector<QVector<QVariant>> linhas;

private:
    int tCodigo = -1, tNome = -1, tSai = -1, tCusto = -1, tClasse = -1;
    int m_campos = 0;
    qsizetype m_largura = 0;
};

} // namespace

void TFormBalCen::geraLinhas(bool todos, qint32 centro, const QDate& de, const QDate& ate)
{
    QVector<pf::Param> valores{pf::Param{QString(), de}, pf::Param{QString(), ate}};
    if (!todos)
        valores.append(pf::Param{QString(), centro});
    SaidasDoCentro saidas(TabCenCusto);
    molde::progressoOcupado(ProgressBar1);
    try {
        pf::selectEach(pf::Connection::logon(), sqlSaidas(todos, RadioGroup4->itemIndex()), valores, saidas);
    } catch (...) {
        molde::progressoContando(ProgressBar1);
        throw;
    }
    molde::progressoContando(ProgressBar1);
    const int total = int(saidas.linhas.size());
    molde::avancaProgresso(ProgressBar1, total, total);
    TabCenCusto.carrega(std::move(saidas.linhas));
}

void TFormBalCen::BitBtn2Click()
{
    resumo::BotaoOcupado ocupado(BitBtn2);
    molde::protegido([this] {
        TabTipos.close();
        TabTipos.open();
        TabCenCusto.recria();
        QDate de, ate;
        if (!resumo::lePeriodo(MaskEdit1, MaskEdit2, de, ate))
            return;
        // All cost centres only for "000000"; "0" and "00" are cost centre 0.
        const bool todos = pf::trim(ComboBox1->currentText().left(6)) == QLatin1String("000000");
        const qint32 centro = todos ? 0 : resumo::codigoEscolhido(ComboBox1);
        geraLinhas(todos, centro, de, ate);

        TFormBalCenQui layout(*this);
        FormBalCenQui = &layout;
        const QString periodo = QStringLiteral("Periodo de ") + molde::textoData(MaskEdit1) + QStringLiteral(" a ") +
                                molde::textoData(MaskEdit2);
        layout.QRLabelPeriodo1->setText(periodo);
        layout.QRLabelPeriodo2->setText(periodo);
        layout.QRLabelCentro->setText(ComboBox1->currentText());
        static const QString legendas[] = {QStringLiteral("Custo"), QStringLiteral("Venda"), QStringLiteral("Medio")};
        const int base = RadioGroup4->itemIndex();
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        layout.Preview(this);
    });
}

void TFormBalCen::BitBtn3Click()
{
    close();
}

void TFormBalCen::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    TabTipos.close();
    TabEmpresa.close();
    TabGenero.close();
}

void TFormBalCen::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
