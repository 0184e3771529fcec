#pragma once
#include <QString>

class QPainter;

// Shared routines of every window: no state, no database.
// The date and number routines throw pf::EConvertError (platform/system/Formats.h).

// "S" when bit (1, 2, 4, ..., 128) is set in mask (0..255), else "N"; a negative mask is "N".
QString TemAcesso(int mask, int bit);

// The short date text as a quoted SQL literal 'MM/DD/YYYY' (always "/").
QString DataParaSql(const QString& data);
// As DataParaSql, the parts joined by the system's date separator.
QString DataParaSqlFormatada(const QString& data);

// "S" when the text is a short date / a number with the regional decimal separator, else "N".
QString ValidaData(const QString& texto);
QString ValidaNumero(const QString& texto);

// The value formatted with the mask, with blanks in front up to width (at most 19; never cut).
QString FormataAlinhado(const QString& mascara, int largura, double valor);
// The text padded with blanks on the right (at most 150) or cut to width characters.
QString CompletaTexto(const QString& texto, int largura);
// The text repeated count times; empty for a count of 0 or less.
QString RepeteTexto(const QString& texto, int vezes);
// The value with three decimals and a decimal point, for numbers in SQL text.
QString FormataDecimalPonto(double valor);

// The 95 modules ("0"/"1") of the EAN-13 code of the first 13 characters of the text.
// No check digit is computed or tested; a first character that is not a digit counts as 0.
// Throws pf::EConvertError for a text shorter than 13 or a non-digit in characters 2 to 13.
QString EAN13Modulos(const QString& digitos);
// Draws EAN13Modulos(digitos) with DesenhaBarras.
void DesenhaEAN13(const QString& digitos, QPainter& canvas);
// Draws one module a unit wide from x = 10, y = 0 to 85: black for any character other than
// "0", white for "0". Sets the painter's brush to white.
void DesenhaBarras(const QString& modulos, QPainter& canvas);

// The product code rule: a text that reads as a whole number (pf::parseInt) becomes the
// number with at least six digits ("12" -> "000012", "-5" -> "-000005"); any other text is
// only trimmed. trimFirst (the product window) trims before reading the number.
QString NormalizaCodigo(const QString& typed, bool trimFirst);
