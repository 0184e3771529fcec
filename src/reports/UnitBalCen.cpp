#include "reports/UnitBalCen.h"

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
#include <QSet>

TFormBalCen* FormBalCen = nullptr;

TFormBalCen::TFormBalCen(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabGenero(QStringLiteral("GENERO"), pf::Connection::logon(), this),
      TabTipos(QStringLiteral("TIPOS"), pf::Connection::logon(), this),
      QFic(pf::Connection::logon(), this),
      TabCenCusto(this)
{
    FormBalCen = this;
    setObjectName(QStringLiteral("FormBalCen"));
    setWindowTitle(QStringLiteral("Relatorio por Centro de Custo (Saida)"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabGenero.setObjectName(QStringLiteral("TabGenero"));
    TabTipos.setObjectName(QStringLiteral("TabTipos"));
    QFic.setObjectName(QStringLiteral("QFic"));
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
// keeps Firebird from walking the CODIGO index over the table. The rows come in the work table's
// order (group, the name as it keeps it, then the code): its sort then only checks them, and they
// lie in memory in the order they print.
QString TFormBalCen::sqlSaidas(bool todos, int base)
{
    return QStringLiteral("select s.CODIGO, s.QSAI, p.NOME, p.CLASSE, p.%2 from "
                          "(select CODIGO || '' as CODIGO, sum(SAIDA) as QSAI from ESTFIC "
                          "where DATA between ? and ? and SAIDA > 0%1 group by CODIGO || '') s "
                          "left join PRODUTOS p on p.CODIGO = s.CODIGO "
                          "order by coalesce(p.CLASSE, ''), substring(coalesce(p.NOME, '') from 1 for 30) collate WIN_PTBR, "
                          "substring(coalesce(p.NOME, '') from 1 for 30), s.CODIGO")
        .arg(todos ? QString() : QStringLiteral(" and CCUSTO = ?"), molde::colunaBaseValor(base));
}

void TFormBalCen::geraLinhas(bool todos, qint32 centro, const QDate& de, const QDate& ate)
{
    QFic.close();
    QFic.setSql(sqlSaidas(todos, RadioGroup4->itemIndex()));
    QFic.clearParams();
    QFic.addBind(de);
    QFic.addBind(ate);
    if (!todos)
        QFic.addBind(centro);
    QFic.open();
    const int cValor = 4;   // the value column the statement chose
    const int total = QFic.recordCount();
    auto col = [this](const char* n) { return TabCenCusto.indexOf(QLatin1String(n)); };
    const int tCodigo = col("CODIGO"), tNome = col("NOME"), tSai = col("SAIDA"), tCusto = col("CUSTO"),
              tClasse = col("CCUSTO");
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(total);
    QSet<QString> vistos;
    vistos.reserve(total);
    for (int r = 0; r < total; ++r) {
        const QVector<QVariant> v = QFic.rowValues(r);
        const QString codigo = v.value(0).toString();
        // A code with two product rows counts once, with the first.
        const qsizetype antes = vistos.size();
        vistos.insert(codigo);
        if (vistos.size() != antes) {
            QVector<QVariant> l = TabCenCusto.linhaVazia();
            l[tCodigo] = codigo;
            l[tNome] = v.value(2).toString();
            l[tSai] = molde::numero(v.value(1));
            l[tCusto] = molde::numero(v.value(cValor));
            l[tClasse] = v.value(3).toString();
            linhas.append(std::move(l));
        }
        molde::avancaProgresso(ProgressBar1, r + 1, total);
    }
    TabCenCusto.carrega(std::move(linhas));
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
    QFic.close();
}

void TFormBalCen::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
