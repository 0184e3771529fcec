/*
 * Drives the export window by clicking its buttons, then checks the bytes written, the paths
 * handed to the shell and the messages caught by the door. A fresh environment and temporary
 * folder surround each test, and ESTOQUE_HOME names a subfolder there. Exports are expected in the
 * parent of that subfolder, under a name ending in the two-digit seconds of the test clock. Rows
 * are inserted straight into the database, so a test fully controls what the window reads.
 */
#include "support/TestSupport.h"
#include "platform/system/Clock.h"
#include "platform/system/Shell.h"
#include "reports/UnitExpExcel.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The export of products and suppliers to a semicolon-separated file through its window.
class TstExpExcel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsButtons();
    void productBytesExactly();
    void exponentsInTheGeneralFormat();
    void supplierLineBeginsWithItsCode();
    void awkwardTextsAreQuoted();
    void sameSecondOverwrites();
    void emptyAndOneRowTables_data();
    void emptyAndOneRowTables();
    void noProgramGivesThePath();
    void unwritableFileShowsError();

private:
    QByteArray leArquivo(const QString& nome) const;
    std::unique_ptr<ts::Env> m_env;
    std::unique_ptr<QTemporaryDir> m_raiz;   // stands for c:\tolvaro\, the settings folder inside
    // The Estoque folder inside m_raiz; exports land beside it, not in it.
    QString m_pasta;
};

namespace {

// A shell with no program for ".csv".
class ShellSemPrograma : public pf::Shell {
public:
    bool startCalculator() override { return false; }
    bool openFile(const QString& path) override
    {
        // The path is noted before refusing, so a test can tell that opening was tried.
        tentados << path;
        return false;
    }
    QStringList tentados;
};

// Gives null once another kind of shell is installed, as noProgramGivesThePath does, so use it
// only while the recording shell is in place.
pf::RecordingShell* shellGravado()
{
    return dynamic_cast<pf::RecordingShell*>(&pf::shell());
}

// The figures are QVariant so that a test can pass QVariant() and store a null.
void produto(int id, const QString& codigo, const QString& nome, const QVariant& peso, const QString& classe,
             const QVariant& valor, const QString& unidade, const QVariant& custo, const QVariant& fornecedor)
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PESO, CLASSE, VALOR, UNIDADE, CUSTO, FORNECEDOR) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, codigo, nome, peso, classe, valor, unidade, custo, fornecedor});
}

} // namespace

void TstExpExcel::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    m_raiz = std::make_unique<QTemporaryDir>();
    m_pasta = m_raiz->filePath("Estoque");
    QVERIFY(QDir().mkpath(m_pasta));
    // The variable belongs to the process and outlives a test; setting it here also replaces the
    // value left by unwritableFileShowsError.
    qputenv("ESTOQUE_HOME", m_pasta.toLocal8Bit());
}

void TstExpExcel::cleanup()
{
    // The environment goes first, while the folder it was pointed at still exists.
    m_env.reset();
    m_raiz.reset();
}

QByteArray TstExpExcel::leArquivo(const QString& nome) const
{
    QFile f(m_raiz->filePath(nome));
    // A marker text keeps a missing file from being mistaken for an empty one when a comparison
    // fails.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(no file ") + nome.toUtf8() + ")";
    return f.readAll();
}

void TstExpExcel::opensWithItsButtons()
{
    TFormExpExcel w;
    QCOMPARE(w.windowTitle(), QString("Exporta para Excel"));
    QCOMPARE(w.BitBtn1->text(), QString("Exportar Arquivo de Produtos"));
    QCOMPARE(w.BitBtn2->text(), QString("Exportar Arquivo de Fornecedores"));
    QCOMPARE(w.BitBtn3->text(), QString("Retornar"));
    // The window is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the memo itself is hidden.
    QVERIFY(!w.ImpMemo->isVisibleTo(&w));
    QVERIFY(!w.Table2.isActive() && !w.Table3.isActive());
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::productBytesExactly()
{
    // Ç takes two bytes in UTF-8 but must reach the file as the single byte C7. In the expected
    // literal the hex escape stops at the O only because O is no hex digit; a digit or a letter
    // from A to F there would be swallowed.
    produto(1, "000123", QString::fromUtf8("PARAFUSO AÇO"), 1.5, "000012", 12.5, "UN", 0.1, 7);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    // Windows-1252, no byte-order mark, CRLF after every line; the clock stands at 10:30:15.
    QCOMPARE(leArquivo("ImpProduto15.csv"),
             QByteArray("CODIGO;NOME;PESO;CLASSE;VALOR;UNIDADE;CUSTO;FORNECEDOR;\r\n"
                        "Cod:000123;PARAFUSO A\xC7O;1,5;000012;12,5;UN;0,1;7;\r\n"));
    // The file written is the one opened; the window stays open with its tables closed.
    QCOMPARE(shellGravado()->opened, QStringList{m_raiz->filePath("ImpProduto15.csv")});
    // Header and one row, with no empty last line, although the file itself ends with a line
    // break.
    QCOMPARE(w.ImpMemo->toPlainText().split('\n').size(), 2);
    QVERIFY(!w.Table2.isActive());
    QCOMPARE(w.ProgressBar1->value(), 0);
    TS_VERIFY_DOOR(*m_env);
}

// Large and small figures as the program's general format writes them.
void TstExpExcel::exponentsInTheGeneralFormat()
{
    produto(1, "000001", "GRANDE", 1e20, "", 1e-5, "UN", 2.5e-7, 3);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    // Splitting at the line feed leaves the carriage return on the line. value(1) gives an empty
    // array if the row is missing, so the test fails instead of crashing.
    QCOMPARE(leArquivo("ImpProduto15.csv").split('\n').value(1), QByteArray("Cod:000001;GRANDE;1E20;;1E-5;UN;2,5E-7;3;\r"));
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::supplierLineBeginsWithItsCode()
{
    // ID and CODIGO differ so that the line shows which one is exported. Columns not named here
    // must come out as empty fields that keep their semicolons.
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME, CIDADE, CEP, EMAIL) VALUES (1, 12, 'ACME', 'CAMPINAS', "
             "'13000-000', 'vendas@acme.com.br')");
    TFormExpExcel w;
    ts::click(w.BitBtn2);
    QCOMPARE(leArquivo("ImpForne15.csv"),
             QByteArray("CODIGO;NOME;ENDERECO;CIDADE;ESTADO;CEP;FONE;FAX;ESTADUAL;OPERADOR;CNPJ;EMAIL;PAGINA;CONTATO;\r\n"
                        "Cod:12;ACME;;CAMPINAS;;13000-000;;;;;;vendas@acme.com.br;;;\r\n"));
    QCOMPARE(shellGravado()->opened, QStringList{m_raiz->filePath("ImpForne15.csv")});
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::awkwardTextsAreQuoted()
{
    // The semicolon forces quotes around the field, and the inch mark inside is doubled: 1/2"
    // becomes 1/2"".
    produto(1, "000001", "TUBO; 1/2\" PVC", QVariant(), "", QVariant(), "", QVariant(), QVariant());
    produto(2, "A;1", "LUVA", QVariant(), "000012", 3, "PC", 2, 1);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    const QList<QByteArray> linhas = leArquivo("ImpProduto15.csv").split('\n');
    // Header, two rows and the empty piece after the last line break make four.
    QCOMPARE(linhas.size(), 4);
    QVERIFY(linhas.contains("Cod:000001;\"TUBO; 1/2\"\" PVC\";;;;;;;\r"));
    // The code with its prefix is one field.
    QVERIFY(linhas.contains("\"Cod:A;1\";LUVA;;000012;3;PC;2;1;\r"));
    QCOMPARE(linhas.last(), QByteArray());
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::sameSecondOverwrites()
{
    produto(1, "000001", "PRIMEIRO", 1, "000012", 1, "UN", 1, 1);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    // The same window exports twice, so the second click must read the table again.
    ts::exec("UPDATE PRODUTOS SET NOME = 'SEGUNDO'");
    // Two minutes later but again at second 15, so the name repeats and the first file is
    // replaced.
    pf::setClock(QDateTime(QDate(2026, 6, 15), QTime(10, 32, 15)));
    ts::click(w.BitBtn1);
    QVERIFY(leArquivo("ImpProduto15.csv").contains("SEGUNDO"));
    QVERIFY(!leArquivo("ImpProduto15.csv").contains("PRIMEIRO"));
    // Second 7 gives 07 in the name, and a new file.
    pf::setClock(QDateTime(QDate(2026, 6, 15), QTime(10, 32, 7)));
    ts::click(w.BitBtn1);
    QVERIFY(leArquivo("ImpProduto07.csv").contains("SEGUNDO"));
    QCOMPARE(shellGravado()->opened.size(), 3);
    QCOMPARE(shellGravado()->opened.last(), m_raiz->filePath("ImpProduto07.csv"));
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::emptyAndOneRowTables_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("empty: the header only") << 0;
    QTest::newRow("one row: the bar stays") << 1;
    QTest::newRow("three rows") << 3;
}

void TstExpExcel::emptyAndOneRowTables()
{
    QFETCH(int, rows);
    for (int i = 0; i < rows; ++i)
        produto(i + 1, QString("00000%1").arg(i + 1), "P", 1, "000012", 1, "UN", 1, 1);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    const QByteArray dados = leArquivo("ImpProduto15.csv");
    // The header has its own line break, so three rows give four and an empty table gives one.
    QCOMPARE(dados.count("\r\n"), rows + 1);
    QVERIFY(dados.startsWith("CODIGO;NOME;PESO;CLASSE;VALOR;UNIDADE;CUSTO;FORNECEDOR;\r\n"));
    QCOMPARE(w.ProgressBar1->value(), 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::noProgramGivesThePath()
{
    auto sem = std::make_unique<ShellSemPrograma>();
    // installShell takes ownership; this pointer stays usable only while that shell is installed.
    ShellSemPrograma* s = sem.get();
    pf::installShell(std::move(sem));
    const QString arquivo = QDir::toNativeSeparators(m_raiz->filePath("ImpProduto15.csv"));
    // The expectation must be set before the click that raises the message. The message shows
    // native separators, while the shell receives the path with Qt's forward slashes.
    m_env->door().expectMessage("Nenhum programa abriu o arquivo; ele foi gravado em\r" + arquivo);
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    QCOMPARE(s->tentados, QStringList{m_raiz->filePath("ImpProduto15.csv")});
    QVERIFY(QFile::exists(arquivo));
    TS_VERIFY_DOOR(*m_env);
}

void TstExpExcel::unwritableFileShowsError()
{
    // The parent folder of the settings folder is missing.
    qputenv("ESTOQUE_HOME", m_raiz->filePath("nada/Estoque").toLocal8Bit());
    TFormExpExcel w;
    ts::click(w.BitBtn1);
    QCOMPARE(m_env->door().messages.size(), 1);
    // Only the start is compared; the text after the path is left open.
    QVERIFY2(m_env->door().messages.value(0).text.startsWith(
                 "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(m_raiz->filePath("nada/ImpProduto15.csv"))),
             qPrintable(m_env->door().messages.value(0).text));
    QCOMPARE(m_env->door().messages.value(0).icon, QMessageBox::Critical);
    QVERIFY(shellGravado()->opened.isEmpty());
    QVERIFY(!w.Table2.isActive());
    // The message was not announced with expectMessage, so the failures are emptied by hand and
    // only the pending list is checked.
    m_env->door().failures.clear();
    QVERIFY(m_env->door().pending().isEmpty());
}

// Widgets need the QApplication that this macro creates. The moc file is included because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstExpExcel)
#include "tst_expexcel.moc"
