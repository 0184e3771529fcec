/*
 * Checks the stock helper functions against tables of inputs and expected outputs: access bits,
 * date and number conversion, mask formatting, text padding, EAN-13 bars and code normalisation.
 * Where a group has a _data method, that method lists the rows and its partner fetches one row and
 * compares. Locale, date separator and clock are shared settings, so init fixes them before each
 * row and cleanup puts them back afterwards. The bar tests go from module strings to painted
 * pixels and on to an image that an external decoder reads back.
 */
#include "stock/UnitBiblioteca.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
// Counterpart of the Brazilian locale with the two separators swapped: the point marks decimals
// and the comma marks groups. Tests switch between the two to show which helpers follow the
// regional settings.
const QLocale pointLocale(QLocale::English, QLocale::UnitedStates);

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// Bars of the standard's tables, written out for two codes.
const QString modules7891234567895 = QStringLiteral(
    "101"
    "0110111" "0010111" "0011001" "0011011" "0111101" "0011101" // 8A 9B 1A 2B 3A 4B
    "01010"
    "1001110" "1010000" "1000100" "1001000" "1110100" "1001110" // 5 6 7 8 9 5
    "101");
// One character per module: 3 for the start guard, 6 digits of 7, 5 for the centre guard, 6 digits
// of 7 and 3 for the end guard, 95 in total. The lead digit has no bars of its own; here 9 shows
// only in the A and B choice of the left half, ABBABA.
const QString modules9780201379624 = QStringLiteral(
    "101"
    "0111011" "0001001" "0100111" "0010011" "0100111" "0011001" // 7A 8B 0B 2A 0B 1A
    "01010"
    "1000010" "1000100" "1110100" "1010000" "1101100" "1011100" // 3 7 9 6 2 4
    "101");

} // namespace

class TstBiblioteca : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so a row
    // can't inherit settings from the one before it. The 2026 clock matters for two-digit years,
    // whose century depends on the current year.
    void init()
    {
        pf::setLocale(brazil);
        pf::setDateSeparator(QLatin1Char('/'));
        pf::setClock(at(2026, 12, 16));
    }
    // Also runs after a failed check, which returns early from the test body. The tests can
    // therefore change the locale, separator or clock without undoing it themselves.
    void cleanup()
    {
        pf::setLocale(brazil);
        pf::setDateSeparator(QLatin1Char('/'));
        pf::resetClock();
    }

    void temAcesso_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("expected");
        // 19 is 16 + 2 + 1, so bits 16, 2 and 1 give S and bit 4 gives N.
        QTest::newRow("19/16") << 19 << 16 << "S";
        QTest::newRow("19/4") << 19 << 4 << "N";
        QTest::newRow("19/1") << 19 << 1 << "S";
        QTest::newRow("19/2") << 19 << 2 << "S";
        QTest::newRow("0/1") << 0 << 1 << "N";
        QTest::newRow("1/1") << 1 << 1 << "S";
        QTest::newRow("127/64") << 127 << 64 << "S";
        QTest::newRow("127/128") << 127 << 128 << "N";
        QTest::newRow("255/128") << 255 << 128 << "S";
        QTest::newRow("255/1") << 255 << 1 << "S";
        QTest::newRow("128/128") << 128 << 128 << "S";
        QTest::newRow("128/64") << 128 << 64 << "N";
        // 5 and 3 share bit 1, so a plain AND would be nonzero, yet the answer is N because 3 is
        // not a single bit. The rows below fix N for bit 0, for bit 256 and for negative masks
        // too, even though -1 has every bit set.
        QTest::newRow("5/3 not a bit") << 5 << 3 << "N";
        QTest::newRow("255/0 not a bit") << 255 << 0 << "N";
        QTest::newRow("255/256 not a bit") << 255 << 256 << "N";
        QTest::newRow("-1/1") << -1 << 1 << "N";
        QTest::newRow("-1/128") << -1 << 128 << "N";
        QTest::newRow("-128/128") << -128 << 128 << "N";
    }
    void temAcesso()
    {
        QFETCH(int, mask);
        QFETCH(int, bit);
        QFETCH(QString, expected);
        QCOMPARE(TemAcesso(mask, bit), expected);
    }

    void temAcessoMatchesBitsOverWholeRange()
    {
        // Goes through the eight single bits 1 to 128 for each mask from 0 to 255, where the
        // result has to agree with a plain AND.
        for (int mask = 0; mask <= 255; ++mask)
            for (int bit = 1; bit <= 128; bit <<= 1)
                QCOMPARE(TemAcesso(mask, bit), (mask & bit) ? QStringLiteral("S") : QStringLiteral("N"));
    }

    void dataParaSql_data()
    {
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: conversion error
        const QDateTime c2026 = at(2026, 12, 16);
        const QDateTime c2001 = at(2001, 6, 1);
        QTest::newRow("01/01/01") << c2026 << "01/01/01" << "'01/01/2001'";
        QTest::newRow("31/12/18") << c2026 << "31/12/18" << "'12/31/2018'";
        // Input is day first and output is month first within single quotes: 10 March 2018 goes in
        // as 10/03/2018 and comes out as '03/10/2018'.
        QTest::newRow("10/03/2018") << c2026 << "10/03/2018" << "'03/10/2018'";
        QTest::newRow("1/2/99 single digits") << c2026 << "1/2/99" << "'02/01/1999'";
        // A two-digit year falls in the hundred years that start 50 years before the clock's year.
        // With 2026 that is 1976 to 2075, so 75 becomes 2075 and 76 becomes 1976; with 2001 it is
        // 1951 to 2050.
        QTest::newRow("window top 75") << c2026 << "31/12/75" << "'12/31/2075'";
        QTest::newRow("window bottom 76") << c2026 << "31/12/76" << "'12/31/1976'";
        QTest::newRow("2001: 50 is 2050") << c2001 << "31/12/50" << "'12/31/2050'";
        QTest::newRow("2001: 51 is 1951") << c2001 << "01/01/51" << "'01/01/1951'";
        QTest::newRow("2001: 99 is 1999") << c2001 << "01/01/99" << "'01/01/1999'";
        QTest::newRow("leap day") << c2026 << "29/02/24" << "'02/29/2024'";
        QTest::newRow("four-digit year not windowed") << c2026 << "01/01/1901" << "'01/01/1901'";
        QTest::newRow("no leap day") << c2026 << "29/02/25" << "";
        QTest::newRow("day 32") << c2026 << "32/01/20" << "";
        QTest::newRow("month 13") << c2026 << "10/13/20" << "";
        QTest::newRow("letters") << c2026 << "abc" << "";
        QTest::newRow("empty") << c2026 << "" << "";
        QTest::newRow("masked empty underscores") << c2026 << "__/__/__" << "";
        QTest::newRow("masked empty blanks") << c2026 << "  /  /  " << "";
        // A QLineEdit with an input mask leaves unfilled positions out of its text, so an
        // untouched date field delivers just the two separators.
        QTest::newRow("qt masked empty") << c2026 << "//" << "";
        QTest::newRow("missing year") << c2026 << "10/03/" << "";
        QTest::newRow("dash separator") << c2026 << "10-03-18" << "";
        QTest::newRow("trailing junk") << c2026 << "10/03/18x" << "";
    }
    void dataParaSql()
    {
        QFETCH(QDateTime, clock);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        pf::setClock(clock);
        // An empty expectation means that both converters must throw and ValidaData must answer N.
        // Otherwise both must return the same literal and ValidaData must answer S, which keeps
        // the validator in step with the converters.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(pf::EConvertError, DataParaSql(text));
            QVERIFY_THROWS_EXCEPTION(pf::EConvertError, DataParaSqlFormatada(text));
            QCOMPARE(ValidaData(text), QStringLiteral("N"));
        } else {
            QCOMPARE(DataParaSql(text), expected);
            QCOMPARE(DataParaSqlFormatada(text), expected);
            QCOMPARE(ValidaData(text), QStringLiteral("S"));
        }
    }

    void conversionErrorNamesTheText()
    {
        try {
            DataParaSql(QStringLiteral("abc"));
            // Reached only if nothing was thrown. Without it the test would pass when the
            // conversion wrongly succeeds.
            QFAIL("no conversion error");
        } catch (const pf::EConvertError& e) {
            QCOMPARE(e.text(), QStringLiteral("'abc' is not a valid date"));
        }
    }

    void dataParaSqlFormatadaUsesSystemSeparator()
    {
        // Only the output of DataParaSqlFormatada follows the separator setting. The input is
        // still read with slashes while the setting is a dash, and DataParaSql keeps slashes in
        // its output.
        pf::setDateSeparator(QLatin1Char('-'));
        QCOMPARE(DataParaSqlFormatada(QStringLiteral("10/03/2018")), QStringLiteral("'03-10-2018'"));
        QCOMPARE(DataParaSql(QStringLiteral("10/03/2018")), QStringLiteral("'03/10/2018'"));
    }

    void validaNumero_data()
    {
        QTest::addColumn<bool>("commaLocale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12,5 comma") << true << "12,5" << "S";
        QTest::newRow("12,5 point") << false << "12,5" << "N";
        QTest::newRow("12.5 point") << false << "12.5" << "S";
        QTest::newRow("12.5 comma") << true << "12.5" << "N";
        // Group separators are refused in both locales, so 1.234 is not a number under the comma
        // locale even though that locale writes one thousand two hundred and thirty-four that way.
        QTest::newRow("1.234 comma: no group separator") << true << "1.234" << "N";
        QTest::newRow("1,234 point: no group separator") << false << "1,234" << "N";
        QTest::newRow("1.234,5 comma") << true << "1.234,5" << "N";
        QTest::newRow("empty") << true << "" << "N";
        QTest::newRow("blanks") << true << "   " << "N";
        QTest::newRow("whole") << true << "42" << "S";
        QTest::newRow("negative") << true << "-0,25" << "S";
        QTest::newRow("surrounding blanks") << true << " 7 " << "S";
        QTest::newRow("letters") << true << "abc" << "N";
        QTest::newRow("12A") << true << "12A" << "N";
    }
    void validaNumero()
    {
        QFETCH(bool, commaLocale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        pf::setLocale(commaLocale ? brazil : pointLocale);
        QCOMPARE(ValidaNumero(text), expected);
    }

    void formataAlinhado_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("000000 width 14") << "000000" << 14 << 12.0 << QString(8, ' ') + "000012";
        // The mask's comma and point stand for the locale's group and decimal separators, so the
        // Brazilian result is 2.345,50. Its 8 characters get 2 blanks on the left to reach width
        // 10.
        QTest::newRow("##,##0.00 width 10") << "##,##0.00" << 10 << 2345.5 << "  2.345,50";
        QTest::newRow("millions") << "##,##0.00" << 0 << 1234567.891 << "1.234.567,89";
        QTest::newRow("below thousand") << "##,##0.00" << 0 << 999.994 << "999,99";
        // Rounding comes before grouping: 999.995 becomes 1000.00 and only then needs a thousands
        // separator.
        QTest::newRow("rounds into thousand") << "##,##0.00" << 0 << 999.995 << "1.000,00";
        QTest::newRow("##,##0.00 zero") << "##,##0.00" << 0 << 0.0 << "0,00";
        QTest::newRow("##,##0.00 negative") << "##,##0.00" << 12 << -2345.5 << "   -2.345,50";
        QTest::newRow("##,##0.0 negative") << "##,##0.0" << 8 << -1234.56 << "-1.234,6";
        QTest::newRow("##,##0.0 half") << "##,##0.0" << 0 << 0.25 << "0,3";
        QTest::newRow("0.000 half") << "0.000" << 0 << 0.0625 << "0,063";
        QTest::newRow("0.000 negative half") << "0.000" << 0 << -0.0625 << "-0,063";
        // As a double, 2.675 is slightly below its decimal value, as is 1.005 in the next row.
        // Rounding the binary value would give 2,67 and 1,00, so the expected results require
        // rounding by the decimal digits, with halves going away from zero.
        QTest::newRow("0.00 2.675") << "0.00" << 0 << 2.675 << "2,68";
        QTest::newRow("0.00 1.005") << "0.00" << 0 << 1.005 << "1,01";
        // A negative value that rounds to zero loses its sign. The row with -0.4 under the #0 mask
        // fixes the same rule for whole numbers.
        QTest::newRow("no -0,00") << "##,##0.00" << 0 << -0.004 << "0,00";
        QTest::newRow("#0 half up") << "#0" << 0 << 2.5 << "3";
        QTest::newRow("#0 negative half") << "#0" << 0 << -2.5 << "-3";
        QTest::newRow("#0 small") << "#0" << 0 << 0.4 << "0";
        QTest::newRow("#0 small negative") << "#0" << 0 << -0.4 << "0";
        QTest::newRow("#0 wide") << "#0" << 0 << 123456.0 << "123456";
        QTest::newRow("000000 negative") << "000000" << 14 << -5.0 << QString(7, ' ') + "-000005";
        QTest::newRow("000000 seven digits") << "000000" << 0 << 1234567.0 << "1234567";
        // Padding has an upper limit: 5 characters at width 30 get 19 blanks and not 25, so the
        // result is 24 characters long.
        QTest::newRow("width 30, 5 chars") << "#0" << 30 << 12345.0 << QString(19, ' ') + "12345";
        // The width is a minimum. A result that is already longer stays whole, because cutting it
        // would lose digits.
        QTest::newRow("wider than width") << "000000" << 3 << 12.0 << "000012";
        QTest::newRow("exactly width") << "000000" << 6 << 12.0 << "000012";
        // The percent sign is copied as plain text; the value is not multiplied by 100.
        QTest::newRow("0.0% literal") << "0.0%" << 0 << 12.345 << "12,3%";
        // A 0 after the point forces a decimal place and a # allows one. With 0.0## the value 12
        // keeps one decimal, 0.125 shows three, and 0.12345 is rounded to three.
        QTest::newRow("0.0## one decimal") << "0.0##" << 0 << 12.0 << "12,0";
        QTest::newRow("0.0## three decimals") << "0.0##" << 0 << 0.125 << "0,125";
        QTest::newRow("0.0## rounds") << "0.0##" << 0 << 0.12345 << "0,123";
        QTest::newRow("#000") << "#000" << 0 << 42.0 << "042";
        QTest::newRow("#000 wide") << "#000" << 0 << 12345.0 << "12345";
        QTest::newRow("0.# no decimal") << "0.#" << 0 << 0.04 << "0";
        QTest::newRow("0.# decimal") << "0.#" << 0 << 2.06 << "2,1";
        // With no 0 in the mask nothing forces a digit, so zero comes out as empty text.
        QTest::newRow("# zero is empty") << "#" << 0 << 0.0 << "";
    }
    void formataAlinhado()
    {
        QFETCH(QString, mask);
        QFETCH(int, width);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormataAlinhado(mask, width, value), expected);
    }

    void formataAlinhadoUsesRegionalSeparators()
    {
        pf::setLocale(pointLocale);
        QCOMPARE(FormataAlinhado(QStringLiteral("##,##0.00"), 10, 2345.5), QStringLiteral("  2,345.50"));
    }

    void formataDecimalPonto_data()
    {
        QTest::addColumn<bool>("commaLocale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << true << 0.0 << "0.000";
        QTest::newRow("2345.5") << true << 2345.5 << "2345.500";
        QTest::newRow("-0.25") << true << -0.25 << "-0.250";
        // Three decimals, a point and no grouping, whatever the locale. 1234567.0625 lies halfway
        // between two results and rounds up to .063.
        QTest::newRow("no thousands") << true << 1234567.0625 << "1234567.063";
        QTest::newRow("tiny negative") << true << -0.0001 << "0.000";
        QTest::newRow("point locale") << false << 2345.5 << "2345.500";
    }
    void formataDecimalPonto()
    {
        QFETCH(bool, commaLocale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        pf::setLocale(commaLocale ? brazil : pointLocale);
        QCOMPARE(FormataDecimalPonto(value), expected);
    }

    void completaTexto_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pad") << "ABC" << 5 << "ABC  ";
        QTest::newRow("cut") << "ABC" << 2 << "AB";
        QTest::newRow("exact") << "ABC" << 3 << "ABC";
        QTest::newRow("zero") << "ABC" << 0 << "";
        QTest::newRow("negative") << "ABC" << -4 << "";
        QTest::newRow("empty text") << "" << 3 << "   ";
        // At most 150 blanks are added, so a width of 200 gives 3 + 150 = 153 characters. A caller
        // that needs a longer fixed-width field does not get it from this function.
        QTest::newRow("at most 150 blanks") << "ABC" << 200 << "ABC" + QString(150, ' ');
        QTest::newRow("keeps inner blanks") << " A B" << 6 << " A B  ";
    }
    void completaTexto()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(CompletaTexto(text, width), expected);
    }

    void repeteTexto_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three") << "ab" << 3 << "ababab";
        QTest::newRow("one") << "ab" << 1 << "ab";
        QTest::newRow("zero") << "ab" << 0 << "";
        QTest::newRow("negative") << "ab" << -2 << "";
        QTest::newRow("blanks") << " " << 150 << QString(150, ' ');
    }
    void repeteTexto()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(RepeteTexto(text, count), expected);
    }

    void ean13Modulos_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7891234567895") << "7891234567895" << modules7891234567895;
        QTest::newRow("9780201379624") << "9780201379624" << modules9780201379624;
        // Only the first 13 characters count, so extra text neither changes the bars nor raises an
        // error.
        QTest::newRow("characters after 13th ignored") << "9780201379624XYZ" << modules9780201379624;
    }
    void ean13Modulos()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const QString m = EAN13Modulos(code);
        // The length and the three guards are checked before the whole string, so a layout mistake
        // is reported as such. The centre guard starts at 3 + 6 * 7 = 45.
        QCOMPARE(m.size(), 95);
        QCOMPARE(m.left(3), QStringLiteral("101"));
        QCOMPARE(m.mid(45, 5), QStringLiteral("01010"));
        QCOMPARE(m.right(3), QStringLiteral("101"));
        QCOMPARE(m, expected);
    }

    void ean13LeadDigitSelectsParity()
    {
        // Lead 9 is ABBABA: positions 3 and 5 take set B.
        const QString three = EAN13Modulos(QStringLiteral("9003030000000"));
        const QString two = EAN13Modulos(QStringLiteral("9002020000000"));
        for (int position : {3, 5}) {
            // Positions count from 1 at the second character, since the lead digit is not drawn.
            // Position 3 starts at module 3 + 2 * 7 = 17 and position 5 at 31.
            const int offset = 3 + (position - 1) * 7;
            QCOMPARE(three.mid(offset, 7), QStringLiteral("0100001"));
            QCOMPARE(two.mid(offset, 7), QStringLiteral("0011011"));
        }
        // Lead 0 is all set A; a first character that is not a digit counts as 0.
        const QString zero = EAN13Modulos(QStringLiteral("0003030000000"));
        QCOMPARE(zero.mid(3 + 2 * 7, 7), QStringLiteral("0111101"));
        QCOMPARE(EAN13Modulos(QStringLiteral("A003030000000")), zero);
        // The check digit is drawn as given, not computed.
        QCOMPARE(EAN13Modulos(QStringLiteral("7891234567890")).mid(85, 7), QStringLiteral("1110010"));
    }

    void ean13BadText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("12 characters") << "789123456789";
        QTest::newRow("empty") << "";
        // From the second to the 13th character only digits are accepted. The first one is more
        // lenient: a letter there counts as lead digit 0.
        QTest::newRow("letter at 13") << "789123456789A";
        QTest::newRow("blank at 2") << "7 91234567895";
    }
    void ean13BadText()
    {
        QFETCH(QString, code);
        QVERIFY_THROWS_EXCEPTION(pf::EConvertError, EAN13Modulos(code));
        QImage img(120, 100, QImage::Format_RGB32);
        QPainter p(&img);
        QVERIFY_THROWS_EXCEPTION(pf::EConvertError, DesenhaEAN13(code, p));
    }

    void desenhaEAN13Pixels()
    {
        const QRgb grey = qRgb(128, 128, 128);
        QImage img(120, 100, QImage::Format_RGB32);
        img.fill(grey);
        {
            // The inner block ends the painter before the pixels are read, and the brush check
            // runs while it is still active. Drawing leaves the caller's brush set to white, and
            // this test fixes that side effect.
            QPainter p(&img);
            DesenhaEAN13(QStringLiteral("9780201379624"), p);
            QCOMPARE(p.brush().color(), QColor(Qt::white));
        }
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                QRgb expected = grey;
                // The 95 modules are one pixel wide and fill x from 10 to 10 + 94 = 104, and y
                // from 0 to 84. White modules are painted as well, so grey may survive only
                // outside that rectangle.
                if (x >= 10 && x <= 104 && y < 85)
                    expected = modules9780201379624.at(x - 10) == QLatin1Char('1') ? qRgb(0, 0, 0)
                                                                                    : qRgb(255, 255, 255);
                if (img.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    void desenhaBarrasAnyCharacterButZeroIsBlack()
    {
        QImage img(20, 90, QImage::Format_RGB32);
        img.fill(Qt::red);
        {
            QPainter p(&img);
            // The four characters land on x = 10 to 13 as black, black, white and black: the
            // letter and the blank count as bars, and only 0 gives white. Pixels 9 and 14 show
            // that nothing is drawn beside them.
            DesenhaBarras(QStringLiteral("1x0 "), p);
        }
        QCOMPARE(img.pixel(10, 0), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(11, 40), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(12, 84), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(13, 84), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(14, 0), QColor(Qt::red).rgb());
        QCOMPARE(img.pixel(9, 0), QColor(Qt::red).rgb());
    }

    void desenhaEAN13ReadsBack_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("7891234567895") << "7891234567895";
        QTest::newRow("9780201379624") << "9780201379624";
        QTest::newRow("4006381333931") << "4006381333931";
    }
    void desenhaEAN13ReadsBack()
    {
        QFETCH(QString, code);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // A missing decoder fails the test instead of skipping it, so machines that run this suite
        // need zbarimg on the search path.
        QVERIFY2(!zbar.isEmpty(), "zbarimg (zbar-tools) is needed");
        QImage img(130 * 3, 85 * 2 + 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            // Scaling comes first, so the shift is scaled too: bars start at x = (5 + 10) * 3 = 45
            // and y = 10 * 2 = 20, with modules 3 pixels wide. The white space left on both sides
            // is the quiet zone that barcode readers need.
            p.scale(3, 2);
            p.translate(5, 10);
            DesenhaEAN13(code, p);
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("ean.png"));
        QVERIFY(img.save(file));
        QProcess proc;
        // With --raw the decoder prints the bare data without the symbology name in front, so
        // after trimming the line end the output can be compared directly with the code.
        proc.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(proc.readAllStandardOutput()).trimmed(), code);
    }

    void normalizaCodigo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("trimFirst");
        QTest::addColumn<QString>("expected");
        // Text that reads as a 32-bit integer, decimal or hexadecimal, is rewritten with at least
        // six digits, the sign not counted: -5 gives -000005 and $1F gives 000031. $FFFFFFFF wraps
        // round to -1. Anything else, such as 2147483648 or -$1F, stays as text and only loses its
        // outer blanks.
        const struct {
            const char* name;
            const char* typed;
            const char* product; // trimFirst = true
            // The two results differ when a blank follows the number or a tab precedes it. Without
            // trimming first, "7 " does not convert, so it is treated as text and ends up as 7
            // instead of 000007. Leading blanks do no harm in either mode.
            const char* other;   // trimFirst = false
        } rows[] = {
            {"12", "12", "000012", "000012"},
            {"0000012", "0000012", "000012", "000012"},
            {"0", "0", "000000", "000000"},
            {"-5", "-5", "-000005", "-000005"},
            {"+5", "+5", "000005", "000005"},
            {"+7", "+7", "000007", "000007"},
            {"1000000", "1000000", "1000000", "1000000"},
            {"1234567", "1234567", "1234567", "1234567"},
            {"max", "2147483647", "2147483647", "2147483647"},
            {"min", "-2147483648", "-2147483648", "-2147483648"},
            {"beyond max", "2147483648", "2147483648", "2147483648"},
            {"beyond min", "-2147483649", "-2147483649", "-2147483649"},
            {"$1F", "$1F", "000031", "000031"},
            {"X1F", "X1F", "000031", "000031"},
            {"x1f", "x1f", "000031", "000031"},
            {"0x1f", "0x1f", "000031", "000031"},
            {"0X1F", "0X1F", "000031", "000031"},
            {"$FFFFFFFF negative", "$FFFFFFFF", "-000001", "-000001"},
            {"$7FFFFFFF", "$7FFFFFFF", "2147483647", "2147483647"},
            {"hex too large", "$100000000", "$100000000", "$100000000"},
            {"sign before hex", "-$1F", "-$1F", "-$1F"},
            {"abc", "abc", "abc", "abc"},
            {"letters kept", "aBc1", "aBc1", "aBc1"},
            {"12A", "12A", "12A", "12A"},
            {"1,5", "1,5", "1,5", "1,5"},
            {"1.5", "1.5", "1.5", "1.5"},
            {"empty", "", "", ""},
            {"blanks only", "   ", "", ""},
            {"7 and blank", "7 ", "000007", "7"},
            {"blank 12 blank", " 12 ", "000012", "12"},
            {"leading blank", " 12", "000012", "000012"},
            {"inner blank", "1 2", "1 2", "1 2"},
            {"tab", "\t12", "000012", "12"},
            {"blanks around text", "  AB C  ", "AB C", "AB C"},
            {"kit slash", "/12", "/12", "/12"},
        };
        // Each entry becomes two rows, one per trim mode, with the mode in the row name so that a
        // failure shows which one broke.
        for (const auto& r : rows) {
            QTest::newRow(qPrintable(QStringLiteral("product: %1").arg(QLatin1String(r.name))))
                << QString::fromLatin1(r.typed) << true << QString::fromLatin1(r.product);
            QTest::newRow(qPrintable(QStringLiteral("other: %1").arg(QLatin1String(r.name))))
                << QString::fromLatin1(r.typed) << false << QString::fromLatin1(r.other);
        }
    }
    void normalizaCodigo()
    {
        QFETCH(QString, typed);
        QFETCH(bool, trimFirst);
        QFETCH(QString, expected);
        QCOMPARE(NormalizaCodigo(typed, trimFirst), expected);
    }
};

QTEST_MAIN(TstBiblioteca)
#include "tst_biblioteca.moc"
