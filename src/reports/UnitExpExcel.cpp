/*
 * Exports one of two fixed queries, the products or the suppliers, to a CSV file and asks the
 * shell to open it. Both export buttons end in Exporta, which collects the header and the records
 * as lines, hands them to the hidden memo and writes the file from there. Nothing is written until
 * the reading is over, so a database error on the way leaves no half-made file. The queries are
 * opened for an export and closed after it; FormClose closes them again when the window closes or
 * is destroyed.
 */
#include "reports/UnitExpExcel.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/Csv.h"
#include "platform/system/Settings.h"
#include "platform/system/Shell.h"
#include "reports/MoldeRelatorio.h"

#include <QCloseEvent>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormExpExcel* FormExpExcel = nullptr;

TFormExpExcel::TFormExpExcel(QWidget* parent)
    : QDialog(parent), Table2(pf::Connection::logon(), this), Table3(pf::Connection::logon(), this)
{
    FormExpExcel = this;
    setObjectName(QStringLiteral("FormExpExcel"));
    setWindowTitle(QStringLiteral("Exporta para Excel"));
    Table2.setObjectName(QStringLiteral("Table2"));
    Table3.setObjectName(QStringLiteral("Table3"));
    // Fixed column lists; the table names give the columns their declared types.
    Table2.setSql(QStringLiteral("select CODIGO, NOME, PESO, CLASSE, VALOR, UNIDADE, CUSTO, FORNECEDOR from PRODUTOS"));
    Table2.setUpdateTable(QStringLiteral("PRODUTOS"));
    Table3.setSql(QStringLiteral("select CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CEP, FONE, FAX, ESTADUAL, OPERADOR, "
                                 "CNPJ, EMAIL, PAGINA, CONTATO from FORNECEDOR"));
    Table3.setUpdateTable(QStringLiteral("FORNECEDOR"));

    auto* lay = new QVBoxLayout(this);
    auto botao = [this, lay](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Qt makes a button in a dialog auto-default, so Enter could start an export by itself;
        // this turns that off.
        b->setAutoDefault(false);
        lay->addWidget(b);
        return b;
    };
    BitBtn1 = botao("BitBtn1", QStringLiteral("Exportar Arquivo de Produtos"));
    BitBtn2 = botao("BitBtn2", QStringLiteral("Exportar Arquivo de Fornecedores"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lay->addWidget(ProgressBar1);
    BitBtn3 = botao("BitBtn3", QStringLiteral("Retornar"));
    ImpMemo = new pf::forms::HiddenMemo(this);
    ImpMemo->setObjectName(QStringLiteral("ImpMemo"));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormExpExcel::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormExpExcel::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormExpExcel::BitBtn3Click);
}

TFormExpExcel::~TFormExpExcel()
{
    // A window destroyed without being closed gets no close event, so the tables are closed here
    // too. After a normal close this is the second call.
    FormClose();
    // A window made later takes over the global pointer, and the destruction of an older one must
    // not clear it.
    if (FormExpExcel == this)
        FormExpExcel = nullptr;
}

QString TFormExpExcel::nomeArquivo(const QString& prefixo, const QDateTime& agora)
{
    // The second is the one part that varies: an export at 14:05:09 with the prefix ImpProduto
    // gives ImpProduto09.csv. A prefix therefore has at most sixty names, and the same one comes
    // round each minute.
    return QDir(pf::settingsParentDir()).filePath(prefixo + agora.toString(QStringLiteral("ss")) +
                                                  QStringLiteral(".csv"));
}

QString TFormExpExcel::linhaCabecalho(const pf::DataSet& tabela)
{
    QStringList nomes;
    for (int i = 0; i < tabela.fieldCount(); ++i)
        nomes << tabela.fieldDef(i).name;
    return pf::csvLine(nomes);
}

// Each field's text as its type gives it (texts as stored, whole numbers in decimal, doubles in
// the general format, null as nothing); the first one behind "Cod:".
QString TFormExpExcel::linhaRegistro(pf::DataSet& tabela)
{
    QString linha;
    linha.reserve(128);
    for (int i = 0; i < tabela.fieldCount(); ++i) {
        // Taken before the prefix is added, so that "Cod:" belongs to the first field: the code
        // 123 goes to endCsvField as Cod:123, one field and not two.
        const qsizetype inicio = linha.size();
        if (i == 0)
            linha += QLatin1StringView("Cod:");
        tabela.field(i).appendString(linha);
        pf::endCsvField(linha, inicio);
    }
    return linha;
}

void TFormExpExcel::Exporta(pf::Query& tabela, const QString& prefixo)
{
    try {
        // Closed first, so that a query still open is read again from its first row.
        tabela.close();
        tabela.open();
        ImpMemo->clear();
        QStringList linhas{linhaCabecalho(tabela)};
        const int total = tabela.recordCount();
        for (tabela.first(); !tabela.eof(); tabela.next()) {
            linhas << linhaRegistro(tabela);
            molde::avancaProgresso(ProgressBar1, tabela.recNo(), total);
        }
        tabela.close();
        // The list is moved, so from here on linhas is spent and the lines are read back from the
        // memo.
        ImpMemo->setLines(std::move(linhas));

        // One name for the file written and the file opened.
        const QString arquivo = nomeArquivo(prefixo, pf::clockNow());
        QString erro;
        if (!pf::writeCsv(arquivo, ImpMemo->lines(), &erro)) {
            pf::dialogs::showError(QStringLiteral("Não foi possível gravar o arquivo %1:\r%2")
                                       .arg(QDir::toNativeSeparators(arquivo), erro));
            return;
        }
        ProgressBar1->setValue(0);
        // A shell that opens nothing does not undo the export: the file is already written, and
        // the message says where it is.
        if (!pf::shell().openFile(arquivo))
            pf::dialogs::showMessage(QStringLiteral("Nenhum programa abriu o arquivo; ele foi gravado em\r%1")
                                         .arg(QDir::toNativeSeparators(arquivo)));
    } catch (const pf::DbError& e) {
        // The error may come in the middle of the loop with the query still open, so it is closed
        // before the message is shown.
        tabela.close();
        pf::dialogs::showError(e.text());
    }
}

void TFormExpExcel::BitBtn1Click()
{
    Exporta(Table2, QStringLiteral("ImpProduto"));
}

void TFormExpExcel::BitBtn2Click()
{
    Exporta(Table3, QStringLiteral("ImpForne"));
}

void TFormExpExcel::BitBtn3Click()
{
    close();
}

void TFormExpExcel::FormClose()
{
    Table2.close();
    Table3.close();
}

void TFormExpExcel::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
