/*
 * Turns a page's positioned items into text in reading order, and bar items into rectangles. The
 * grouping into lines is done once, in textLines; lines joins its result into strings and allLines
 * repeats that page by page. Nothing is cached, so each call sorts again.
 */
#include "platform/report/PageModel.h"
#include "platform/report/Barcode.h"

#include <algorithm>

namespace pf::report {

Font arial(double points, bool bold, bool italic)
{
    return Font{QStringLiteral("Arial"), points, bold, italic};
}

Font mono(double points, bool bold, bool italic)
{
    return Font{QStringLiteral("Lucida Console"), points, bold, italic};
}

QList<QRectF> barRects(const PageItem& it)
{
    QList<QRectF> out;
    if (it.kind != PageItem::Kind::Bar)
        return out;
    const Code39Bars bars = code39Bars(it.text);
    if (!bars.ok)
        return out;
    const double module = it.number;
    const double h = it.rect.height();
    out.reserve(bars.bars.size());
    // Bars come in modules across and fractions of the height down: with a module of 0.25, a bar
    // at 4, 3 wide, lands 1.0 from the left, 0.75 wide.
    for (const QRectF& r : bars.bars)
        out.append(QRectF(it.rect.x() + r.x() * module, it.rect.y() + r.y() * h, r.width() * module, r.height() * h));
    return out;
}

QList<QList<const PageItem*>> PageModel::textLines(int page) const
{
    QList<QList<const PageItem*>> result;
    if (page < 0 || page >= pages.size())
        return result;
    QList<const PageItem*> texts;
    // The pointers lead into the page's own list and hold only while it is unchanged.
    for (const PageItem& it : pages[page].items)
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty())
            texts.append(&it);
    // The grouping below compares with the last line only, so tops must ascend.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return a->rect.top() < b->rect.top();
    });
    constexpr double tolerance = 1.0;
    double lineTop = 0;
    for (const PageItem* it : texts) {
        // Measured from the line's first text, so lines cannot drift: tops 10.0, 10.8 and 11.5
        // give two lines, the third text starting the second.
        if (result.isEmpty() || it->rect.top() > lineTop + tolerance) {
            result.append(QList<const PageItem*>());
            lineTop = it->rect.top();
        }
        result.last().append(it);
    }
    for (auto& line : result)
        std::stable_sort(line.begin(), line.end(), [](const PageItem* a, const PageItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return result;
}

QStringList PageModel::lines(int page) const
{
    QStringList out;
    for (const auto& line : textLines(page)) {
        QStringList parts;
        for (const PageItem* it : line)
            parts.append(it->text);
        out.append(parts.join(QStringLiteral(" | ")));
    }
    return out;
}

QStringList PageModel::allLines() const
{
    QStringList out;
    for (int p = 0; p < pageCount(); ++p)
        out += lines(p);
    return out;
}

} // namespace pf::report
