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

Code39Bars code39Bars(const QString& text)
{
    Code39Bars out;
    QString data = text.trimmed();
    if (data.size() >= 2 && data.startsWith(QLatin1Char('*')) && data.endsWith(QLatin1Char('*')))
        data = data.mid(1, data.size() - 2);
    if (data.isEmpty()) {
        out.error = QStringLiteral("empty bar code");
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

} // namespace pf::report
