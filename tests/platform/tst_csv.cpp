/*
 * Checks the text of single fields and lines, their conversion to Windows-1252 bytes, and the file
 * finally written from them. Only the last two tests touch the disk, in a temporary folder of
 * their own.
 */
#include "platform/system/Csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The semicolon-separated writer: quoting, code page and line ends.
class TstCsv : public QObject {
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void lineEndsEveryFieldWithSemicolon();
    void windows1252_data();
    void windows1252();
    void writesCrlfWithoutBom();
    void unwritableFileSaysWhy();
};

void TstCsv::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "PARAFUSO" << "PARAFUSO";
    QTest::newRow("blanks kept") << "  A  " << "  A  ";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("semicolon") << "A;B" << "\"A;B\"";
    QTest::newRow("quote doubled") << "TUBO 1/2\"" << "\"TUBO 1/2\"\"\"";
    QTest::newRow("quote only inside") << "A\"B" << "\"A\"\"B\"";
    QTest::newRow("line feed") << "A\nB" << "\"A\nB\"";
    QTest::newRow("carriage return") << "A\rB" << "\"A\rB\"";
    QTest::newRow("comma is no separator") << "1,5" << "1,5";
}

void TstCsv::field()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(pf::csvField(value), written);
    // Written into the line first, then ended there: the same field, after what came before.
    QString line = QStringLiteral("A;");
    line += value;
    // The 2 is where the field begins, just after "A;". Only the text from there on is quoted, so
    // what stands before it stays as it was.
    pf::endCsvField(line, 2);
    QCOMPARE(line, QStringLiteral("A;") + written + QLatin1Char(';'));
}

void TstCsv::lineEndsEveryFieldWithSemicolon()
{
    // The last field gets its semicolon too, and an empty one leaves just that, hence the ";;".
    // With no fields the line is empty.
    QCOMPARE(pf::csvLine({"Cod:1", "A;B", "", "x"}), QString("Cod:1;\"A;B\";;x;"));
    QCOMPARE(pf::csvLine({}), QString());
}

void TstCsv::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "ABC;1" << QByteArray("ABC;1");
    QTest::newRow("latin accents") << QString::fromUtf8("AÇÃO é") << QByteArray("A\xC7\xC3O \xE9");
    // These three have code page bytes between 0x80 and 0x9F, unlike their Unicode values, so a
    // plain Latin-1 conversion would fail here.
    QTest::newRow("euro and dashes") << QString::fromUtf8("€–—") << QByteArray("\x80\x96\x97");
    // One question mark for each character that has no byte.
    QTest::newRow("not in the code page") << QString::fromUtf8("ĀЖ") << QByteArray("??");
}

void TstCsv::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(pf::toWindows1252(text), bytes);
}

void TstCsv::writesCrlfWithoutBom()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    // The older file has 30 bytes and the new one 27, so a write that did not truncate would leave
    // a tail.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older and longer file\r\n\r\n\r\n");
    old.close();
    QString erro;
    QVERIFY(pf::writeCsv(path, {"CODIGO;NOME;", QString::fromUtf8("Cod:1;MAÇÃ;")}, &erro));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("CODIGO;NOME;\r\nCod:1;MA\xC7\xC3;\r\n"));
}

void TstCsv::unwritableFileSaysWhy()
{
    QTemporaryDir dir;
    QString erro;
    // The missing folders are not created: the call returns false and fills in the text.
    QVERIFY(!pf::writeCsv(dir.filePath("no/such/folder/a.csv"), {"x"}, &erro));
    QVERIFY(!erro.isEmpty());
}

// Runs on a QCoreApplication, as nothing here needs a window.
QTEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
