/*
 * Holds a report's description, made of bands of items, groups and sub-details, and lays it out
 * over the rows of a RowSource into a PageModel. The builder methods fill a Layout, which owns its
 * bands and groups. generate() gives it to a Generator that walks the rows once: a band runs its
 * beforePrint, is resolved into items relative to its corner, gets a new page if it needs one, is
 * placed, and runs its afterPrint. The current height y drives the page breaks. Total page counts
 * are filled in at the end.
 */
#include "platform/report/Layout.h"

#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <utility>

namespace pf::report {

// ---- page set-up ---------------------------------------------------------------------------

PageSetup PageSetup::letter()
{
    return PageSetup{};
}

// Margins and orientation keep the struct's defaults; only the paper differs.
PageSetup PageSetup::a4()
{
    PageSetup p;
    p.paperMm = QSizeF(210, 297);
    return p;
}

PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    PageSetup p;
    p.paperMm = QSizeF(widthMm, heightMm);
    return p;
}

// The order is top, left, right, bottom, not the clockwise order of CSS. Returns the same object
// so that calls can be chained.
PageSetup& PageSetup::setMargins(double top, double left, double right, double bottom)
{
    topMm = top;
    leftMm = left;
    rightMm = right;
    bottomMm = bottom;
    return *this;
}

// paperMm is the sheet before turning: A4 in landscape gives 297 by 210.
QSizeF PageSetup::pageSizeMm() const
{
    return landscape ? paperMm.transposed() : paperMm;
}

// Works from the turned page: A4 in landscape with side margins of 10 mm leaves 277 mm.
double PageSetup::contentWidthMm() const
{
    return pageSizeMm().width() - leftMm - rightMm;
}

// ---- figures -------------------------------------------------------------------------------

namespace {
// One formatter for the whole process. As a local static it exists from the first call on, so
// setting it does not depend on the order in which globals are initialised.
MaskFormatter& maskFormatter()
{
    static MaskFormatter f;
    return f;
}
} // namespace

// Applies to the figures of every layout from now on; an empty function brings back the built-in
// formatting.
void setMaskFormatter(MaskFormatter formatter)
{
    maskFormatter() = std::move(formatter);
}

// An installed formatter gets every call, those with an empty mask too. Without one, an empty mask
// gives QString::number's six significant digits, so 1234567 reads "1.23457e+06".
QString formatFigure(const QString& mask, double value)
{
    if (maskFormatter())
        return maskFormatter()(mask, value);
    return mask.isEmpty() ? QString::number(value) : pf::formatMask(mask, value);
}

// The item's own formatter comes before the process-wide one. Padding adds blanks on the left:
// "12,50" with padTo 8 gets three. A longer text is left whole.
static QString figureString(const Item& it, double value)
{
    QString s = it.formatter ? it.formatter(value) : formatFigure(it.mask, value);
    if (it.padTo > 0 && s.size() < it.padTo)
        s = QString(it.padTo - s.size(), QLatin1Char(' ')) + s;
    return s;
}

// Uses the item's own value; a figure bound to a field gets its number from the row in
// Generator::resolve.
QString Item::figureText() const
{
    return figureString(*this, value);
}

QList<ExportFormat> defaultExportFormats()
{
    return {ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf};
}

// ---- bands ---------------------------------------------------------------------------------

Band::Band(Layout& layout, BandKind kind, double heightMm)
    : height(heightMm < 0 ? 0 : heightMm), m_layout(layout), m_kind(kind)
{
}

// The band owns the item through a pointer, so the address returned stays good as more items are
// added. Items are resolved in the order they were added, which is also their order on the page.
Item* Band::add(ItemKind kind, double x, double y, double w, double h)
{
    m_items.push_back(std::make_unique<Item>(kind));
    Item* it = m_items.back().get();
    it->rect = QRectF(x, y, w, h);
    return it;
}

// The height of 0 has Generator::addText take the font's height; a width of 0 has it measure the
// text as well.
Item* Band::addText(double x, double y, const QString& text, const Font& font, Align align, double width)
{
    return &add(ItemKind::Text, x, y, width, 0)->setText(text).setFont(font).setAlign(align);
}

Item* Band::addField(double x, double y, double width, const QString& field, const Font& font, Align align)
{
    return &add(ItemKind::Field, x, y, width, 0)->setField(field).setFont(font).setAlign(align);
}

Item* Band::addFigure(double x, double y, double width, const QString& mask, const Font& font, Align align)
{
    return &add(ItemKind::Figure, x, y, width, 0)->setMask(mask).setFont(font).setAlign(align);
}

// The rect holds the start and the signed distance to the end, so a line going up or left has a
// negative height or width.
Item* Band::addLine(double x1, double y1, double x2, double y2, double penMm)
{
    Item* it = add(ItemKind::Line, x1, y1, x2 - x1, y2 - y1);
    it->penMm = penMm;
    return it;
}

// A negative x2 means up to the right edge. The length is settled at print time from the content
// width, so the rule follows the page set-up.
Item* Band::addHRule(double y, double x1, double x2, double penMm)
{
    Item* it = add(ItemKind::Line, x1, y, x2 < 0 ? 0 : x2 - x1, 0);
    it->penMm = penMm;
    it->toRightEdge = x2 < 0;
    return it;
}

// A negative y2 means down to the band's bottom, taken from the height at print time, so a height
// changed in beforePrint is followed.
Item* Band::addVRule(double x, double y1, double y2, double penMm)
{
    Item* it = add(ItemKind::Line, x, y1, 0, y2 < 0 ? 0 : y2 - y1);
    it->penMm = penMm;
    it->toBottom = y2 < 0;
    return it;
}

Item* Band::addFrame(double x, double y, double width, double h, double penMm)
{
    Item* it = add(ItemKind::Frame, x, y, width, h);
    it->penMm = penMm;
    return it;
}

// The format is kept in the item's mask: "%1" stands for the page number and "%2" for the page
// count.
Item* Band::addPageNumber(double x, double y, const QString& format, const Font& font, Align align, double width)
{
    return &add(ItemKind::PageNumber, x, y, width, 0)->setMask(format).setFont(font).setAlign(align);
}

Item* Band::addDateTime(double x, double y, const QString& format, const Font& font, Align align, double width)
{
    return &add(ItemKind::DateTime, x, y, width, 0)->setMask(format).setFont(font).setAlign(align);
}

Item* Band::addImage(double x, double y, double width, double h, const QImage& image, bool keepAspect)
{
    Item* it = add(ItemKind::Image, x, y, width, h);
    it->image = image;
    it->keepAspect = keepAspect;
    return it;
}

Item* Band::addBarcode39(double x, double y, double width, double h, const QString& text)
{
    Item* it = add(ItemKind::Barcode39, x, y, width, h);
    it->text = text;
    return it;
}

// The width of 0 leaves the symbol free to take the width its modules need; with a width, resolve
// would narrow the bars to fit it. A module size of zero or less becomes 0.25 mm.
Item* Band::addBarcode39Sized(double x, double y, double moduleMm, double heightMm, const QString& text)
{
    Item* it = addBarcode39(x, y, 0, heightMm, text);
    it->moduleMm = moduleMm > 0 ? moduleMm : 0.25;
    return it;
}

Item* Band::addBarcode39Font(double x, double y, double points, const QString& text)
{
    const Code39Size size = code39FontSize(points);
    return addBarcode39Sized(x, y, size.moduleMm, size.heightMm, text);
}

// The first item with the name, or null. The band keeps ownership.
Item* Band::item(const QString& name) const
{
    for (const auto& it : m_items)
        if (it->name == name)
            return it.get();
    return nullptr;
}

// The source is the one the band is being printed with, set before beforePrint runs, so hooks can
// read the current row here. Without a source the value is invalid.
QVariant Band::value(const QString& field) const
{
    return m_source ? m_source->value(field) : QVariant();
}

// In beforePrint this is still the page before a possible break; in afterPrint it is the page the
// band was placed on.
int Band::pageNumber() const
{
    return m_layout.pageNumber();
}

// ---- groups and sub-details ----------------------------------------------------------------

Group::Group(Layout& layout, std::function<QVariant(const RowSource&)> key)
    : m_layout(layout), m_keyOf(std::move(key))
{
}

// The first call creates the band, and a negative height then becomes 0. Later calls return the
// same band and change its height only when given one that is not negative, so it can be fetched
// without altering it. A group whose header was not asked for prints none.
Band& Group::header(double heightMm)
{
    if (!m_header)
        m_header = std::make_unique<Band>(m_layout, BandKind::GroupHeader, heightMm);
    else if (heightMm >= 0)
        m_header->height = heightMm;
    return *m_header;
}

Band& Group::footer(double heightMm)
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(m_layout, BandKind::GroupFooter, heightMm);
    else if (heightMm >= 0)
        m_footer->height = heightMm;
    return *m_footer;
}

// The source is not owned and must outlive generate(). A null source makes the band print once per
// master row, on that row.
SubDetail::SubDetail(Layout& layout, RowSource* src) : source(src), m_layout(layout) {}

// The create-or-fetch rule of Group::header, for the bands of layouts and sub-details.
static Band& ensure(std::unique_ptr<Band>& b, Layout& layout, BandKind kind, double heightMm)
{
    if (!b)
        b = std::make_unique<Band>(layout, kind, heightMm);
    else if (heightMm >= 0)
        b->height = heightMm;
    return *b;
}

Band& SubDetail::band(double heightMm)
{
    return ensure(m_band, m_layout, BandKind::SubDetail, heightMm);
}

Band& SubDetail::header(double heightMm)
{
    return ensure(m_header, m_layout, BandKind::SubDetailHeader, heightMm);
}

Band& SubDetail::footer(double heightMm)
{
    return ensure(m_footer, m_layout, BandKind::SubDetailFooter, heightMm);
}

// ---- layout --------------------------------------------------------------------------------

Layout::Layout() = default;
Layout::~Layout() = default;

Band& Layout::single(BandKind kind, double heightMm)
{
    switch (kind) {
    case BandKind::Title: return ensure(m_title, *this, kind, heightMm);
    case BandKind::PageHeader: return ensure(m_pageHeader, *this, kind, heightMm);
    case BandKind::ColumnHeader: return ensure(m_columnHeader, *this, kind, heightMm);
    case BandKind::Detail: return ensure(m_detail, *this, kind, heightMm);
    case BandKind::Summary: return ensure(m_summary, *this, kind, heightMm);
    // Any other kind, a group's or a sub-detail's included, ends at the page footer; those bands
    // belong to their own objects.
    default: return ensure(m_pageFooter, *this, BandKind::PageFooter, heightMm);
    }
}

Band& Layout::titleBand(double h) { return single(BandKind::Title, h); }
Band& Layout::pageHeader(double h) { return single(BandKind::PageHeader, h); }
Band& Layout::columnHeader(double h) { return single(BandKind::ColumnHeader, h); }
Band& Layout::detail(double h) { return single(BandKind::Detail, h); }
Band& Layout::summary(double h) { return single(BandKind::Summary, h); }
Band& Layout::pageFooter(double h) { return single(BandKind::PageFooter, h); }

// Looks up without creating: null for a band not asked for yet, and for the kinds kept by groups
// and sub-details.
Band* Layout::band(BandKind kind) const
{
    switch (kind) {
    case BandKind::Title: return m_title.get();
    case BandKind::PageHeader: return m_pageHeader.get();
    case BandKind::ColumnHeader: return m_columnHeader.get();
    case BandKind::Detail: return m_detail.get();
    case BandKind::Summary: return m_summary.get();
    case BandKind::PageFooter: return m_pageFooter.get();
    default: return nullptr;
    }
}

Group& Layout::addGroup(const QString& field)
{
    // The name is captured by value, since the function is called during generate(), long after
    // the argument may be gone.
    return addGroup([field](const RowSource& s) { return s.value(field); });
}

// The order of the calls is the nesting: the first group added is the outermost, and a change of
// its key closes those added after it too.
Group& Layout::addGroup(std::function<QVariant(const RowSource&)> key)
{
    m_groups.push_back(std::make_unique<Group>(*this, std::move(key)));
    return *m_groups.back();
}

SubDetail& Layout::addSubDetail(RowSource* src)
{
    m_subDetails.push_back(std::make_unique<SubDetail>(*this, src));
    return *m_subDetails.back();
}

// ---- generation ----------------------------------------------------------------------------

namespace {

// Null and invalid values give an empty text, for which addText places nothing.
QString defaultFieldText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return pf::formatShortDate(v.toDate());
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    // Fifteen digits hide the binary tail, so 0.1 reads "0.1", and still show 1234567.89 in full,
    // which number()'s six digits would not.
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    // Codes and counts: their digits, without the variant's generic conversion.
    case QMetaType::Int: return QString::number(*static_cast<const int*>(v.constData()));
    case QMetaType::LongLong: return QString::number(*static_cast<const qlonglong*>(v.constData()));
    default: return v.toString();
    }
}

// An item of a band resolved for one print; page numbers are filled in when placed.
struct Pending {
    // Made in place in a band's list, member by member: not cleared to zero first.
    Pending() {}
    // Its rect counts from the band's own corner until place() moves it onto the page.
    PageItem item;
    QString pageFormat; // non-empty: a page-number text
};

} // namespace

// Works for one generate() call: run() moves the model out at the end, so a second run would need
// a new object. It keeps the page under way and the position on it, and writes the page number and
// group keys back into the layout, where hooks can read them.
class Generator {
public:
    explicit Generator(Layout& l) : L(l) {}

    PageModel run()
    {
        const QSizeF size = L.page.pageSizeMm();
        model.pageSizeMm = size;
        model.landscape = L.page.landscape;
        model.marginsMm = QMarginsF(L.page.leftMm, L.page.topMm, L.page.rightMm, L.page.bottomMm);
        model.title = L.documentTitle;
        model.formats = L.exportFormats;
        model.zoom = L.previewZoom;
        // Read once, so that the date items of all pages show the same moment.
        now = pf::clockNow();
        contentWidth = L.page.contentWidthMm();
        L.m_pageNumber = 0;
        // A layout may be generated again; keys from the last time must not show in hooks before
        // the first row.
        for (auto& g : L.m_groups)
            g->m_key = QVariant();
        gridStarted = rowOpen = false;
        cellColumn = rowsOnPage = 0;

        // The paper size, content width, title, formats and zoom were already taken above, so
        // changing them here has no effect on the model. The source, the groups and the bands are
        // read afterwards and can still be set up.
        if (L.beforeGenerate)
            L.beforeGenerate();

        // The first page's header and title print here, before src->first(), with the source where
        // the caller or beforeGenerate left it.
        newPage();
        RowSource* src = L.m_source;
        const size_t n = L.m_groups.size();
        // With no source or no rows, the report still has its first page with headers, then the
        // summary and the footer.
        if (src && src->first() && !src->eof()) {
            std::vector<QVariant> prev(n), cur(n);   // the keys of the last row and of this one
            bool firstRow = true;
            while (!src->eof()) {
                for (size_t i = 0; i < n; ++i)
                    cur[i] = L.m_groups[i]->m_keyOf ? L.m_groups[i]->m_keyOf(*src) : QVariant();
                // The outermost group whose key changed; n means none did. With groups for region
                // and city, going from (S, A) to (S, B) gives level 1 and renews the city alone.
                // Going from (S, A) to (N, A) gives level 0 and renews both, although the city's
                // key is the same.
                size_t level = n;
                if (firstRow) {
                    level = 0;
                } else {
                    for (size_t i = 0; i < n; ++i)
                        if (cur[i] != prev[i]) {
                            level = i;
                            break;
                        }
                    // Footers close from the innermost outwards. The source already stands on the
                    // new row here, while m_key still holds the key of the group being closed.
                    // Testing before the decrement lets the unsigned index stop at level 0.
                    for (size_t j = n; j-- > level;)
                        groupFooter(*L.m_groups[j], src);
                }
                for (size_t j = level; j < n; ++j) {
                    // Set before the header prints, and also for a group without one, so that
                    // hooks see the new key.
                    L.m_groups[j]->m_key = cur[j];
                    if (L.m_groups[j]->m_header)
                        print(*L.m_groups[j]->m_header, src, true);
                }
                if (L.m_detail) {
                    if (L.labels.active())
                        printCell(*L.m_detail, src);
                    else
                        print(*L.m_detail, src, true);
                }
                for (auto& sd : L.m_subDetails)
                    subDetail(*sd, src);
                // Swapping saves copying the keys; cur is filled anew on the next pass.
                prev.swap(cur);
                firstRow = false;
                // The source moves on after the row's bands and hooks are done, so they all read
                // the same row.
                src->next();
            }
            // The last row closes every group. The source is at its end here, so these footers
            // have no current row to read from.
            for (size_t j = n; j-- > 0;)
                groupFooter(*L.m_groups[j], src);
        }
        if (L.m_summary)
            print(*L.m_summary, src, true);
        finishPage(true);

        // Page counts are known only now.
        const QString count = QString::number(model.pageCount());
        // The text is built again from the format, because place() had already put in the page
        // number. "%1 / %2" on the first of three pages becomes "1 / 3"; page counts from 0, hence
        // the 1 added.
        for (const auto& [page, index, format] : pageCountTexts)
            model.pages[page].items[index].text =
                QString(format).replace(QStringLiteral("%2"), count).replace(QStringLiteral("%1"),
                                                                             QString::number(page + 1));
        // The model is a member, which a plain return would copy.
        return std::move(model);
    }

private:
    void groupFooter(Group& g, const RowSource* src)
    {
        if (g.m_footer)
            print(*g.m_footer, src, true);
    }

    // The child source is started over for each master row. Without child rows nothing prints,
    // unless printIfEmpty asks for the header and footer. The header is not repeated when the rows
    // run on to another page.
    void subDetail(SubDetail& sd, const RowSource* master)
    {
        if (!sd.source) {
            if (sd.m_band)
                print(*sd.m_band, master, true);
            return;
        }
        RowSource* child = sd.source;
        const bool any = child->first() && !child->eof();
        if (!any && !sd.printIfEmpty)
            return;
        if (sd.m_header)
            print(*sd.m_header, child, true);
        if (any) {
            while (!child->eof()) {
                if (sd.m_band)
                    print(*sd.m_band, child, true);
                child->next();
            }
        }
        if (sd.m_footer)
            print(*sd.m_footer, child, true);
    }

    // The footer's room is kept free on every page, even where printLastPageFooter drops it from
    // the last one. On A4, a bottom margin of 10 and a footer of 8 give 279 mm.
    double bottomLimit() const
    {
        double limit = model.pageSizeMm.height() - L.page.bottomMm;
        if (L.m_pageFooter)
            limit -= L.m_pageFooter->height;
        return limit;
    }

    void newPage()
    {
        // The page before gets its footer first, while its number is still the current one and its
        // item list is still the last.
        if (L.m_pageNumber > 0)
            finishPage(false);
        // Room for as many items as the page before held: a long page does not grow step by step.
        const qsizetype antes = model.pages.isEmpty() ? 512 : model.pages.last().items.size();
        model.pages.append(Page());
        model.pages.last().items.reserve(antes + 16);
        // Raised before the headers print, so that they show the new page's number.
        ++L.m_pageNumber;
        y = L.page.topMm;
        rowsOnPage = 0;
        if (L.m_pageHeader && (L.m_pageNumber > 1 || L.printFirstPageHeader))
            print(*L.m_pageHeader, L.m_source, false);
        if (L.m_title && L.m_pageNumber == 1)
            print(*L.m_title, L.m_source, false);
        if (L.m_columnHeader)
            print(*L.m_columnHeader, L.m_source, false);
        // Bands that flow start here. While y has not moved past this point the page counts as
        // empty, and a band too tall for any page is then printed where it is instead of asking
        // for new pages without end.
        bodyTop = y;
    }

    // The footer stands at a fixed distance from the paper's bottom, wherever the body ended. This
    // moves y, which newPage() sets again.
    void finishPage(bool last)
    {
        if (!L.m_pageFooter || (last && !L.printLastPageFooter))
            return;
        y = model.pageSizeMm.height() - L.page.bottomMm - L.m_pageFooter->height;
        print(*L.m_pageFooter, L.m_source, false);
    }

    // Prints a band at the current position; a flowing band that does not fit starts a new page.
    void print(Band& b, const RowSource* src, bool flowing)
    {
        b.m_source = src;
        // A beforePrint that returns false skips the band: it takes no space, causes no page break
        // and gets no afterPrint. It runs before resolve, so changes it makes to the items or the
        // height count for this print.
        if (b.beforePrint && !b.beforePrint(b))
            return;
        // Texts are fixed before a possible page break, but page numbers wait for place(), so a
        // band that moves to the next page shows that page's number.
        std::vector<Pending> items = resolve(b);
        // Gives the list back on leaving the method. Declared after items, it is destroyed first,
        // while the list still exists.
        const ReturnsSpare spare{this, items};
        if (flowing) {
            // A band between labels closes their row.
            rowOpen = false;
            cellColumn = 0;
            const bool pageHasBody = y > bodyTop + kEps;
            // At 270 mm, a band of 10 mm passes a limit of 279 and goes to a new page. The test
            // needs a page that has a body, so newPageBefore leaves no empty page behind. kEps
            // keeps a band that fits exactly from being moved by rounding.
            if (pageHasBody && (b.newPageBefore || y + b.height > bottomLimit() + kEps))
                newPage();
        }
        // The tag lets exportXlsx leave out what a page break repeats. The title counts as Head,
        // as it prints outside the flow.
        const auto furniture = flowing ? PageItem::Furniture::None
                               : b.kind() == BandKind::PageFooter ? PageItem::Furniture::Foot
                                                                  : PageItem::Furniture::Head;
        place(items, y, 0, furniture);
        y += b.height;
        b.m_source = src;
        if (b.afterPrint)
            b.afterPrint(b);
    }

    // The detail band as one label of a sheet (Layout::labels).
    void printCell(Band& b, const RowSource* src)
    {
        b.m_source = src;
        if (b.beforePrint && !b.beforePrint(b))
            return;
        std::vector<Pending> items = resolve(b);
        const ReturnsSpare spare{this, items};
        const QList<double>& lefts = L.labels.columnLeftMm;
        // There must be at least one column, since the start cell is divided by this number.
        const int columns = int(lefts.size());
        // Done once, for the first label, to pass over the labels already used on the sheet. A
        // startCell of 7 with 3 columns skips 2 rows and begins in column 1.
        if (!gridStarted) {
            gridStarted = true;
            const int start = std::max(0, L.labels.startCell);
            int skipRows = start / columns;
            const int fit = b.height > 0 ? int((bottomLimit() - y + kEps) / b.height) : skipRows + 1;
            // The rows the first page can take, at least one. The skip is held to one less, so the
            // first label stays on this page: with 8 rows, a startCell of 40 in 3 columns asks for
            // 13 rows and gets 7.
            const int cap = std::max(1, L.labels.rowsPerPage > 0 ? std::min(L.labels.rowsPerPage, fit) : fit);
            skipRows = std::min(skipRows, cap - 1);
            y += skipRows * b.height;
            // Skipped rows count as used, so that rowsPerPage still holds for this sheet.
            rowsOnPage += skipRows;
            cellColumn = start % columns;
            if (cellColumn > 0)
                openRow(b);
        }
        if (!rowOpen)
            openRow(b);
        // Uses rowTop, since y moved below the row as soon as it was opened.
        place(items, rowTop, lefts[cellColumn]);
        if (++cellColumn >= columns) {
            cellColumn = 0;
            rowOpen = false;
        }
        b.m_source = src;
        if (b.afterPrint)
            b.afterPrint(b);
    }

    // A new row of labels: on this page when it fits and the page has room for another row.
    void openRow(const Band& b)
    {
        const bool pageHasBody = y > bodyTop + kEps;
        const bool full = L.labels.rowsPerPage > 0 && rowsOnPage >= L.labels.rowsPerPage;
        // newPage() sets rowsOnPage back to 0, so a full sheet leads to a single new page. A row
        // taller than the page is printed on an empty one.
        if (full || (pageHasBody && y + b.height > bottomLimit() + kEps))
            newPage();
        rowTop = y;
        // The whole row's height is taken at once, so a band that follows an unfinished row starts
        // below it.
        y += b.height;
        ++rowsOnPage;
        rowOpen = true;
    }

    void place(std::vector<Pending>& items, double top, double left = 0,
               PageItem::Furniture furniture = PageItem::Furniture::None)
    {
        Page& page = model.pages.last();
        const int pageIndex = int(model.pages.size()) - 1;
        const QPointF offset(L.page.leftMm + left, top);
        for (Pending& p : items) {
            PageItem& it = p.item;
            it.rect.translate(offset);
            it.furniture = furniture;
            if (!p.pageFormat.isEmpty()) {
                // The number goes in now; a format with "%2" also has to wait for the page count.
                // Such a text is noted by page and index, the size before the append being the
                // place it is about to take.
                it.text = QString(p.pageFormat).replace(QStringLiteral("%1"), QString::number(L.m_pageNumber));
                if (p.pageFormat.contains(QStringLiteral("%2")))
                    pageCountTexts.push_back({pageIndex, int(page.items.size()), p.pageFormat});
            }
            page.items.append(std::move(it));
        }
    }

    // Adds nothing for an empty text without a page format, so a caller that works on the last
    // item must check that one was added.
    void addText(std::vector<Pending>& out, const Item& it, QString text, const QString& pageFormat = {})
    {
        if (text.isEmpty() && pageFormat.isEmpty())
            return;
        double w = it.rect.width();
        double h = it.rect.height();
        if (w <= 0 || h <= 0) {
            // A page number is measured with room for three digits; an item of a set width only
            // for its font's height.
            QString pagina;
            if (w <= 0 && !pageFormat.isEmpty())
                pagina = QString(pageFormat).replace(QStringLiteral("%1"), QStringLiteral("000")).replace(QStringLiteral("%2"), QStringLiteral("000"));
            static const QString none;
            const QString& sample = w > 0 ? none : pageFormat.isEmpty() ? text : pagina;
            const QSizeF size = textSizeMm(sample, it.font);
            if (w <= 0)
                w = size.width();
            if (h <= 0)
                h = size.height();
        }
        // Made in place in the band's list: an item is moved once, onto its page.
        Pending& p = out.emplace_back();
        p.item.kind = PageItem::Kind::Text;
        p.item.font = it.font;
        // An item without a set width was measured to fit its text, so it counts as whole too.
        p.item.whole = it.rect.width() <= 0 || it.whole;
        if (it.whole && it.rect.width() > 0) {
            // A code is never cut: its font steps down until it fits its column.
            constexpr double kStep = 0.25, kSmallest = 3;
            // The copy's font shrinks, not the item's, so the next row starts from the full size
            // again. If the width follows the size, a text of 25 mm at 10 pt in a column of 20
            // takes eight steps to 8 pt. At 3 pt the shrinking stops even if the text is still too
            // wide.
            while (p.item.font.points > kSmallest && textSizeMm(text, p.item.font).width() > w)
                p.item.font.points = std::max(kSmallest, p.item.font.points - kStep);
        }
        p.item.rect = QRectF(it.rect.x(), it.rect.y(), w, h);
        p.item.text = std::move(text);
        p.item.align = it.align;
        p.pageFormat = pageFormat;
    }

    void addLine(std::vector<Pending>& out, QPointF a, QPointF b, double pen)
    {
        Pending& p = out.emplace_back();
        p.item.kind = PageItem::Kind::Line;
        p.item.setLine(QLineF(a, b));
        p.item.penMm = pen;
    }

    // A band's items are resolved into a list kept from an earlier print (a band may print
    // another, as a full page prints the next one's header): no allocation per row.
    std::vector<Pending> takeSpare()
    {
        if (spares.empty())
            return {};
        std::vector<Pending> v = std::move(spares.back());
        spares.pop_back();
        return v;
    }
    struct ReturnsSpare {
        Generator* g;
        std::vector<Pending>& items;
        ~ReturnsSpare()
        {
            // clear() destroys the items but keeps the capacity, which is what makes the list
            // worth keeping.
            items.clear();
            g->spares.push_back(std::move(items));
        }
    };

    // A field of the row, read in place where the source holds it (else into held).
    static const QVariant& fieldValue(const RowSource* src, const QString& field, QVariant& held)
    {
        // held is still invalid here, so without a source the field reads as empty.
        if (!src)
            return held;
        if (const QVariant* v = src->find(field))
            return *v;
        // The reference returned may be to held, so the caller's variable must live as long as the
        // value is used. One from find() belongs to the source and is used before the source
        // moves.
        held = src->value(field);
        return held;
    }

    std::vector<Pending> resolve(const Band& b)
    {
        std::vector<Pending> out = takeSpare();
        // The four extra places are for the sides of the band's frame.
        out.reserve(b.m_items.size() + 4);
        for (const auto& ptr : b.m_items) {
            const Item& it = *ptr;
            if (!it.visible)
                continue;
            // An item with a source of its own reads from that one, whatever row the band is
            // printed on.
            const RowSource* src = it.source ? it.source : b.m_source;
            switch (it.kind()) {
            case ItemKind::Text:
                addText(out, it, it.text);
                break;
            case ItemKind::Field: {
                QVariant held;
                const QVariant& v = fieldValue(src, it.field, held);
                QString s = it.fieldFormat ? it.fieldFormat(v) : defaultFieldText(v);
                // The cut comes before the trimming, so leading blanks count: two blanks and
                // "ABCDE" with maxChars 4 give "AB".
                if (it.maxChars > 0)
                    s = s.left(it.maxChars);
                if (it.trimmed)
                    s = s.trimmed();
                addText(out, it, std::move(s));
                break;
            }
            case ItemKind::Figure: {
                double value = it.value;
                if (!it.field.isEmpty()) {
                    bool ok = false;
                    QVariant held;
                    value = fieldValue(src, it.field, held).toDouble(&ok);
                    // A null or unreadable value prints as zero, not as a gap.
                    if (!ok)
                        value = 0;
                }
                QString s = figureString(it, value);
                const size_t before = out.size();
                addText(out, it, std::move(s));
                // If the figure's text was empty nothing was added, and back() would be another
                // item or none at all.
                if (out.size() > before) {
                    out.back().item.numeric = true;
                    out.back().item.number = value;
                    out.back().item.mask = it.mask;
                }
                break;
            }
            case ItemKind::PageNumber:
                // The text stays empty here; the format is what makes addText keep the item.
                addText(out, it, QString(), it.mask.isEmpty() ? QStringLiteral("%1") : it.mask);
                break;
            case ItemKind::DateTime:
                addText(out, it, now.toString(it.mask.isEmpty() ? QStringLiteral("dd/MM/yy hh:mm:ss") : it.mask));
                break;
            case ItemKind::Line: {
                double w = it.rect.width();
                double h = it.rect.height();
                if (it.toRightEdge)
                    w = contentWidth - it.rect.x();
                if (it.toBottom)
                    h = b.height - it.rect.y();
                addLine(out, it.rect.topLeft(), it.rect.topLeft() + QPointF(w, h), it.penMm);
                break;
            }
            case ItemKind::Frame: {
                Pending& p = out.emplace_back();
                p.item.kind = PageItem::Kind::Rect;
                p.item.rect = it.rect;
                p.item.penMm = it.penMm;
                break;
            }
            case ItemKind::Image: {
                if (it.image.isNull())
                    break;
                Pending& p = out.emplace_back();
                p.item.kind = PageItem::Kind::Image;
                p.item.rect = it.rect;
                // QImage shares its pixels, so this copies no picture, and copies of the page item
                // share the same image.
                p.item.image = std::make_shared<const QImage>(it.image);
                p.item.keepAspect = it.keepAspect;
                break;
            }
            case ItemKind::Barcode39: {
                // The symbol is only measured here; its text and module width go with the item for
                // the bars to be made later. A text that cannot be encoded prints nothing.
                const Code39Bars bars = code39Measure(it.text);
                if (!bars.ok)
                    break;
                double module = it.moduleMm;
                // For a symbol of 100 modules in a width of 40 mm, no module size gives 0.4 mm,
                // and a set size of 0.5 is held to 0.4. Without a width the set size stands, or
                // 0.25 mm if there is none.
                if (module <= 0)
                    module = it.rect.width() > 0 ? it.rect.width() / bars.widthModules : 0.25;
                else if (it.rect.width() > 0)
                    module = std::min(module, it.rect.width() / bars.widthModules);   // held to its room
                const double h = it.rect.height() > 0 ? it.rect.height() : 10;
                // One item for the symbol: a sheet of labels holds thousands of bars.
                Pending& p = out.emplace_back();
                p.item.kind = PageItem::Kind::Bar;
                p.item.rect = QRectF(it.rect.x(), it.rect.y(), bars.widthModules * module, h);
                p.item.text = it.text;
                p.item.number = module;
                break;
            }
            }
        }
        // The frame spans the content width and the band's current height, whatever the items
        // cover. Its sides come after the items, so they are drawn over them.
        if (b.frame) {
            const double w = contentWidth;
            const double h = b.height;
            const double pen = b.framePenMm;
            if (b.frame & FrameTop)
                addLine(out, {0, 0}, {w, 0}, pen);
            if (b.frame & FrameBottom)
                addLine(out, {0, h}, {w, h}, pen);
            if (b.frame & FrameLeft)
                addLine(out, {0, 0}, {0, h}, pen);
            if (b.frame & FrameRight)
                addLine(out, {w, 0}, {w, h}, pen);
        }
        return out;
    }

    // Positions instead of pointers, because the lists of pages and items move in memory as they
    // grow.
    struct PageCountText {
        int page;
        int index;
        QString format;
    };

    Layout& L;
    PageModel model;
    QDateTime now;
    double contentWidth = 0;
    // Millimetres of tolerance for heights that are added up band by band.
    static constexpr double kEps = 0.001;
    // Where the next band goes, in mm from the top of the paper, margin included.
    double y = 0;
    double bodyTop = 0;
    // Label sheets: the open row's top, the next column in it, rows on this page.
    bool gridStarted = false;
    bool rowOpen = false;
    double rowTop = 0;
    int cellColumn = 0;
    int rowsOnPage = 0;
    std::vector<PageCountText> pageCountTexts;
    std::vector<std::vector<Pending>> spares;   // resolved lists to fill again
};

// A new Generator each time, so nothing of an earlier run's pages is carried over. The layout
// keeps the last page number until the next call resets it.
PageModel Layout::generate()
{
    Generator g(*this);
    return g.run();
}

} // namespace pf::report
