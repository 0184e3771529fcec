/*
 * Lets the user pick a client, a period and a value basis, and prints that client's movements. The
 * constructor defines the work table, builds the window and fills the client list. A click on
 * print checks the period, empties the work table, has geraLinhas query the movements and load
 * them as lines, and then previews them in a layout created for that run. The work table and the
 * tables opened here belong to the window, and the layout reads them from it, so they must stay
 * open until the preview returns.
 */
#include "reports/UnitBalCli.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"
#include "reports/MoldeResumo.h"
#include "reports/RelatorioComum.h"
#include "reports/UnitBalCliQui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

TFormBalCli* FormBalCli = nullptr;

TFormBalCli::TFormBalCli(QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      TabCliente(QStringLiteral("CLIENTES"), pf::Connection::logon(), this),
      QFic(pf::Connection::logon(), this),
      TabCenCusto(this)
{
    FormBalCli = this;
    setObjectName(QStringLiteral("FormBalCli"));
    setWindowTitle(QStringLiteral("Balancete por Cliente (Saida)"));
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    TabCliente.setObjectName(QStringLiteral("TabCliente"));
    TabCliente.setOrderBy(QStringLiteral("CODIGO"));
    // Read only for its list.
    TabCliente.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    QFic.setObjectName(QStringLiteral("QFic"));
    TabCenCusto.setObjectName(QStringLiteral("TabCenCusto"));
    TabCenCusto.addField(QStringLiteral("CODIGO"), pf::FieldType::String, 14);
    TabCenCusto.addField(QStringLiteral("Data"), pf::FieldType::Date);
    TabCenCusto.addField(QStringLiteral("NOME"), pf::FieldType::String, 40);
    TabCenCusto.addField(QStringLiteral("UNIDADE"), pf::FieldType::String, 3);
    TabCenCusto.addField(QStringLiteral("LOCACAO"), pf::FieldType::String, 5);
    TabCenCusto.addField(QStringLiteral("Historico"), pf::FieldType::String, 30);
    TabCenCusto.addField(QStringLiteral("SAIDA"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("CUSTO"), pf::FieldType::Float);
    TabCenCusto.addField(QStringLiteral("Classe"), pf::FieldType::String, 6);
    // Lines are ordered by date, the same leading order that sqlMovimentos asks for.
    TabCenCusto.setIndice({QStringLiteral("Data")});

    RadioGroup1 = new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("| Selecione |"),
                                  {QStringLiteral("Valor Custo"), QStringLiteral("Valor Venda"),
                                   QStringLiteral("Valor C Medio")},
                                  this);
    RadioGroup1->setItemIndex(molde::BaseCusto);
    const resumo::JanelaResumo c = resumo::montaJanela(this, QStringLiteral("Clientes"), RadioGroup1);
    MaskEdit1 = c.inicio;
    MaskEdit2 = c.fim;
    ComboBox1 = c.lista;
    ProgressBar1 = c.barra;
    BitBtn2 = c.imprimir;
    BitBtn3 = c.retorna;
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBalCli::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBalCli::BitBtn3Click);

    // A database error is shown and the window still opens, with whatever had been loaded by then.
    // The client list comes first, so if that fails EMPRESA is not opened either.
    try {
        TabCliente.open();
        resumo::preencheCodigos(ComboBox1, TabCliente, QStringLiteral("000000"), QStringLiteral("  -  "),
                                QStringLiteral("NOME"), 20);
        TabEmpresa.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

TFormBalCli::~TFormBalCli()
{
    // Covers a window destroyed without a close event; after a normal close, m_fechado turns this
    // call into nothing.
    FormClose();
    if (FormBalCli == this)
        FormBalCli = nullptr;
}

// The client's movements of the period, each with its product's row (none: nulls).
QString TFormBalCli::sqlMovimentos()
{
    // Both ends of the period are included. SAIDA carries no condition here, unlike in
    // TFormBalCen::sqlSaidas, so a movement without an exit gives a line too. The column order is
    // fixed by geraLinhas, which reads by position.
    return QStringLiteral("select e.ID, e.CODIGO, e.DATA, e.HISTORICO, e.SAIDA, p.NOME, p.UNIDADE, p.LOCACAO, p.CLASSE, "
                          "p.CUSTO, p.VALOR, p.MEDIO from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO "
                          "where e.CLIENTE = ? and e.DATA between ? and ? order by e.DATA, e.ID");
}

void TFormBalCli::geraLinhas(qint32 cliente, const QDate& de, const QDate& ate)
{
    QFic.close();
    QFic.setSql(sqlMovimentos());
    // The earlier run's values are dropped before the new ones go in; these must follow the order
    // of the question marks: client, start, end.
    QFic.clearParams();
    QFic.addBind(cliente);
    QFic.addBind(de);
    QFic.addBind(ate);
    QFic.open();
    // The statement's columns 9 to 11 hold the three values in the order of the radio buttons, so
    // the index picks one directly: "Valor Venda" is item 1 and gives column 10, VALOR.
    const int cValor = 9 + RadioGroup1->itemIndex();   // CUSTO, VALOR, MEDIO
    auto col = [this](const char* n) { return TabCenCusto.indexOf(QLatin1String(n)); };
    // Positions are looked up once, before the loop, and not for every row.
    const int tCodigo = col("CODIGO"), tData = col("Data"), tNome = col("NOME"), tUnid = col("UNIDADE"),
              tLoc = col("LOCACAO"), tHist = col("Historico"), tSai = col("SAIDA"), tCusto = col("CUSTO"),
              tClasse = col("Classe");
    QVector<QVector<QVariant>> linhas;
    QSet<qlonglong> vistos;
    for (int r = 0; r < QFic.recordCount(); ++r) {
        const QVector<QVariant> v = QFic.rowValues(r);
        // A code with two product rows gives its movement once.
        const qlonglong id = v.value(0).toLongLong();
        // The join returns a movement once for each product row with its code. If ID 7 comes back
        // twice, the first row makes the line and the second is skipped, so the exit is not
        // counted double.
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        QVector<QVariant> l = TabCenCusto.linhaVazia();
        l[tCodigo] = v.value(1).toString();
        l[tData] = v.value(2);
        l[tHist] = v.value(3).toString();
        l[tSai] = molde::numero(v.value(4));
        // Without a matching product the joined columns are null, and toString turns them into
        // empty texts; the movement still gets its line.
        l[tNome] = v.value(5).toString();
        l[tUnid] = v.value(6).toString();
        l[tLoc] = v.value(7).toString();
        l[tClasse] = v.value(8).toString();
        l[tCusto] = molde::numero(v.value(cValor));
        linhas.append(std::move(l));
    }
    TabCenCusto.carrega(std::move(linhas));
}

void TFormBalCli::BitBtn2Click()
{
    resumo::BotaoOcupado ocupado(BitBtn2);
    molde::protegido([this] {
        QDate de, ate;
        // Checked before recria, so a period that is not accepted ends the run with the work table
        // untouched.
        if (!resumo::lePeriodo(MaskEdit1, MaskEdit2, de, ate))
            return;
        TabCenCusto.recria();
        const qint32 cliente = resumo::codigoEscolhido(ComboBox1);
        geraLinhas(cliente, de, ate);

        // Lives only until this block ends; the global is set for that time, and the preview has
        // to be finished by then.
        TFormBalCliQui layout(*this);
        FormBalCliQui = &layout;
        static const QString legendas[] = {QStringLiteral("CUSTO"), QStringLiteral("VALOR"), QStringLiteral("MEDIO")};
        const int base = RadioGroup1->itemIndex();
        // The captions follow the order of the radio buttons, as cValor does in geraLinhas, so the
        // heading names the column that was priced.
        if (base >= 0 && base < 3)
            layout.QRLabelValor->setText(legendas[base]);
        layout.QRLabelCliente->setText(ComboBox1->currentText());
        layout.QRLabelPeriodo->setText(QStringLiteral("Periodo de ") + molde::textoData(MaskEdit1) +
                                       QStringLiteral(" a ") + molde::textoData(MaskEdit2));
        layout.Preview(this);
    });
}

void TFormBalCli::BitBtn3Click()
{
    close();
}

void TFormBalCli::FormClose()
{
    // Both closeEvent and the destructor come through here; the flag lets the tables be closed
    // once.
    if (m_fechado)
        return;
    m_fechado = true;
    TabEmpresa.close();
    TabCliente.close();
    QFic.close();
}

void TFormBalCli::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
