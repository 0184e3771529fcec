/*
 * Converts dates and numbers to and from text under process-wide locale settings. To format, a
 * double is turned into decimal digits, those are rounded with halves away from zero, and the
 * result is laid out in the general format or by a mask. Whole-number shortcuts come first and
 * hand over to digit strings where they cannot decide. One mutex guards the settings, and each
 * thread keeps a copy of the separators so that most figures need no lock. The parse functions
 * answer bad text with an empty optional, while their strTo counterparts throw EConvertError.
 */
#include "platform/system/Formats.h"

#include "platform/system/Clock.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace pf {

namespace {

// Guards currentLocale, currentSeparators and currentDateSeparator. It is not recursive, so code
// holding it must not call locale(), a setter or separators().
QMutex formatsMutex;
// What every figure asks of the locale, kept as texts.
struct Separators {
    QString decimal, group;
    bool asciiFigures = true;   // ASCII digits and a plain minus sign
};

Separators separatorsOf(const QLocale& loc)
{
    return {loc.decimalPoint(), loc.groupSeparator(),
            loc.zeroDigit() == QLatin1String("0") && loc.negativeSign() == QLatin1String("-")};
}

QLocale currentLocale(QLocale::Portuguese, QLocale::Brazil);
// Must stay below currentLocale, from which it is initialised; setLocale later changes both
// together.
Separators currentSeparators = separatorsOf(currentLocale);

// Bumped by every change of the separators; each thread keeps its copy until then.
std::atomic<int> separatorsVersion{0};

// The reference is to this thread's own copy. A later call on the same thread may rewrite it after
// setLocale, so it is not a lasting snapshot.
const Separators& separators()
{
    // The shared counter starts at 0, so -1 makes a thread's first call fetch the separators.
    thread_local int version = -1;
    thread_local Separators kept;
    const int now = separatorsVersion.load(std::memory_order_acquire);
    if (version != now) {
        QMutexLocker lock(&formatsMutex);
        kept = currentSeparators;
        // Read again under the lock: setLocale raises the counter while holding the mutex, so this
        // number belongs to the texts just copied.
        version = separatorsVersion.load(std::memory_order_relaxed);
    }
    return kept;
}

QChar currentDateSeparator = QLatin1Char('/');

[[noreturn]] void conversionError(const char* pattern, const QString& text)
{
    throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// A finite value as decimal digits: |value| = 0.d1d2d3... x 10^exponent.
// digits has no leading or trailing zeros; empty for zero. Fifteen digits stay in the string's
// own buffer.
struct Decimal {
    // 12.5 is "125" with exponent 2, and 0.05 is "5" with exponent -1.
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

// The value rounded to 15 significant digits, from its 16 exactly rounded ones: the 16th decides
// the 15th unless it is a 5, where the exact value may stand on either side of the half (false).
bool fifteenDigits(double a, Decimal& d)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 15);
    // "d.ddddddddddddddde+XX": the first digit, the point, 15 more digits, the exponent.
    if (r.ec != std::errc() || r.ptr - buf < 19 || buf[1] != '.' || buf[17] != 'e' || buf[16] == '5')
        return false;
    char digits[16];
    // Digits 1 to 15 are gathered around the point at buf[1]; the 16th stays in buf[16] to decide
    // the rounding.
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    // The exponent's sign and digits, up to the end of what was written (no terminating NUL).
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    const char* e = buf + (buf[18] == '+' ? 19 : 18);
    if (std::from_chars(e, r.ptr, exponent).ptr != r.ptr)
        return false;
    // The printed form has one digit before the point and Decimal has none: 2.5e+00 gets exponent
    // 1.
    ++exponent;
    int n = 15;
    if (buf[16] > '5') {
        int i = n - 1;
        // The carry turns nines into zeros until it meets a digit it can raise, as 1299 becomes
        // 1300.
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // Nothing but nines: the value becomes a one followed by zeros, ten times larger in
            // scale, as 9.99... becomes 10 with exponent 2.
            digits[0] = '1';
            ++exponent;
        }
    }
    while (n > 0 && digits[n - 1] == '0')
        --n;
    d.digits.assign(digits, size_t(n));
    d.exponent = exponent;
    return true;
}

void dropTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// The 15 significant digits of a value from 1e-5 up to 1e15, rounded to nearest: the value
// times a power of ten, exactly, as a sum of two doubles (Dekker's product); only a value
// within a millionth of a half of its last digit is left to the exact conversion.
// As a whole number: |a| = digits x 10^(exponent - 15), digits from 10^14 to 10^15 - 1.
bool fifteenDigitsWhole(double a, long long& whole, int& exponentOut)
{
    if (!(a >= 1e-5 && a < 1e15))
        return false;
    // Powers of ten up to 1e22 are exact as doubles. The error term below accounts for the
    // multiplication alone, so an inexact factor would spoil the result.
    static constexpr double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    // The binary exponent of a. Multiplying by 78913 / 2^18, about log10(2), makes it a decimal
    // one: 1234.5 has 10 here, 789130 >> 18 is 3, and s becomes 11. The product is then 1.2345e14,
    // fifteen whole digits, and the final exponent is 15 - 11 = 4.
    const int e2 = int((bits >> 52) & 0x7ff) - 1023;
    // floor(log10(a)) is this or one more; s brings the value between 10^14 and 10^16.
    int s = 14 - ((e2 * 78913) >> 18);
    const auto product = [a](double p10, double& err) {
        const auto split = [](double v, double& hi, double& lo) {
            // Splits a double into two halves short enough for their products to be exact.
            const double c = 134217729.0 * v;   // 2^27 + 1
            hi = c - (c - v);
            lo = v - hi;
        };
        const double p = a * p10;
        double ah, al, bh, bl;
        split(a, ah, al);
        split(p10, bh, bl);
        // What rounding took from p, so that p + err is the exact product. The terms have to be
        // combined in this order; regrouping them would lose the small part.
        err = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
        return p;
    };
    double err = 0;
    double p = product(kTen[s], err);
    // The estimate of the power can be one too low: 12 has binary exponent 3, which gives s = 14
    // and a product of 1.2e15, so s goes down to 13.
    if (p >= 1e15) {
        --s;
        p = product(kTen[s], err);
    }
    if (p < 1e14 || p >= 1e15)
        return false;
    // Between 2^52 and 2^53 doubles are one apart, so the addition rounds the fraction away. The
    // sum stays in that range because p is below 1e15.
    const double w = (p + 0x1p52) - 0x1p52;   // p to the nearest whole number
    const double rest = (p - w) + err;        // the exact product less w
    if (std::fabs(std::fabs(rest) - 0.5) < 1e-6)
        return false;
    // w is the whole number nearest to p, not to the exact product; err can carry the rest past a
    // half, and then the result moves by one.
    auto digits = static_cast<long long>(w) + (rest > 0.5 ? 1 : 0) - (rest < -0.5 ? 1 : 0);
    int exponent = 15 - s;
    if (digits >= 1000000000000000LL) {   // 999...9,5 and more: one more digit
        digits /= 10;
        ++exponent;
    }
    if (digits < 100000000000000LL)
        return false;
    whole = digits;
    exponentOut = exponent;
    return true;
}

bool fifteenDigitsFast(double a, Decimal& d)
{
    long long digits = 0;
    int exponent = 0;
    if (!fifteenDigitsWhole(a, digits, exponent))
        return false;
    char buf[24];
    // The number has exactly fifteen digits, so the exponent already fits and dropping zeros does
    // not change it: 12.5 arrives as 125000000000000 with exponent 2.
    const auto r = std::to_chars(buf, buf + sizeof buf, digits);
    d.digits.assign(buf, r.ptr);
    dropTrailingZeros(d.digits);
    d.exponent = exponent;
    return true;
}

constexpr long long kPow10[] = {1LL,
                                10LL,
                                100LL,
                                1000LL,
                                10000LL,
                                100000LL,
                                1000000LL,
                                10000000LL,
                                100000000LL,
                                1000000000LL,
                                10000000000LL,
                                100000000000LL,
                                1000000000000LL,
                                10000000000000LL,
                                100000000000000LL,
                                1000000000000000LL};

// |value| rounded to decimals places, halves away from zero, times 10^decimals: what
// toDecimal and roundDecimal give, in whole numbers. False where that needs the digits.
bool scaledWhole(double value, int decimals, long long& n)
{
    const double a = std::fabs(value);
    n = 0;
    if (a == 0.0)
        return true;
    if (decimals < 0 || decimals > 15)
        return false;
    long long digits = 0;
    int exponent = 0;
    if (!fifteenDigitsWhole(a, digits, exponent))
        return false;
    // The power of ten still missing between digits and the wanted n. For 1234.5 and two decimals
    // it is 4 - 15 + 2 = -9, and 123450000000000 / 10^9 gives 123450.
    const int shift = exponent - 15 + decimals;
    if (shift > 3)
        return false;   // past 10^18
    if (shift >= 0) {
        n = digits * kPow10[shift];
    } else if (shift >= -15) {
        const long long p = kPow10[-shift];
        // A remainder of half or more rounds up. 2.675 with two decimals has digits
        // 267500000000000 and p = 10^12: the quotient is 267, the remainder exactly half, so n is
        // 268. With a shift below -15 the value is under a tenth of the last place and n stays 0.
        n = digits / p + (2 * (digits % p) >= p ? 1 : 0);
    }
    return true;
}

Decimal toDecimal(double value)
{
    Decimal d;
    // Taken from the sign bit, so -0.0 is negative too; the writers below leave the sign out when
    // there are no digits.
    d.negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0)
        return d;
    // The cheaper conversion is tried first. Either one writes to d only when it succeeds, so a
    // refusal leaves d ready for the next.
    if (a < 1e15 && (fifteenDigitsFast(a, d) || fifteenDigits(a, d)))
        return d;
    // 15 significant digits absorb the binary noise of a double ("2.675" is 2.67499999...);
    // beyond that the shortest exact form keeps large whole numbers whole.
    const QString e = a < 1e15 ? QString::number(a, 'e', 14)
                               : QString::number(a, 'e', QLocale::FloatingPointShortest);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    for (const QChar c : QStringView(e).left(ePos))
        if (c != QLatin1Char('.'))
            d.digits.push_back(char(c.unicode()));
    // The point moves from behind the first digit to before it, which adds one: "1e+20" becomes
    // digits "1" with exponent 21.
    d.exponent = e.mid(ePos + 1).toInt() + 1;
    dropTrailingZeros(d.digits);
    return d;
}

// Rounds to the given number of decimals, halves away from zero.
void roundDecimal(Decimal& d, int decimals)
{
    if (d.digits.empty())
        return;
    // The number of leading digits that survive. It may be 0 and still round up: 0.05 to one
    // decimal has exponent -1 and keep 0, its 5 is dropped, and the carry below makes it 0.1.
    const int keep = d.exponent + decimals;
    if (keep >= int(d.digits.size()))
        return;
    // The value is below a tenth of the last place kept, so it becomes zero; negative stays set
    // and callers must look at digits as well.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            // The carry ran past the first digit. 9.99 to one decimal keeps "99", which turns into
            // "00" and then "100" with exponent 2, that is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    dropTrailingZeros(d.digits);
}

void appendDigits(QString& out, const char* p, qsizetype n)
{
    out += QLatin1StringView(p, n);
}

void appendZeros(QString& out, qsizetype n)
{
    if (n > 0)
        out.resize(out.size() + n, QLatin1Char('0'));
}

} // namespace

QLocale locale()
{
    QMutexLocker lock(&formatsMutex);
    return currentLocale;
}

void setLocale(const QLocale& loc)
{
    QMutexLocker lock(&formatsMutex);
    currentLocale = loc;
    currentSeparators = separatorsOf(loc);
    // Raised after the new separators are in place and before the lock is released, so a thread
    // that sees the new number also copies the new texts.
    separatorsVersion.fetch_add(1, std::memory_order_release);
}

// parseShortDate and formatShortDate do not consult this setting; both work with "/".
QChar dateSeparator()
{
    QMutexLocker lock(&formatsMutex);
    return currentDateSeparator;
}

void setDateSeparator(QChar sep)
{
    QMutexLocker lock(&formatsMutex);
    currentDateSeparator = sep;
}

QChar dateSeparatorOf(const QLocale& loc)
{
    // The first character that is no letter, space or quote is the separator: "dd.MM.yyyy" gives
    // ".".
    for (const QChar c : loc.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('/');
}

void useSystemFormats()
{
    const QLocale sistema = QLocale::system();
    setLocale(sistema);
    setDateSeparator(dateSeparatorOf(sistema));
}

QString trim(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    // All codes up to 32 count as blank, control characters included; a no-break space (160) is
    // kept.
    while (b < e && text.at(b).unicode() <= 32)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

// ---- dates ----

std::optional<QDate> parseShortDate(const QString& text)
{
    // Reads day, month and an optional year from left to right, with spaces allowed around each
    // part. pos is shared by the helpers below, so their order of calls is the grammar.
    qsizetype pos = 0;
    const qsizetype len = text.size();
    auto skipBlanks = [&] {
        while (pos < len && text.at(pos) == QLatin1Char(' '))
            ++pos;
    };
    // At most four digits, as the toolkit reads them.
    auto scanNumber = [&](int& number, int& count) {
        skipBlanks();
        number = 0;
        count = 0;
        // The bound is on the value, not the count: "20245" stops after 2024 and the remaining 5
        // makes the text fail. Leading zeros use up none of it but do add to count.
        while (pos < len && isDigit(text.at(pos)) && number < 1000) {
            number = number * 10 + (text.at(pos).unicode() - '0');
            ++pos;
            ++count;
        }
        return count > 0;
    };
    auto scanSeparator = [&] {
        skipBlanks();
        if (pos < len && text.at(pos) == QLatin1Char('/')) {
            ++pos;
            return true;
        }
        return false;
    };

    int day = 0, month = 0, year = 0, n = 0;
    if (!scanNumber(day, n) || !scanSeparator() || !scanNumber(month, n))
        return std::nullopt;
    const int currentYear = clockToday().year();
    if (scanSeparator()) {
        int yearDigits = 0;
        if (!scanNumber(year, yearDigits))
            return std::nullopt;
        // One or two digits fall in the hundred years that start 50 years back. With the clock in
        // 2024, base is 1974: "80" gives 1980, while "30" gives 1930 first and then 2030. Three
        // digits or more are taken as written, so "005" is year 5.
        if (yearDigits <= 2) {
            const int base = currentYear - 50;
            year += base / 100 * 100;
            if (year < base)
                year += 100;
        }
    } else {
        // The year comes from the program's clock, so a moment fixed with setClock decides it as
        // well.
        year = currentYear;
    }
    skipBlanks();
    if (pos != len)
        return std::nullopt;
    // Refuses year 0 and days the month does not have, such as 29/02 outside a leap year.
    if (year < 1 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

QDate strToDate(const QString& text)
{
    const auto d = parseShortDate(text);
    if (!d)
        conversionError("'%1' is not a valid date", text);
    // conversionError never returns, so a date is present here.
    return *d;
}

QString formatShortDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // The day, month and year of the Julian day, in whole numbers (the proleptic Gregorian
    // calendar QDate keeps, whose year before 1 is -1).
    const qint64 z = date.toJulianDay() - 2440588 + 719468;   // days from 1 March of year 0
    // The Gregorian calendar repeats every 146097 days, or 400 years. The adjustment for a
    // negative z makes the division round down, which keeps doe from 0 to 146096.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out of doe, so that dividing by 365 gives the year within the era, 0 to
    // 399.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // The day counted from 1 March, which puts the leap day at the very end of the year.
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, each five months have 153 days. Day 306 gives mp = 1532 / 153 = 10, which is
    // January, and its day is 306 - 306 + 1 = 1.
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    if (y <= 0)
        --y;
    // The second remainder brings negative years into 0 to 99: -1 gives 99.
    const int yy = int(((y % 100) + 100) % 100);
    // Written digit by digit: reports print a date on every line.
    const QChar t[8] = {QChar(u'0' + d / 10), QChar(u'0' + d % 10), QChar(u'/'), QChar(u'0' + m / 10),
                        QChar(u'0' + m % 10), QChar(u'/'), QChar(u'0' + yy / 10), QChar(u'0' + yy % 10)};
    return QString(t, 8);
}

// ---- numbers ----

std::optional<double> parseNumber(const QString& text)
{
    const QString sep = separators().decimal;
    qsizetype pos = 0;
    const qsizetype len = text.size();
    auto skipBlanks = [&] {
        while (pos < len && text.at(pos) == QLatin1Char(' '))
            ++pos;
    };
    QByteArray c; // the number in the C locale's syntax
    skipBlanks();
    if (pos < len && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-'))) {
        // At most one sign, directly before the digits: "- 5" fails for lack of digits after it.
        c += char(text.at(pos).unicode());
        ++pos;
    }
    int mantissaDigits = 0;
    while (pos < len && isDigit(text.at(pos))) {
        c += char(text.at(pos++).unicode());
        ++mantissaDigits;
    }
    // Group separators are not accepted. With "," as the decimal separator, "1.234,5" stops at the
    // point and is refused by the end check.
    if (!sep.isEmpty() && QStringView(text).mid(pos).startsWith(sep)) {
        pos += sep.size();
        c += '.';
        while (pos < len && isDigit(text.at(pos))) {
            c += char(text.at(pos++).unicode());
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough, so ",5" and "5," get past this check
    // and "," does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (pos < len && (text.at(pos) == QLatin1Char('e') || text.at(pos) == QLatin1Char('E'))) {
        ++pos;
        c += 'e';
        if (pos < len && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-')))
            c += char(text.at(pos++).unicode());
        int expDigits = 0;
        while (pos < len && isDigit(text.at(pos))) {
            c += char(text.at(pos++).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    skipBlanks();
    if (pos != len)
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok);
    // A number too large for a double, such as 1E999, is refused rather than returned as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double strToFloat(const QString& text)
{
    const auto v = parseNumber(text);
    if (!v)
        conversionError("'%1' is not a valid floating point value", text);
    return *v;
}

std::optional<qint32> parseInt(const QString& text)
{
    qsizetype pos = 0;
    const qsizetype len = text.size();
    // Blanks are skipped at the front only; a trailing one fails as a character that is no digit.
    while (pos < len && text.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos >= len)
        return std::nullopt;
    bool hex = false;
    bool negative = false;
    const QChar first = text.at(pos);
    // "$1F", "x1F" and "0x1F" all read as 31. A sign cannot precede them: after "-" only decimal
    // digits are accepted.
    if (first == QLatin1Char('$') || first == QLatin1Char('x') || first == QLatin1Char('X')) {
        hex = true;
        ++pos;
    } else if (first == QLatin1Char('0') && pos + 1 < len
               && (text.at(pos + 1) == QLatin1Char('x') || text.at(pos + 1) == QLatin1Char('X'))) {
        hex = true;
        pos += 2;
    } else if (first == QLatin1Char('-')) {
        negative = true;
        ++pos;
    } else if (first == QLatin1Char('+')) {
        ++pos;
    }
    if (pos >= len)
        return std::nullopt;
    quint64 value = 0;
    if (hex) {
        for (; pos < len; ++pos) {
            const int h = hexValue(text.at(pos));
            if (h < 0)
                return std::nullopt;
            value = value * 16 + quint64(h);
            // Checked after each digit, so value stays far below the 64-bit limit however long the
            // text is.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // The 32 bits are taken as a signed number: "$FFFFFFFF" is -1.
        return qint32(quint32(value));
    }
    // The negative side reaches one further, to -2147483648.
    const quint64 limit = negative ? 2147483648ull : 2147483647ull;
    for (; pos < len; ++pos) {
        if (!isDigit(text.at(pos)))
            return std::nullopt;
        value = value * 10 + quint64(text.at(pos).unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    // Negated in 64 bits, since 2147483648 itself does not fit a qint32.
    return negative ? qint32(-qint64(value)) : qint32(value);
}

qint32 strToInt(const QString& text)
{
    const auto v = parseInt(text);
    if (!v)
        conversionError("'%1' is not a valid integer value", text);
    return *v;
}

// ---- formatting ----

namespace {

// floatToStr's text, appended with the given decimal separator.
void appendFloatToStr(QString& out, double value, const QString& sep)
{
    if (std::isnan(value)) {
        out += QLatin1StringView("NAN");
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? QLatin1StringView("INF") : QLatin1StringView("-INF");
        return;
    }
    Decimal d = toDecimal(value);
    // The second argument makes roundDecimal keep exactly 15 digits. It matters from 1e15 on,
    // where toDecimal may deliver more: 1234567890123456 ends as 1.23456789012346E15 with a point
    // as separator.
    roundDecimal(d, 15 - d.exponent); // 15 significant digits
    if (d.digits.empty()) {
        out += QLatin1Char('0');
        return;
    }
    const char* p = d.digits.data();
    const qsizetype n = qsizetype(d.digits.size());
    out.reserve(out.size() + n + qAbs(d.exponent) + sep.size() + 8);
    if (d.negative)
        out += QLatin1Char('-');
    // Plain notation covers exponents -3 to 15, so 0.0001 is written out and 0.00001 becomes 1E-5.
    if (d.exponent > 15 || d.exponent < -3) {
        out += QLatin1Char(p[0]);
        if (n > 1) {
            out += sep;
            appendDigits(out, p + 1, n - 1);
        }
        out += QLatin1Char('E');
        // One digit stands before the separator here and none in Decimal, hence one less.
        out += QString::number(d.exponent - 1);
        return;
    }
    if (d.exponent <= 0) {
        out += QLatin1Char('0');
        out += sep;
        // The zeros between separator and first digit: 0.05 has exponent -1 and gets one.
        appendZeros(out, -d.exponent);
        appendDigits(out, p, n);
    } else if (d.exponent >= n) {
        appendDigits(out, p, n);
        // Restores the zeros Decimal drops: 1200 is "12" with exponent 4 and gets two back.
        appendZeros(out, d.exponent - n);
    } else {
        appendDigits(out, p, d.exponent);
        out += sep;
        appendDigits(out, p + d.exponent, n - d.exponent);
    }
}

} // namespace

QString floatToStr(double value)
{
    QString out;
    appendFloatToStr(out, value, separators().decimal);
    return out;
}

void appendGeneralNumber(QString& out, double value)
{
    // The program's general format, exponents included ("1E20", "1E-5"); a locale of other
    // figures writes its own.
    const Separators& seps = separators();
    if (seps.asciiFigures) {
        appendFloatToStr(out, value, seps.decimal);
        return;
    }
    QLocale l = locale();
    // QLocale would group the whole part otherwise, while the branch above writes no group
    // separators.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    out += l.toString(value, 'g', 15);
}

QString generalNumber(double value)
{
    QString out;
    appendGeneralNumber(out, value);
    return out;
}

namespace {

// What formatMask reads from a mask before it writes a figure.
struct MaskShape {
    QString mask;
    bool zerosOnly = false;   // a code's mask ("000000")
    bool plain = false;       // only placeholders, "," and at most one "."
    bool thousands = false;
    int decimalIndex = 0;     // placeholders before the decimal point
    int maxDecimals = 0;
    int forcedDecimals = 0;
    int forcedInteger = 0;
};

// Positions are counted in placeholders, not characters. "#,##0.0#" has four before the point and
// two after, so decimalIndex is 4, maxDecimals 2, forcedDecimals 1 and forcedInteger 1.
MaskShape shapeOf(const QString& mask)
{
    MaskShape m;
    m.mask = mask;
    m.zerosOnly = std::all_of(mask.cbegin(), mask.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    int digitCount = 0;   // placeholders
    int decimalIndex = -1; // placeholders before the decimal point
    int firstZero = -1;    // index of the first '0' placeholder
    int lastZero = -1;     // index of the last '0' placeholder
    int points = 0;
    bool other = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            // Jumps to the closing quote, or to the end when there is none, so that quoted
            // characters are not taken for placeholders.
            i = close < 0 ? mask.size() : close;
            other = true;
        } else if (c == QLatin1Char('#')) {
            ++digitCount;
        } else if (c == QLatin1Char('0')) {
            if (firstZero < 0)
                firstZero = digitCount;
            lastZero = digitCount;
            ++digitCount;
        } else if (c == QLatin1Char('.')) {
            // The first point divides the placeholders; a second one only makes the mask not
            // plain.
            if (decimalIndex < 0)
                decimalIndex = digitCount;
            ++points;
        } else if (c == QLatin1Char(',')) {
            m.thousands = true;
        } else {
            other = true;
        }
    }
    if (decimalIndex < 0)
        decimalIndex = digitCount;
    m.decimalIndex = decimalIndex;
    m.maxDecimals = digitCount - decimalIndex;
    // Everything from the point to the last "0" is forced, a "#" between them included: ".#0"
    // forces two decimals.
    m.forcedDecimals = lastZero >= decimalIndex ? lastZero + 1 - decimalIndex : 0;
    // Likewise from the first "0" up to the point: "0##" forces three whole digits.
    m.forcedInteger = (firstZero >= 0 && firstZero < decimalIndex) ? decimalIndex - firstZero : 0;
    m.plain = !other && points <= 1 && digitCount > 0;
    return m;
}

// The shape of the mask last used on this thread: a report formats its figures with a few.
const MaskShape& shapeFor(const QString& mask)
{
    // Entries not yet filled have an empty mask, which formatMask handles before it comes here.
    thread_local MaskShape last[4];
    thread_local int next = 0;
    for (const MaskShape& m : last)
        if (m.mask.size() == mask.size() && (m.mask.constData() == mask.constData() || m.mask == mask))
            return m;
    // Slots are replaced in turn, so a returned reference holds until later new masks on this
    // thread come round to the same slot.
    MaskShape& m = last[next];
    next = (next + 1) % 4;
    m = shapeOf(mask);
    return m;
}

} // namespace

QString formatMask(const QString& mask, double value)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return floatToStr(value);
    const MaskShape& shape = shapeFor(mask);
    // A code's mask ("000000") and a whole number: its digits, padded with zeros.
    if (shape.zerosOnly && std::abs(value) < 1e15 && value == std::trunc(value)) {
        // The sign comes on top of the mask's width: -42 under "000000" gives "-000042". A number
        // longer than the mask is written whole.
        const qint64 n = qint64(value);
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, n < 0 ? -n : n);
        const qsizetype digits = r.ptr - buf;
        QString out;
        out.reserve(mask.size() + 1);
        if (n < 0)
            out += QLatin1Char('-');
        if (digits < mask.size())
            out.resize(out.size() + mask.size() - digits, QLatin1Char('0'));
        out += QLatin1StringView(buf, digits);
        return out;
    }
    const int maxDecimals = shape.maxDecimals;
    const int forcedDecimals = shape.forcedDecimals;
    const int forcedInteger = shape.forcedInteger;
    const bool thousands = shape.thousands;
    const int decimalIndex = shape.decimalIndex;
    const Separators& seps = separators();
    const QString& decimalSep = seps.decimal;
    const QString& groupSep = seps.group;

    // Placeholders, separators and a point: the digits, grouped, then the decimals, written
    // into a text of their size.
    const auto writePlain = [&](bool negative, const char* intDigits, int intCount, const char* fracDigits,
                                int fracCount) {
        const int shown = std::max(intCount, forcedInteger);
        const int shownDecimals = std::max(fracCount, forcedDecimals);
        // One separator for each full group of three below the leading digits: 7 digits need 2.
        const qsizetype groups = thousands && shown > 0 ? (shown - 1) / 3 : 0;
        // The text starts uninitialised, so this size must match exactly what the loops below
        // write; change one together with the other.
        QString s((negative ? 1 : 0) + shown + groups * groupSep.size()
                      + (shownDecimals > 0 ? decimalSep.size() + shownDecimals : 0),
                  Qt::Uninitialized);
        QChar* o = s.data();
        if (negative)
            *o++ = QLatin1Char('-');
        // power is the digit's power of ten; places above the number's own digits are filled with
        // zeros.
        for (int power = shown - 1; power >= 0; --power) {
            *o++ = QLatin1Char(power < intCount ? intDigits[intCount - 1 - power] : '0');
            if (thousands && power > 0 && power % 3 == 0)
                o = std::copy(groupSep.cbegin(), groupSep.cend(), o);
        }
        if (shownDecimals > 0) {
            o = std::copy(decimalSep.cbegin(), decimalSep.cend(), o);
            for (int k = 0; k < shownDecimals; ++k)
                *o++ = QLatin1Char(k < fracCount ? fracDigits[k] : '0');
        }
        return s;
    };
    if (long long n = 0; shape.plain && scaledWhole(value, maxDecimals, n)) {
        // The whole part's digits, then the decimals' without their trailing zeros.
        const long long whole = n / kPow10[maxDecimals];
        long long frac = n % kPow10[maxDecimals];
        char intBuf[24];
        // A zero whole part has no digits of its own, so "#.00" writes 0.5 with nothing before the
        // separator; a "0" placeholder brings the zero back through forcedInteger.
        const int intCount = whole > 0 ? int(std::to_chars(intBuf, intBuf + sizeof intBuf, whole).ptr - intBuf) : 0;
        char fracBuf[16];
        int fracCount = maxDecimals;
        for (int k = maxDecimals - 1; k >= 0; --k) {
            fracBuf[k] = char('0' + frac % 10);
            frac /= 10;
        }
        // writePlain puts back the zeros the mask forces. 1234.5 under "#,##0.00" has n = 123450,
        // whole 1234 and decimals "50", cut here to "5" and written as "50" again.
        while (fracCount > 0 && fracBuf[fracCount - 1] == '0')
            --fracCount;
        // No sign on a value that rounds to zero: -0.001 under "0.00" is written as plain zero.
        return writePlain(std::signbit(value) && n > 0, intBuf, intCount, fracBuf, fracCount);
    }

    // Reached by masks with literal text and by values scaledWhole leaves undecided.
    Decimal d = toDecimal(value);
    roundDecimal(d, maxDecimals);
    const bool negative = d.negative && !d.digits.empty();

    std::string intDigits;
    std::string fracDigits;
    if (d.exponent > 0) {
        // The exponent says how many digits are whole: "125" with 2 splits into "12" and "5",
        // while "12" with 4 is filled up to "1200".
        const size_t e = size_t(d.exponent);
        intDigits.assign(d.digits, 0, qMin(e, d.digits.size()));
        intDigits.resize(e, '0');
        if (e < d.digits.size())
            fracDigits.assign(d.digits, e, std::string::npos);
    } else if (!d.digits.empty()) {
        // Below 1 the exponent counts the zeros after the point: 0.05 gives "05". Rounding has
        // already cleared smaller values, so this is no longer than the mask's decimals.
        fracDigits.assign(size_t(-d.exponent), '0');
        fracDigits += d.digits;
    }
    if (int(intDigits.size()) < forcedInteger)
        intDigits.insert(0, size_t(forcedInteger) - intDigits.size(), '0');
    if (int(fracDigits.size()) < forcedDecimals)
        fracDigits.resize(size_t(forcedDecimals), '0');
    const int shown = int(intDigits.size());
    const int shownDecimals = int(fracDigits.size());

    if (shape.plain)
        return writePlain(negative, intDigits.data(), shown, fracDigits.data(), shownDecimals);

    QString out;
    out.reserve(mask.size() + shown + shown / 3 + shownDecimals + 2);
    if (negative)
        out += QLatin1Char('-');
    bool integerWritten = false;
    auto writeDigit = [&](int power) {
        // The caller must keep power below shown, or the index leaves the digits.
        out += QLatin1Char(intDigits[size_t(shown - 1 - power)]);
        if (thousands && power > 0 && power % 3 == 0)
            out += groupSep;
    };
    auto writeIntegerFrom = [&](int power) { // every digit of this power or higher
        for (int q = shown - 1; q >= power; --q)
            writeDigit(q);
        integerWritten = true;
    };
    bool decimalWritten = false;
    int placeholder = 0;
    // This pass has to recognise quotes, placeholders and points just as shapeOf does, since its
    // counts decide which digit each placeholder gets.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (placeholder < decimalIndex) {
                const int power = decimalIndex - 1 - placeholder;
                // The first whole-number placeholder also writes the digits that have no place of
                // their own: 12345 under "00-00" gives "123-45".
                if (!integerWritten)
                    writeIntegerFrom(power);
                else if (power < shown)
                    writeDigit(power);
            } else {
                const int k = placeholder - decimalIndex; // 0-based decimal position
                // A placeholder beyond the remaining decimals writes nothing, which is how "#"
                // drops trailing zeros.
                if (k < shownDecimals)
                    out += QLatin1Char(fracDigits[size_t(k)]);
            }
            ++placeholder;
        } else if (c == QLatin1Char('.')) {
            if (!decimalWritten) {
                decimalWritten = true;
                // Without a placeholder before the point the whole part is still due: 12.5 under
                // ".00 kg" starts with 12 here.
                if (!integerWritten)
                    writeIntegerFrom(0);
                // No decimals, no separator: 3 under "0.# kg" gives "3 kg".
                if (shownDecimals > 0)
                    out += decimalSep;
            }
        } else if (c == QLatin1Char(',')) {
            // only turns on the thousands separators
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace pf
