/*
 * Checks how a product picture is scaled, named, stored as a JPEG in the "imagens" folder and
 * shown in a label. TamanhoFoto is tested on bare sizes, while the other tests write real picture
 * files into the Env's own folder and pass them to GravaFoto. GravaFoto returns the stored image,
 * or a null image together with a text in erro, so tests look at both and then at the files on
 * disk. The "imagens" folder has to be made by the test itself.
 */
#include "support/TestSupport.h"
#include "platform/system/Settings.h"
#include "registers/UnitFoto.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QtTest>

// Product photographs: the size rule, the file name and the replacement of the file.
class TstFoto : public QObject {
    Q_OBJECT
private slots:
    void sizeRule_data();
    void sizeRule();
    void unsafeCodesNameNoFile_data();
    void unsafeCodesNameNoFile();
    void storesReducedJpegAndShowsIt();
    void largeJpegIsStoredReduced_data();
    void largeJpegIsStoredReduced();
    void unreadablePictureKeepsOldFile();
    void missingFolderSaysSo();
};

// The proportions are not kept exactly. 800x600 becomes 267 wide, a third, but 198 high where a
// third would be 200. Small pictures are widened to 268 at their own height, as 100x80 to 268x80,
// and no row expects a height above 198.
void TstFoto::sizeRule_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("800x600") << QSize(800, 600) << QSize(267, 198);
    QTest::newRow("1000x750") << QSize(1000, 750) << QSize(268, 188);
    QTest::newRow("3000x4000") << QSize(3000, 4000) << QSize(150, 198);
    QTest::newRow("200x150") << QSize(200, 150) << QSize(268, 150);
    QTest::newRow("400x250") << QSize(400, 250) << QSize(400, 198);
    QTest::newRow("134 wide") << QSize(134, 100) << QSize(268, 100);
    QTest::newRow("100x80 narrow") << QSize(100, 80) << QSize(268, 80);
    QTest::newRow("1x1") << QSize(1, 1) << QSize(268, 1);
}

void TstFoto::sizeRule()
{
    QFETCH(QSize, original);
    QFETCH(QSize, stored);
    QCOMPARE(TamanhoFoto(original), stored);
}

void TstFoto::unsafeCodesNameNoFile_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("parent") << "../X";
    QTest::newRow("dotdot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("empty") << "";
    QTest::newRow("backslash") << "A\\B";
    QTest::newRow("absolute") << "/tmp/X";
}

void TstFoto::unsafeCodesNameNoFile()
{
    QFETCH(QString, codigo);
    ts::Env env(true, false);
    QVERIFY(ArquivoFoto(codigo).isEmpty());
    // The folder exists here, so a refusal can only come from the code and not from a missing
    // folder.
    QDir(env.dir()).mkpath("imagens");
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString origem = env.dir() + "/origem.png";
    QVERIFY(img.save(origem));
    // Taken after the source picture and the folder were made, so any later difference is a file
    // left by GravaFoto.
    const QStringList antes = QDir(env.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QString erro;
    QVERIFY(GravaFoto(origem, codigo, &erro).isNull());
    QVERIFY(!erro.isEmpty());
    QCOMPARE(QDir(env.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    QVERIFY(QDir(env.dir() + "/imagens").isEmpty());
    // The listing above covers the Env's folder; this looks one level higher, where a path
    // climbing out of it would end.
    QVERIFY(!QFileInfo::exists(QFileInfo(env.dir()).path() + "/X.jpg"));
}

void TstFoto::storesReducedJpegAndShowsIt()
{
    ts::Env env(true, false);
    QDir(env.dir()).mkpath("imagens");
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString origem = env.dir() + "/grande.png";
    QVERIFY(img.save(origem));
    QString erro;
    const QImage gravada = GravaFoto(origem, "000012", &erro);
    QVERIFY2(!gravada.isNull(), qPrintable(erro));
    const QString arquivo = env.dir() + "/imagens/000012.jpg";
    // Naming the format makes the load fail if the file is a JPEG by name alone.
    QImage lida(arquivo, "JPG");
    QCOMPARE(lida.size(), QSize(267, 198));
    QLabel caixa;
    caixa.setFixedSize(268, 198);
    MostraFoto(&caixa, "000012");
    QVERIFY(!caixa.pixmap().isNull());
    // Found only under the code as stored.
    MostraFoto(&caixa, "12");
    QVERIFY(caixa.pixmap().isNull());
}

void TstFoto::largeJpegIsStoredReduced_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("stored");
    // Above Qt's default decoding limit of 128 MB.
    QTest::newRow("8000x6000") << QSize(8000, 6000) << QSize(267, 198);
    // Even at three bytes a pixel the smaller of the two pictures needs 144,000,000 bytes, about
    // 137 MiB.
    QTest::newRow("8000x8000") << QSize(8000, 8000) << QSize(200, 198);
}

void TstFoto::largeJpegIsStoredReduced()
{
    QFETCH(QSize, original);
    QFETCH(QSize, stored);
    ts::Env env(true, false);
    QDir(env.dir()).mkpath("imagens");
    const QString origem = env.dir() + "/foto.jpg";
    {
        // The inner block frees this buffer, up to 192,000,000 bytes, before GravaFoto decodes the
        // picture again.
        QImage img(original, QImage::Format_RGB888);
        img.fill(Qt::red);
        QVERIFY(img.save(origem, "JPG", 50));
    }
    QString erro;
    const QImage gravada = GravaFoto(origem, "000007", &erro);
    QVERIFY2(!gravada.isNull(), qPrintable(erro));
    QImage lida(env.dir() + "/imagens/000007.jpg", "JPG");
    QCOMPARE(lida.size(), stored);
    // The right size alone would also fit a blank picture, so the centre must still be red. The
    // limits leave room for the small colour shifts of JPEG.
    const QColor meio = lida.pixelColor(stored.width() / 2, stored.height() / 2);
    QVERIFY2(meio.red() > 200 && meio.green() < 60 && meio.blue() < 60, qPrintable(meio.name()));
}

void TstFoto::unreadablePictureKeepsOldFile()
{
    ts::Env env(true, false);
    QDir(env.dir()).mkpath("imagens");
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString origem = env.dir() + "/a.png";
    QVERIFY(img.save(origem));
    QString erro;
    QVERIFY(!GravaFoto(origem, "000001", &erro).isNull());
    const QString arquivo = env.dir() + "/imagens/000001.jpg";
    // The bytes are read before the second call, so the comparison at the end shows that the
    // stored file was not rewritten.
    const QByteArray antes = [&] { QFile f(arquivo); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QFile lixo(env.dir() + "/lixo.jpg");
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("not a picture");
    // Closing flushes the text to disk before GravaFoto opens the file.
    lixo.close();
    QVERIFY(GravaFoto(lixo.fileName(), "000001", &erro).isNull());
    QCOMPARE(erro, "Não foi possível ler a imagem " + lixo.fileName() + ": o arquivo é grande demais ou não é uma imagem.");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

// No "imagens" folder is made here. The picture itself is readable, so the message has to name the
// target file and not the source.
void TstFoto::missingFolderSaysSo()
{
    ts::Env env(true, false);
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString origem = env.dir() + "/a.png";
    QVERIFY(img.save(origem));
    QString erro;
    QVERIFY(GravaFoto(origem, "000001", &erro).isNull());
    QVERIFY(erro.contains("000001.jpg"));
}

QTEST_MAIN(TstFoto)
#include "tst_foto.moc"
