#pragma once
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <stdexcept>

namespace pf {

// The conversion error of the platform: a text that is not a date, a number or an integer.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// Regional formats. Default: QLocale(Portuguese, Brazil), decimal ',' and thousands '.'.
// Only pf's own routines read it; Qt's default locale is not changed.
QLocale locale();
void setLocale(const QLocale& loc);

// The system's date separator (default '/'), used where a date format's "/" stands for it.
QChar dateSeparator();
void setDateSeparator(QChar sep);

// The date separator of a locale: the first character of its short date format that is not
// a letter of the format ('/' when there is none).
QChar dateSeparatorOf(const QLocale& loc);
// Takes the decimal and date separators from the system's regional settings
// (QLocale::system(): on Linux LC_ALL, LC_NUMERIC, LC_TIME, LANG). The program calls it once at start.
void useSystemFormats();

// Removes leading and trailing blanks and control characters (code <= 32).
QString trim(const QString& text);

// The short date "dd/MM/yy" (also d/M/yy, d/M/yyyy; blanks around the parts are allowed;
// "dd/MM" takes the current year). The separator is "/". A year of one or two digits falls in
// the hundred years that start 50 years before the clock's current year.
// Empty masked-edit texts ("__/__/__", "  /  /  ", "//") are no date.
std::optional<QDate> parseShortDate(const QString& text);
// As parseShortDate; throws EConvertError "'<text>' is not a valid date".
QDate strToDate(const QString& text);
// "dd/MM/yy" of the date.
QString formatShortDate(const QDate& date);

// A floating-point number: blanks, optional sign, digits with locale()'s decimal separator,
// optional exponent, blanks. No thousands separators ("1.234" is no number under Brazilian
// formats). Empty is no number.
std::optional<double> parseNumber(const QString& text);
// As parseNumber; throws EConvertError "'<text>' is not a valid floating point value".
double strToFloat(const QString& text);

// The standard integer conversion: leading blanks, optional "+" or "-", decimal digits within
// the 32-bit signed range; or, without a sign, hexadecimal digits behind "$", "X" or "0X"
// (either case) up to FFFFFFFF, taken as a 32-bit value. Nothing else (no trailing blank).
std::optional<qint32> parseInt(const QString& text);
// As parseInt; throws EConvertError "'<text>' is not a valid integer value".
qint32 strToInt(const QString& text);

// Formats a number with a mask: "0" a forced digit, "#" an optional digit, "." the decimal
// separator (first one), "," anywhere turns on thousands separators; other characters and
// quoted texts are copied. Halves round away from zero on the decimal value. Negative values
// get a leading "-" unless they round to zero. locale()'s separators are written.
// An empty mask gives floatToStr(value).
QString formatMask(const QString& mask, double value);

// The general format: up to 15 significant digits, locale()'s decimal separator,
// scientific ("1E-5", "1,5E20") for very small or very large values.
QString floatToStr(double value);
// The value as locale()'s general format writes it with 15 significant digits, without
// thousands separators ("1234,5", "1,5e+20"): QLocale::toString(value, 'g', 15).
QString generalNumber(double value);
void appendGeneralNumber(QString& out, double value);   // generalNumber's text, appended

} // namespace pf
