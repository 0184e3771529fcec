/*
 * Checks how the pf namespace reads and writes dates, numbers, integers and masks, along with its
 * settable clock, its trim and its line files. Many tests come in pairs: Qt Test calls the
 * function ending in _data to build a table, then runs its partner once for each row. The expected
 * text is either written out in the table or taken from Qt's own formatting of the same value.
 * Locale and clock are shared state behind pf::setLocale and pf::setClock, so init and cleanup set
 * them around each run.
 */
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Decimal comma and point between groups: 1234.5 is written 1.234,5 here and 1,234.5 in
// pointLocale. Running a check under both shows up a separator that is fixed in the code instead
// of taken from the locale.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale pointLocale(QLocale::English, QLocale::UnitedStates);
} // namespace

// The private slots run in the order they are declared, but none relies on a value left by an
// earlier one.
class TstFormats : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of a table as well as before each test without one, so a
    // locale switched for one row does not reach the next.
    void init()
    {
        pf::setLocale(brazil);
        // Results that depend on today need a fixed day: the missing year in "05/07" must come out
        // as 2026 in whatever year the test is run.
        pf::setClock(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15)));
    }
    // Runs after a failed check too. QCOMPARE and QVERIFY leave the test function by a return, so
    // a restore written at the end of a test would be skipped.
    void cleanup()
    {
        pf::setLocale(brazil);
        pf::resetClock();
    }

    void defaults()
    {
        pf::setLocale(brazil);
        QCOMPARE(pf::locale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(pf::locale().groupSeparator(), QStringLiteral("."));
        QCOMPARE(pf::dateSeparator(), QLatin1Char('/'));
    }

    void clockStandsWhereSet()
    {
        const QDateTime moment(QDate(2030, 1, 2), QTime(3, 4, 5));
        pf::setClock(moment);
        QCOMPARE(pf::clockNow(), moment);
        QCOMPARE(pf::clockToday(), QDate(2030, 1, 2));
        pf::resetClock();
        const QDateTime before = QDateTime::currentDateTime();
        // The real clock moves on between the two readings, so they are compared within five
        // seconds and not for equality.
        const QDateTime now = pf::clockNow();
        QVERIFY(qAbs(now.secsTo(before)) < 5);
    }

    void parseShortDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: no date
        QTest::newRow("dd/MM/yy") << "05/07/26" << QDate(2026, 7, 5);
        QTest::newRow("d/M/yy") << "5/7/26" << QDate(2026, 7, 5);
        QTest::newRow("d/M/yyyy") << "5/7/1926" << QDate(1926, 7, 5);
        // One-digit and two-digit years count from 2000 in these rows, while a year of four digits
        // is taken as written, as 1926 is in the row above.
        QTest::newRow("one-digit year") << "5/7/6" << QDate(2006, 7, 5);
        QTest::newRow("year 00") << "01/01/00" << QDate(2000, 1, 1);
        QTest::newRow("day and month only: this year") << "05/07" << QDate(2026, 7, 5);
        QTest::newRow("blanks around parts") << " 05 / 07 / 26 " << QDate(2026, 7, 5);
        // A separator with nothing after it is an unfinished date, not the short form with day and
        // month: "05/07" gets the current year, "05/07/" gives no date.
        QTest::newRow("qt masked partial") << "05/07/" << QDate();
        QTest::newRow("masked partial blanks") << "05/07/  " << QDate();
        QTest::newRow("year 0000") << "01/01/0000" << QDate();
        QTest::newRow("five-digit year") << "01/01/20260" << QDate();
        // The point is not the date separator of the Brazilian locale set in init, so the text is
        // refused rather than read as 5 July.
        QTest::newRow("point separator") << "05.07.26" << QDate();
        QTest::newRow("day 0") << "00/07/26" << QDate();
        QTest::newRow("31 April") << "31/04/26" << QDate();
        QTest::newRow("one part") << "05" << QDate();
        QTest::newRow("four parts") << "05/07/26/1" << QDate();
        QTest::newRow("negative") << "-5/07/26" << QDate();
    }
    void parseShortDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto d = pf::parseShortDate(text);
        if (!expected.isValid()) {
            // The conditional keeps the message from dereferencing an empty optional, which is the
            // passing case here.
            QVERIFY2(!d, qPrintable(d ? d->toString(Qt::ISODate) : QString()));
            // The two functions must agree on what a date is: where parseShortDate returns an
            // empty optional, strToDate throws.
            QVERIFY_THROWS_EXCEPTION(pf::EConvertError, pf::strToDate(text));
        } else {
            QVERIFY(d);
            QCOMPARE(*d, expected);
            QCOMPARE(pf::strToDate(text), expected);
        }
    }

    void formatShortDate()
    {
        QCOMPARE(pf::formatShortDate(QDate(2001, 1, 1)), QStringLiteral("01/01/01"));
        QCOMPARE(pf::formatShortDate(QDate(1999, 12, 31)), QStringLiteral("31/12/99"));
        // An invalid date is written as an empty text, not as an error.
        QCOMPARE(pf::formatShortDate(QDate()), QString());
        // Every day from 400 BC to 2500, as QDate splits it.
        for (qint64 jd = QDate(-400, 1, 1).toJulianDay(); jd <= QDate(2500, 12, 31).toJulianDay(); ++jd) {
            // Julian day numbers run on without a gap, so stepping by one crosses month ends, leap
            // days and the jump from year -1 to year 1, as QDate has no year 0.
            const QDate dia = QDate::fromJulianDay(jd);
            // The year is cut to two digits. A C++ remainder keeps the sign, so 100 is added and
            // the remainder taken again: year -399 gives -99, then 1, written 01; year 2026 gives
            // 26, then 126, then 26 again.
            const QString esperado = QStringLiteral("%1/%2/%3")
                                         .arg(dia.day(), 2, 10, QLatin1Char('0'))
                                         .arg(dia.month(), 2, 10, QLatin1Char('0'))
                                         .arg(((dia.year() % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
            // The loop passes about a million days, so the failure text is built only for a day
            // that differs.
            if (pf::formatShortDate(dia) != esperado)
                QFAIL(qPrintable(QStringLiteral("%1: %2, not %3").arg(jd).arg(pf::formatShortDate(dia), esperado)));
        }
        // The century is lost in the text "04/03/75" and must come back as 2000: with the clock in
        // 2026, year 75 is read as 2075, not 1975.
        QCOMPARE(*pf::parseShortDate(pf::formatShortDate(QDate(2075, 3, 4))), QDate(2075, 3, 4));
    }

    void parseNumber_data()
    {
        QTest::addColumn<bool>("commaLocale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("12,5") << true << "12,5" << true << 12.5;
        // The group separator is refused on input, not skipped, so "1.234" is never taken for
        // 1234. The next row is the same case with the separators swapped.
        QTest::newRow("1.234 comma") << true << "1.234" << false << 0.0;
        QTest::newRow("1,234 point") << false << "1,234" << false << 0.0;
        QTest::newRow("1.5 point") << false << "1.5" << true << 1.5;
        // Digits may be missing on one side of the decimal separator, here or in the next row, but
        // not on both, as the row with the separator alone shows.
        QTest::newRow(",5") << true << ",5" << true << 0.5;
        QTest::newRow("5,") << true << "5," << true << 5.0;
        QTest::newRow("sign +") << true << "+3" << true << 3.0;
        QTest::newRow("sign -") << true << "-3,25" << true << -3.25;
        QTest::newRow("exponent") << true << "1,5E3" << true << 1500.0;
        QTest::newRow("negative exponent") << true << "25e-2" << true << 0.25;
        QTest::newRow("blanks around") << true << "  7,5  " << true << 7.5;
        QTest::newRow("empty") << true << "" << false << 0.0;
        QTest::newRow("sign only") << true << "-" << false << 0.0;
        QTest::newRow("separator only") << true << "," << false << 0.0;
        QTest::newRow("exponent without digits") << true << "1E" << false << 0.0;
        QTest::newRow("inner blank") << true << "1 000" << false << 0.0;
        QTest::newRow("two separators") << true << "1,2,3" << false << 0.0;
        // The C library conversions accept "inf" and "nan" as numbers; here they are errors.
        QTest::newRow("inf") << true << "inf" << false << 0.0;
        QTest::newRow("nan") << true << "nan" << false << 0.0;
        // The largest double is near 1.8E308, so this value has no finite form and must count as a
        // failed conversion, not as infinity.
        QTest::newRow("overflow") << true << "1E400" << false << 0.0;
        QTest::newRow("hex") << true << "$10" << false << 0.0;
    }
    void parseNumber()
    {
        QFETCH(bool, commaLocale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        // The locale has to be set before the text is read, since "1.5" is a number only under the
        // point locale.
        pf::setLocale(commaLocale ? brazil : pointLocale);
        const auto v = pf::parseNumber(text);
        // Where ok is false the expected column holds a filler and is not compared.
        QCOMPARE(bool(v), ok);
        if (ok) {
            QCOMPARE(*v, expected);
            QCOMPARE(pf::strToFloat(text), expected);
        } else {
            QVERIFY_THROWS_EXCEPTION(pf::EConvertError, pf::strToFloat(text));
        }
    }

    void conversionMessages()
    {
        // Returns the text of the conversion error, or an empty text if nothing was thrown, so a
        // call that wrongly succeeds fails the comparison. Both returns must give a QString, or
        // the lambda's return type could not be deduced.
        auto message = [](auto f) {
            try {
                f();
            } catch (const pf::EConvertError& e) {
                return e.text();
            }
            return QString();
        };
        QCOMPARE(message([] { pf::strToFloat(QStringLiteral("abc")); }),
                 QStringLiteral("'abc' is not a valid floating point value"));
        QCOMPARE(message([] { pf::strToInt(QStringLiteral("abc")); }),
                 QStringLiteral("'abc' is not a valid integer value"));
        QCOMPARE(message([] { pf::strToDate(QStringLiteral("abc")); }),
                 QStringLiteral("'abc' is not a valid date"));
    }

    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expected");
        QTest::newRow("12") << "12" << true << 12;
        QTest::newRow("leading zeros") << "0000012" << true << 12;
        // Blanks are skipped in front of the number but refused behind it, and a tab does not
        // count as a blank, as the last row shows.
        QTest::newRow("leading blanks") << "  12" << true << 12;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("long zeros then digits") << "000000000000000007" << true << 7;
        QTest::newRow("$ff") << "$ff" << true << 255;
        // Hexadecimal is read as a 32-bit pattern whose top bit is the sign, so $80000000 gives
        // -2147483648, although the same quantity in decimal, 2147483648, is above the range.
        QTest::newRow("$80000000") << "$80000000" << true << std::numeric_limits<int>::min();
        QTest::newRow("hex leading zeros") << "$00000000001" << true << 1;
        // This needs 33 bits. The row above has more digits and passes, so the limit is on the
        // value and not on the length of the text.
        QTest::newRow("hex 9 digits") << "$100000000" << false << 0;
        QTest::newRow("$ alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("x alone") << "x" << false << 0;
        QTest::newRow("bad hex digit") << "$1G" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        // A sign is not allowed in front of the hexadecimal prefix.
        QTest::newRow("+$1") << "+$1" << false << 0;
        QTest::newRow("00x1") << "00x1" << false << 0;
        QTest::newRow("decimal") << "1,0" << false << 0;
        QTest::newRow("exponent") << "1e3" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("tab") << "\t1" << false << 0;
    }
    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, expected);
        const auto v = pf::parseInt(text);
        QCOMPARE(bool(v), ok);
        if (ok)
            QCOMPARE(*v, expected);
    }

    void formatMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // In a mask the comma asks for groups and the point marks the decimals whatever the
        // locale; the output then uses the locale's own separators.
        QTest::newRow("quoted literal") << "'R$ '#,##0.00" << 1234.5 << "R$ 1.234,50";
        // The sign goes in front of the whole text, literal included, and not next to the digits.
        QTest::newRow("sign before literal") << "'R$ '0.00" << -1.5 << "-R$ 1,50";
        QTest::newRow("double-quoted literal") << "0\" kg\"" << 3.0 << "3 kg";
        QTest::newRow("many decimals") << "#,##0.00000000" << 0.123456789 << "0,12345679";
        QTest::newRow("no integer placeholder") << ".00" << 12.5 << "12,50";
        // An optional digit drops the zero before the separator. It never drops digits that exist:
        // the row above has no integer placeholder and still writes 12.
        QTest::newRow("optional integer") << "#.00" << 0.5 << ",50";
        QTest::newRow("large whole number") << "#,##0" << 1234567890123456.0 << "1.234.567.890.123.456";
        QTest::newRow("1e15") << "0" << 1e15 << "1000000000000000";
        // The sum stands for 0.305, a half at the second decimal. The binary error of the
        // additions must not turn it down to 0,30.
        QTest::newRow("binary noise absorbed") << "0.00" << 0.1 + 0.2 + 0.005 << "0,31";
        QTest::newRow("small half") << "0.0000" << 0.00005 << "0,0001";
        QTest::newRow("rounds to nothing") << "0.00" << 1e-9 << "0,00";
        // The sign is decided after rounding: -0.49 becomes 0 and is written without a minus.
        QTest::newRow("negative rounds to nothing") << "#0" << -0.49 << "0";
        QTest::newRow("###0.000") << "###0.000" << -1234.0005 << "-1234,001";
        QTest::newRow("00000 with decimals") << "00000" << 12.5 << "00013";
        QTest::newRow("code mask") << "00000" << 12.0 << "00012";
        QTest::newRow("code mask, zero") << "000000" << 0.0 << "000000";
        QTest::newRow("code mask, negative zero") << "000000" << -0.0 << "000000";
        QTest::newRow("code mask, negative") << "00000" << -5.0 << "-00005";
        // The zeros of a mask set a least width, not a limit, so a longer number keeps its digits.
        QTest::newRow("code mask, longer number") << "00000" << 1234567.0 << "1234567";
        QTest::newRow("code mask, 15 digits") << "0" << 999999999999999.0 << "999999999999999";
        QTest::newRow("whole digits past the exact ones") << "#,##0.00" << -1.5e20 << "-150.000.000.000.000.000.000,00";
        QTest::newRow("forced zeros before a fraction") << "000.00" << 0.05 << "000,05";
        // Rounding carries through the nines and adds a seventh integer digit, which needs a
        // second group separator that the unrounded number did not have.
        QTest::newRow("carry into a new digit") << "#,##0.00" << 999999.996 << "1.000.000,00";
    }
    void formatMask()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(pf::formatMask(mask, value), expected);
    }

    // A mask of placeholders and separators writes what the same mask with a literal after it
    // writes before that literal; in either locale, and on a thread that did not set it.
    void plainMaskWritesWhatTheFullMaskWrites_data()
    {
        QTest::addColumn<QString>("mask");
        for (const char* m : {"#,##0.00", "0.000", "#0", "#.##", ".00", "###,###.0", "000.00", "0", "#,##0.00000000"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void plainMaskWritesWhatTheFullMaskWrites()
    {
        QFETCH(QString, mask);
        // A fixed seed gives the same values at each run, so a failure can be repeated.
        QRandomGenerator rng(1987);
        for (const QLocale& loc : {brazil, pointLocale}) {
            pf::setLocale(loc);
            // Makes sure the new locale is in force before the long comparison: 1.234,5 under the
            // first, 1,234.5 under the second.
            QCOMPARE(pf::formatMask(QStringLiteral("#,##0.0"), 1234.5),
                     QStringLiteral("1") + loc.groupSeparator() + QStringLiteral("234") + loc.decimalPoint() + QStringLiteral("5"));
            QStringList plain, full;
            // The lambda works on the test's own lists and generator by reference. No lock is
            // needed because this thread does nothing but wait until the other has ended.
            QThread* t = QThread::create([&] {
                for (int i = 0; i < 2000; ++i) {
                    // The upper bound is left out, so the powers run from -6 to 15.
                    const double magnitude = std::pow(10.0, rng.bounded(-6, 16));
                    const double v = (rng.bounded(2) ? -1 : 1) * rng.generateDouble() * magnitude;
                    plain << pf::formatMask(mask, v);
                    // The quoted x makes the mask one with a literal; chopped(1) takes the x off
                    // again and leaves the part to compare.
                    full << pf::formatMask(mask + QStringLiteral("'x'"), v).chopped(1);
                }
                const double edges[] = {0.0,     -0.0,   0.5,      0.005,  0.995,          999.995,         1e15,
                                        -1e20,   123456.5, 2.675, 1.005,          0.045,           8.345,
                                        -0.0049, 5e-6,   9.5e-6, 99999999.995, 123456789012.345, 999999999999999.5};
                for (const double v : edges) {
                    plain << pf::formatMask(mask, v);
                    full << pf::formatMask(mask + QStringLiteral("'x'"), v).chopped(1);
                }
                // Every half of a cent, a tenth and a thousandth up to 100, either sign.
                for (int i = 0; i < 20000; ++i)
                    for (const double v : {(i + 0.5) / 100.0, -(i + 0.5) / 1000.0, (i + 0.5) / 10.0}) {
                        plain << pf::formatMask(mask, v);
                        full << pf::formatMask(mask + QStringLiteral("'x'"), v).chopped(1);
                    }
            });
            t->start();
            // The lists may be read, and the thread object deleted, only once the thread has
            // finished.
            t->wait();
            delete t;
            QCOMPARE(plain, full);
            // Two equal lists could still both carry the wrong separator, so a mask with decimals
            // must have left the locale's decimal point somewhere in the output.
            QVERIFY(plain.join(QString()).contains(loc.decimalPoint()) || !mask.contains(QLatin1Char('.')));
        }
    }

    void floatToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5.0 << "5";
        QTest::newRow("fraction") << 12.5 << "12,5";
        QTest::newRow("negative") << -0.25 << "-0,25";
        QTest::newRow("zero") << 0.0 << "0";
        // The sum is stored as 0.30000000000000004; at 15 significant digits the tail disappears.
        QTest::newRow("noise") << 0.1 + 0.2 << "0,3";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("large") << 1.5e20 << "1,5E20";
        QTest::newRow("small plain") << 0.0001 << "0,0001";
        // Plain digits still serve for 0.0001; one decade lower the exponent form begins, with no
        // plus sign and no padding zero in the exponent.
        QTest::newRow("small scientific") << 0.00001 << "1E-5";
    }
    void floatToStr()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(pf::floatToStr(value), expected);
        // An empty mask means the general format, so both calls must give the same text.
        QCOMPARE(pf::formatMask(QString(), value), expected);
    }

    // Against Qt's own rounding to 15 significant digits (halves up), over every magnitude the
    // plain form covers, with the halves and the runs of nines where a shortcut would slip.
    void floatToStrRoundsAsQt_data()
    {
        QTest::addColumn<double>("value");
        // Tells halves up from halves to even: up gives 123456789012345, to even would give
        // 123456789012344. In the next row both rules give 123456789012346.
        QTest::newRow("half at the 16th digit") << 123456789012344.5;
        QTest::newRow("half, odd 15th digit") << 123456789012345.5;
        QTest::newRow("nines carry") << 9.9999999999999995;
        QTest::newRow("nines below") << 0.0099999999999999995;
        QTest::newRow("binary half") << 0.1234567890123455;
        QTest::newRow("price") << 19.99;
        QTest::newRow("thousandth") << 0.001;
        QRandomGenerator rng(20261216);
        for (int decade = -3; decade < 14; ++decade)
            for (int i = 0; i < 3; ++i) {
                // generateDouble stays below 1, so the factor lies from 1 up to but not including
                // 10 and each value keeps to its decade.
                const double v = (1 + 9 * rng.generateDouble()) * std::pow(10.0, decade);
                QTest::newRow(qPrintable(QStringLiteral("random %1.%2").arg(decade).arg(i))) << v;
            }
    }
    void floatToStrRoundsAsQt()
    {
        QFETCH(double, value);
        const auto expected = [](double v) {
            // QString::number writes a point whatever the locale, so it is replaced to match the
            // Brazilian locale set in init.
            return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        QCOMPARE(pf::floatToStr(value), expected(value));
        QCOMPARE(pf::floatToStr(-value), expected(-value));
        // Many more, without a row each.
        QRandomGenerator rng(quint32(value * 1000));
        for (int i = 0; i < 2000; ++i) {
            // Raises the value by less than a thousandth, which changes the last digits and keeps
            // the magnitude under test.
            const double v = value * (1 + rng.generateDouble() / 1000);
            if (v < 9e14)
                QCOMPARE(pf::floatToStr(v), expected(v));
        }
    }

    // Whole numbers of units to ten-thousandths (prices, quantities), up to 15 digits, as
    // Qt writes them; and the neighbours of each, one binary step away, which are not.
    void floatToStrOfFewDecimalsAsQt_data()
    {
        QTest::addColumn<int>("decimals");
        for (int k = 0; k <= 5; ++k)
            QTest::newRow(qPrintable(QStringLiteral("%1 decimals").arg(k))) << k;
    }
    void floatToStrOfFewDecimalsAsQt()
    {
        QFETCH(int, decimals);
        const auto expected = [](double v) {
            return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        const double scale = std::pow(10.0, decimals);
        QRandomGenerator rng(quint32(7 + decimals));
        for (int digits = 1; digits <= 15; ++digits)
            for (int i = 0; i < 200; ++i) {
                // An exclusive bound: for 3 digits it is 1000, and whole runs from 1 to 999.
                const auto top = quint64(std::pow(10.0, digits));
                const double whole = double(rng.bounded(quint64(1), top));
                // Both operands are exact in a double, so the quotient is the double nearest to
                // the decimal number: 12345 with 2 decimals gives the same value as the literal
                // 123.45.
                const double v = whole / scale;
                if (v < 1e-3)
                    continue;   // the exponent form, written otherwise than Qt's
                QCOMPARE(pf::floatToStr(v), expected(v));
                QCOMPARE(pf::floatToStr(-v), expected(-v));
                // The neighbours differ from v in the last bit only. Next above 0.3 is
                // 0.30000000000000004, which still has to be written 0,3.
                const double up = std::nextafter(v, 1e300);
                const double down = std::nextafter(v, 0.0);
                QCOMPARE(pf::floatToStr(up), expected(up));
                QCOMPARE(pf::floatToStr(down), expected(down));
            }
    }

    // The general format is the program's own (floatToStr), exponents included, over every
    // magnitude and both separators.
    void generalNumberIsTheProgramsGeneralFormat_data()
    {
        QTest::addColumn<QLocale>("loc");
        QTest::addColumn<QString>("large");
        QTest::addColumn<QString>("small");
        QTest::newRow("pt_BR") << brazil << "1E20" << "1E-5";
        QTest::newRow("en_US") << pointLocale << "1E20" << "1E-5";
    }
    void generalNumberIsTheProgramsGeneralFormat()
    {
        QFETCH(QLocale, loc);
        QFETCH(QString, large);
        QFETCH(QString, small);
        pf::setLocale(loc);
        QCOMPARE(pf::generalNumber(1e20), large);
        QCOMPARE(pf::generalNumber(1e-5), small);
        QCOMPARE(pf::generalNumber(-1e20), "-" + large);
        // QLocale puts in group separators by default, and the general format has none.
        QLocale plain = loc;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        QRandomGenerator rng(1252);
        const double fixed[] = {1e-3, 9e14, 8.99999999999999e14, 123456789012344.5, 1e15, 1e-5, 1.5e20, 0.5, 2.675};
        for (const double v : fixed) {
            QCOMPARE(pf::generalNumber(v), pf::floatToStr(v));
            QCOMPARE(pf::generalNumber(-v), pf::floatToStr(-v));
        }
        // The decades go past both ends of the plain form, so both kinds of exponent are compared
        // as well.
        for (int decade = -8; decade < 20; ++decade)
            for (int i = 0; i < 300; ++i) {
                const double v = (1 + 9 * rng.generateDouble()) * std::pow(10.0, decade);
                QCOMPARE(pf::generalNumber(v), pf::floatToStr(v));
                // Plain digits where the locale writes them so, rounded alike.
                if (v >= 1e-3 && v < 1e15)
                    QCOMPARE(pf::generalNumber(v), plain.toString(v, 'g', 15));
            }
    }

    void trim()
    {
        // Control characters are cut from the ends like blanks, while the blank inside the text
        // stays.
        QCOMPARE(pf::trim(QStringLiteral(" \t\r\n AB C \x01")), QStringLiteral("AB C"));
        QCOMPARE(pf::trim(QStringLiteral("   ")), QString());
        // A non-breaking blank is a character, not a blank, for this trim.
        QCOMPARE(pf::trim(QString(QChar(0xA0)) + QStringLiteral("A")), QString(QChar(0xA0)) + QStringLiteral("A"));
    }

    void dateSeparatorOfLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("pt_BR") << "pt_BR" << QChar('/');
        QTest::newRow("en_US") << "en_US" << QChar('/');
        QTest::newRow("sv_SE") << "sv_SE" << QChar('-');
        QTest::newRow("de_DE") << "de_DE" << QChar('.');
        QTest::newRow("nl_NL") << "nl_NL" << QChar('-');
    }
    void dateSeparatorOfLocale()
    {
        QFETCH(QString, name);
        QFETCH(QChar, separator);
        // The locale is passed in, so the answer must not depend on the one set in init.
        QCOMPARE(pf::dateSeparatorOf(QLocale(name)), separator);
    }
    void settingsLinesEndWithLineFeed()
    {
        // Declared before the file, so it is destroyed after it: the file is closed by the time
        // the directory is removed.
        QTemporaryDir dir;
        const QString path = dir.filePath("SetupRede.Ini");
        QVERIFY(pf::writeLines(path, {"127.0.0.1", "SEGUNDA"}));
        QFile f(path);
        // Opened without the Text flag, which would hide the carriage returns that the comparison
        // below looks for on Windows.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
#ifdef Q_OS_WIN
        QCOMPARE(bytes, QByteArray("127.0.0.1\r\nSEGUNDA\r\n"));
#else
        QCOMPARE(bytes, QByteArray("127.0.0.1\nSEGUNDA\n"));
#endif
        // The line break after the last line must not come back as a third, empty line.
        QCOMPARE(pf::readLines(path), QStringList({"127.0.0.1", "SEGUNDA"}));
    }
};

// Creates an application object without a GUI, so the tests run where there is no display. The moc
// file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
