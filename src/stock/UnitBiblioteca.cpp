/*
 * Converts access masks, dates, numbers and product codes to the text forms used in SQL and on
 * screen, and draws EAN-13 bars. DataParaSql and DataParaSqlFormatada share sqlDate and differ
 * only in the separator, NormalizaCodigo builds on FormataAlinhado, and DesenhaEAN13 passes the
 * modules from EAN13Modulos to DesenhaBarras.
 */
#include "stock/UnitBiblioteca.h"

#include "platform/system/Formats.h"

#include <algorithm>
#include <QColor>
#include <QPainter>

QString TemAcesso(int mask, int bit)
{
    QString answer = QStringLiteral("N");
    int rest = mask;
    // Takes the mask apart from the highest value down, so the order matters. Mask 200 gives up
    // 128, then 64, then 8 and ends at 0: bit 8 answers "S" and bit 4 "N".
    for (int value : {128, 64, 32, 16, 8, 4, 2}) {
        if (rest >= value) {
            rest -= value;
            if (bit == value)
                answer = QStringLiteral("S");
        }
    }
    if (rest == 1 && bit == 1)
        answer = QStringLiteral("S");
    return answer;
}

static QString sqlDate(const QString& data, QChar separator)
{
    const QDate d = pf::strToDate(data);
    // Pads with zeros, so 5 March 2024 becomes '03/05/2024' with "/" as separator.
    auto part = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    return QLatin1Char('\'') + part(d.month(), 2) + separator + part(d.day(), 2) + separator
           + part(d.year(), 4) + QLatin1Char('\'');
}

QString DataParaSql(const QString& data)
{
    return sqlDate(data, QLatin1Char('/'));
}

QString DataParaSqlFormatada(const QString& data)
{
    return sqlDate(data, pf::dateSeparator());
}

QString ValidaData(const QString& texto)
{
    return pf::parseShortDate(texto) ? QStringLiteral("S") : QStringLiteral("N");
}

QString ValidaNumero(const QString& texto)
{
    return pf::parseNumber(texto) ? QStringLiteral("S") : QStringLiteral("N");
}

QString FormataAlinhado(const QString& mascara, int largura, double valor)
{
    // At most 19 blanks in front.
    const QString s = pf::formatMask(mascara, valor);
    // A text of 5 characters for width 30 lacks 25 blanks but gets 19, so the result has 24. A
    // text already wider gives a negative count and is returned whole.
    const qsizetype falta = std::min<qsizetype>(largura - s.size(), 19);
    return falta > 0 ? s.rightJustified(s.size() + falta, QLatin1Char(' ')) : s;
}

QString RepeteTexto(const QString& texto, int vezes)
{
    return vezes > 0 ? texto.repeated(vezes) : QString();
}

QString CompletaTexto(const QString& texto, int largura)
{
    if (largura <= 0)
        return QString();
    // The 150 blanks limit the result: "AB" for width 200 comes back with 152 characters.
    return (texto + RepeteTexto(QStringLiteral(" "), 150)).left(largura);
}

QString FormataDecimalPonto(double valor)
{
    QString s = pf::formatMask(QStringLiteral("0.000"), valor);
    // The mask ends in a separator and three decimals, so the separator is fourth from the end
    // whatever character it is: "2,500" becomes "2.500".
    if (s.size() >= 4)
        s[s.size() - 4] = QLatin1Char('.');
    return s;
}

QString EAN13Modulos(const QString& digitos)
{
    static const char* const parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                           "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    static const char* const setA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                         "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const setB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                         "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* const setC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                         "1001110", "1010000", "1000100", "1001000", "1110100"};

    if (digitos.size() < 13)
        throw pf::EConvertError(QStringLiteral("'%1' is not a valid EAN-13 code").arg(digitos));
    const QChar first = digitos.at(0);
    // The first digit gets no bars of its own; it selects the row of parity that decides between
    // setA and setB for the next six.
    const int lead = (first >= QLatin1Char('0') && first <= QLatin1Char('9')) ? first.unicode() - '0' : 0;

    QString modulos = QStringLiteral("101");
    for (int p = 1; p <= 12; ++p) {
        const QChar c = digitos.at(p);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw pf::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
        const int digit = c.unicode() - '0';
        // With a first digit of 5 the row is "ABBAAB", so a 4 in position 2 is taken from setB as
        // "0011101". Positions 7 to 12 use setC whatever the first digit.
        if (p <= 6)
            modulos += QLatin1String(parity[lead][p - 1] == 'A' ? setA[digit] : setB[digit]);
        else
            modulos += QLatin1String(setC[digit]);
        if (p == 6)
            modulos += QStringLiteral("01010");
    }
    // The total is 3 + 42 + 5 + 42 + 3 = 95 modules.
    modulos += QStringLiteral("101");
    return modulos;
}

void DesenhaEAN13(const QString& digitos, QPainter& canvas)
{
    DesenhaBarras(EAN13Modulos(digitos), canvas);
}

void DesenhaBarras(const QString& modulos, QPainter& canvas)
{
    canvas.setBrush(Qt::white);
    // A full code of 95 modules covers x from 10 to 105.
    int x = 10;
    for (const QChar c : modulos) {
        canvas.fillRect(QRectF(x, 0, 1, 85), c == QLatin1Char('0') ? Qt::white : Qt::black);
        ++x;
    }
}

QString NormalizaCodigo(const QString& typed, bool trimFirst)
{
    const QString text = trimFirst ? pf::trim(typed) : typed;
    // Width 14 puts eight blanks before "000012", and the outer trim takes them off again.
    if (const auto n = pf::parseInt(text))
        return pf::trim(FormataAlinhado(QStringLiteral("000000"), 14, *n));
    return pf::trim(text);
}
