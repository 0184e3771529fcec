#include "platform/report/Render.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pf::report {

QString qtFamily(const QString& family)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("lucida console"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
    };
    return map.value(family.trimmed().toLower(), family);
}

QFont qtFont(const Font& font)
{
    QFont f(qtFamily(font.family));
    f.setPointSizeF(font.points > 0 ? font.points : 8);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {
constexpr double kMeasureDpi = 1200;

const QImage& measureDevice()
{
    static const QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// The first and last character whose advance a measure keeps (printable Latin-1).
constexpr char16_t kFirstKept = 0x20, kLastKept = 0xFF;

bool keptChar(char16_t c)
{
    // Not the C1 controls, nor the soft hyphen, which a shaped text draws with no width.
    return c >= kFirstKept && c <= kLastKept && (c < 0x7F || c >= 0xA0) && c != 0xAD;
}

// A font's metrics on the measuring device and the advance of each kept character.
struct Measure {
    Font font;
    QFontMetricsF metrics;
    double height = metrics.height();   // asked once: the font engine answers it slowly
    double advances[kLastKept - kFirstKept + 1] = {};
    bool summable = false;   // the advances add up to the shaped width (checked below)

    explicit Measure(const Font& f) : font(f), metrics(qtFont(f), &measureDevice())
    {
        for (char16_t c = kFirstKept; c <= kLastKept; ++c)
            advances[c - kFirstKept] = metrics.horizontalAdvance(QChar(c));
        // Kerning is off (qtFont); a font that still joins or moves letters (ligatures)
        // is shaped for every text.
        static const char16_t* const probes[] = {u"fi", u"fl", u"ff", u"ffi", u"ffl", u"ft", u"tt", u"AV", u"To",
                                                 u"Te", u"Wa", u"LT", u"Yo", u"r.", u"\u00c0\u00c7\u00e3\u00e9\u00f5\u00fc1,0"};
        summable = true;
        for (const char16_t* p : probes) {
            const QString t = QString::fromUtf16(p);
            summable = summable && sum(t) == metrics.horizontalAdvance(t);
        }
    }

    double sum(const QString& t) const
    {
        double w = 0;
        for (const QChar c : t)
            w += advances[c.unicode() - kFirstKept];
        return w;
    }

    double width(const QString& t) const
    {
        if (summable && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return keptChar(c.unicode()); }))
            return sum(t);
        return metrics.horizontalAdvance(t);
    }
};
} // namespace

QSizeF textSizeMm(const QString& text, const Font& font)
{
    // Metrics by font, kept for the run: reports measure the same few fonts many times. A text
    // of printable Latin-1 is the sum of its characters' advances, which is what shaping gives
    // for these fonts (each advance is a whole number of 1/64 pixel, so the sum is exact).
    static std::vector<std::unique_ptr<Measure>> cache;
    static const double toMm = 25.4 / measureDevice().logicalDpiY();
    // The font of the last measure first: a band's items mostly share one.
    static const Measure* last = nullptr;
    auto same = [&font](const Font& f) {
        return f.points == font.points && f.bold == font.bold && f.italic == font.italic &&
               ((f.family.constData() == font.family.constData() && f.family.size() == font.family.size()) ||
                f.family == font.family);
    };
    const Measure* m = last && same(last->font) ? last : nullptr;
    for (auto c = cache.cbegin(); !m && c != cache.cend(); ++c)
        if (same((*c)->font))
            m = c->get();
    if (!m) {
        cache.push_back(std::make_unique<Measure>(font));
        m = cache.back().get();
    }
    last = m;
    return QSizeF(text.isEmpty() ? 0 : m->width(text) * toMm, m->height * toMm);
}

QPageLayout pageLayoutOf(const PageModel& model)
{
    // The page goes out with its own width and length: a portrait page wider than long (a short
    // label sheet) stays portrait, and only a turned page is landscape.
    const QSizeF s = model.pageSizeMm;
    const QPageSize size(model.landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, model.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// A text item is held to its width, measured as the page model measures (the same on every
// device): characters that would run into the next column are left out. A figure, a code and an
// item sized to its own text are never cut.
QString heldToWidth(const PageItem& it)
{
    if (it.numeric || it.whole || it.rect.width() <= 0)
        return it.text;
    const double limite = it.rect.width() + 0.01;
    if (textSizeMm(it.text, it.font).width() <= limite)
        return it.text;
    QString t = it.text;
    while (!t.isEmpty() && textSizeMm(t, it.font).width() > limite)
        t.chop(1);
    return t;
}

void renderPage(QPainter& p, const PageModel& model, int page)
{
    if (page < 0 || page >= model.pageCount() || !p.device())
        return;
    const double sx = p.device()->logicalDpiX() / 25.4;
    const double sy = p.device()->logicalDpiY() / 25.4;
    auto toPx = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Texts are laid out at the measuring resolution and scaled to the device, so that every
    // device places the characters the page model measured, at any zoom.
    const QTransform base = p.transform();
    const QTransform textTransform = QTransform::fromScale(sx * 25.4 / kMeasureDpi, sy * 25.4 / kMeasureDpi) * base;
    const double toMeasure = kMeasureDpi / 25.4;
    const double fontScale = kMeasureDpi / p.device()->logicalDpiY();
    for (const PageItem& it : model.pages[page].items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            const QString t = heldToWidth(it);
            if (t.isEmpty())
                break;
            QFont f = qtFont(it.font);
            f.setPointSizeF(f.pointSizeF() * fontScale);
            p.setFont(f);
            p.setPen(Qt::black);
            int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            p.setTransform(textTransform);
            p.drawText(QRectF(it.rect.x() * toMeasure, it.rect.y() * toMeasure, it.rect.width() * toMeasure,
                              it.rect.height() * toMeasure),
                       flags, t);
            p.setTransform(base);
            break;
        }
        case PageItem::Kind::Line: {
            QPen pen(Qt::black, std::max(1.0, it.penMm * sx));
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.drawLine(QLineF(it.line().x1() * sx, it.line().y1() * sy, it.line().x2() * sx, it.line().y2() * sy));
            break;
        }
        case PageItem::Kind::Rect: {
            p.setPen(QPen(Qt::black, std::max(1.0, it.penMm * sx)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(toPx(it.rect));
            break;
        }
        case PageItem::Kind::Image: {
            QRectF target = toPx(it.rect);
            if (!it.image || it.image->isNull())
                break;
            if (it.keepAspect) {
                QSizeF s = QSizeF(it.image->size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.drawImage(target, *it.image);
            break;
        }
        case PageItem::Kind::Bar: {
            // The narrow bar a whole number of the device's dots where it spans one or more, so
            // that every narrow and wide bar keeps its width (a scanner reads their ratio); the
            // symbol then stays within its width, never beyond it.
            const double modulePx = it.number * sx;
            const double dots = modulePx >= 1 ? std::floor(modulePx) : modulePx;
            const double k = modulePx > 0 ? dots / modulePx : 1;
            const double x0 = modulePx >= 1 ? std::round(it.rect.x() * sx) : it.rect.x() * sx;
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& bar : barRects(it)) {
                const QRectF r = toPx(bar);
                p.fillRect(QRectF(x0 + (r.x() - it.rect.x() * sx) * k, r.y(), r.width() * k, r.height()), Qt::black);
            }
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
        }
    }
    p.restore();
}

QImage renderPageImage(const PageModel& model, int page, double dpi)
{
    const QSizeF s = model.pageSizeMm;
    QImage img(qMax(1, qRound(s.width() / 25.4 * dpi)), qMax(1, qRound(s.height() / 25.4 * dpi)),
               QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, model, page);
    p.end();
    return img;
}

bool printModel(const PageModel& model, QString* error)
{
    return printModel(model, error, QPrinterInfo::defaultPrinter());
}

bool printModel(const PageModel& model, QString* error, const QPrinterInfo& info)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (info.isNull() || info.printerName().isEmpty())
        return fail(QStringLiteral("Nenhuma impressora instalada."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(model));
    printer.setDocName(model.title.isEmpty() ? QStringLiteral("Relatorio") : model.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Não foi possível imprimir na impressora %1.").arg(info.printerName()));
    for (int i = 0; i < model.pageCount(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("Erro ao imprimir na impressora %1.").arg(info.printerName()));
        }
        renderPage(painter, model, i);
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return fail(QStringLiteral("Erro ao imprimir na impressora %1.").arg(info.printerName()));
    if (error)
        error->clear();
    return true;
}

} // namespace pf::report
