#include "platform/report/Barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace pf::report {

Code39Size code39FontSize(double points)
{
    const double em = std::max(0.0, points) * 25.4 / 72;
    return Code39Size{em / 39, em * 0.8};
}

namespace {

QString symbolData(const QString& text)
{
    QString data = text.trimmed();
    if (data.size() >= 2 && data.startsWith(QLatin1Char('*')) && data.endsWith(QLatin1Char('*')))
        data = data.mid(1, data.size() - 2);
    return data;
}

// The characters Code 39 encodes; zint would take small letters as capitals, so that a code
// such as "ab12" would scan as another code.
bool code39Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u' ' || u == u'-' || u == u'.' || u == u'$' ||
           u == u'/' || u == u'+' || u == u'%';
}

// The whole symbol as zint draws it.
Code39Bars encoded(const QString& data)
{
    Code39Bars out;
    if (!std::all_of(data.cbegin(), data.cend(), code39Char)) {
        out.error = QStringLiteral("character outside the Code 39 set");
        return out;
    }
    // One symbol kept for the thread and cleared before each use: a label sheet encodes a
    // symbol per label, and creating one zeroes some 30 KB every time.
    thread_local std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("zint: out of memory");
        return out;
    }
    ZBarcode_Clear(symbol.get());
    symbol->symbology = BARCODE_CODE39;
    symbol->option_2 = 0; // no check digit
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray bytes = data.toLatin1();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromLatin1(symbol->errtxt);
        return out;
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromLatin1(symbol->errtxt);
        return out;
    }
    const zint_vector* v = symbol->vector;
    if (v->width <= 0 || v->height <= 0) {
        out.error = QStringLiteral("zint: empty symbol");
        return out;
    }
    // One module is the narrowest bar.
    double module = 0;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        if (r->width > 0 && (module == 0 || r->width < module))
            module = r->width;
    if (module <= 0) {
        out.error = QStringLiteral("zint: no bars");
        return out;
    }
    double top = v->height, bottom = 0;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        top = std::min<double>(top, r->y);
        bottom = std::max<double>(bottom, r->y + r->height);
    }
    const double h = bottom > top ? bottom - top : v->height;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out.bars.append(QRectF(r->x / module, (r->y - top) / h, r->width / module, r->height / h));
    out.widthModules = v->width / module;
    out.ok = true;
    return out;
}

// Code 39 sets its characters side by side at one pitch, each of five bars: the start
// character, the data, the stop character. The bars of a character are taken once from the
// one-character symbol zint draws for it; a longer symbol is put together from them.
struct Glyph {
    enum class State { Unknown, Ok, Refused } state = State::Unknown;
    QList<QRectF> bars;   // x from the character's own start, in modules
};

struct Glyphs {
    bool measured = false;
    QList<QRectF> start, stop;   // x from the start of each
    double pitch = 0;            // modules from one character's start to the next
    double stopWidth = 0;
    Glyph latin1[256];
};

const Glyph& glyph(Glyphs& g, char16_t c)
{
    Glyph& out = g.latin1[c];
    if (out.state != Glyph::State::Unknown)
        return out;
    out.state = Glyph::State::Refused;
    const Code39Bars one = encoded(QString(QChar(c)));
    if (!one.ok || one.bars.size() != 15)
        return out;
    const double x0 = one.bars[5].x();
    const double pitch = one.bars[10].x() - x0;
    if (!g.measured) {
        if (one.bars[0].x() != 0 || x0 <= 0 || x0 != pitch)
            return out;
        g.measured = true;
        g.pitch = pitch;
        g.stopWidth = one.widthModules - 2 * pitch;
        for (int i = 0; i < 5; ++i) {
            g.start.append(one.bars[i]);
            g.stop.append(one.bars[10 + i].translated(-one.bars[10].x(), 0));
        }
    }
    // A character that does not keep the common pitch is left to zint.
    if (x0 != g.pitch || pitch != g.pitch || one.widthModules != 2 * g.pitch + g.stopWidth)
        return out;
    for (int i = 5; i < 10; ++i)
        out.bars.append(one.bars[i].translated(-x0, 0));
    out.state = Glyph::State::Ok;
    return out;
}

// The symbol put together, or false where zint itself must say (a character outside
// Latin-1 or one zint refuses, a text longer than the codes a label holds).
bool composed(const QString& data, Code39Bars& out, bool withBars = true)
{
    constexpr qsizetype kLongest = 40;
    if (data.size() > kLongest)
        return false;
    thread_local Glyphs g;
    QList<const Glyph*> chars;
    chars.reserve(data.size());
    for (const QChar c : data) {
        if (c.unicode() > 0xFF)
            return false;
        const Glyph& gl = glyph(g, c.unicode());
        if (gl.state != Glyph::State::Ok)
            return false;
        chars.append(&gl);
    }
    if (!withBars) {
        // The same sums as the bars' walk below, so that both give the same width to the bit.
        double x = g.pitch;
        for (qsizetype i = 0; i < chars.size(); ++i)
            x += g.pitch;
        out.widthModules = x + g.stopWidth;
        out.ok = true;
        return true;
    }
    out.bars.reserve(5 * (data.size() + 2));
    out.bars += g.start;
    double x = g.pitch;
    for (const Glyph* gl : chars) {
        for (const QRectF& r : gl->bars)
            out.bars.append(r.translated(x, 0));
        x += g.pitch;
    }
    for (const QRectF& r : g.stop)
        out.bars.append(r.translated(x, 0));
    out.widthModules = x + g.stopWidth;
    out.ok = true;
    return true;
}

} // namespace

Code39Bars code39Bars(const QString& text)
{
    const QString data = symbolData(text);
    Code39Bars out;
    if (!data.isEmpty() && composed(data, out))
        return out;
    return code39BarsWhole(text);
}

Code39Bars code39Measure(const QString& text)
{
    const QString data = symbolData(text);
    Code39Bars out;
    if (!data.isEmpty() && composed(data, out, false))
        return out;
    out = code39BarsWhole(text);
    out.bars.clear();
    return out;
}

Code39Bars code39BarsWhole(const QString& text)
{
    const QString data = symbolData(text);
    if (data.isEmpty()) {
        Code39Bars out;
        out.error = QStringLiteral("empty bar code");
        return out;
    }
    return encoded(data);
}

} // namespace pf::report
