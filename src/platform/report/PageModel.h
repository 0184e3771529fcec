#pragma once
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

namespace pf::report {

enum class Align : quint8 { Left, Right, Center };

enum class ExportFormat { Pdf, Text, Rtf, Xlsx, Html };

// How the preview opens: zoomed to the page width, the whole page, or at 100 %.
enum class PreviewZoom { PageWidth, WholePage, Percent100 };

// A font as the layouts name it ("Arial", "Lucida Console"); the renderers map the family
// to an installed one (see qtFamily in Render.h).
struct Font {
    QString family = QStringLiteral("Arial");
    double points = 8;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const Font&, const Font&) = default;
};

Font arial(double points, bool bold = false, bool italic = false);
// "Lucida Console", the layouts' fixed-pitch font.
Font mono(double points, bool bold = false, bool italic = false);

// One positioned thing on a page; all measures in millimetres from the paper's top-left corner.
// A large report holds hundreds of thousands of them: the small members are packed at the end.
struct PageItem {
    // Bar: a whole Code 39 symbol across rect, its bars from text (barRects below).
    enum class Kind : quint8 { Text, Line, Rect, Image, Bar };
    // Printed by the page rather than by the rows: the title, page and column headers (Head)
    // and the page footer (Foot). The spreadsheet keeps the first page's heads only.
    enum class Furniture : quint8 { None, Head, Foot };

    QRectF rect;          // Text, Rect, Image, Bar; Line: from its start to its end (setLine)
    QString text;         // Text; Bar: the symbol's text
    Font font;            // Text
    double number = 0;    // Text printed from a figure: its number; Bar: the narrow bar's width
    QString mask;         // Text printed from a figure: its mask
    double penMm = 0.2;   // Line, Rect
    std::shared_ptr<const QImage> image; // Image (null: none); shared, so that an item stays light
    Kind kind = Kind::Text;
    Align align = Align::Left;
    Furniture furniture = Furniture::None;
    bool numeric = false; // Text printed from a figure: number and mask above
    bool keepAspect = true;
    bool whole = false;   // Text: never cut (sized to its own text, or a code held to its column)

    // Line: the line from the start to the end that rect keeps.
    QLineF line() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
    void setLine(const QLineF& l) { rect = QRectF(l.p1(), l.p2()); }
};

// The bars of a Bar item, each a filled rectangle on the page; none for another kind.
QList<QRectF> barRects(const PageItem& it);

} // namespace pf::report

// Every member is a value or an implicitly shared Qt type: the lists may move them as bytes.
Q_DECLARE_TYPEINFO(pf::report::Font, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(pf::report::PageItem, Q_RELOCATABLE_TYPE);

namespace pf::report {

struct Page {
    QList<PageItem> items;
};

} // namespace pf::report

Q_DECLARE_TYPEINFO(pf::report::Page, Q_RELOCATABLE_TYPE);

namespace pf::report {

// The generated pages of a report: what preview, printer and every export read.
class PageModel {
public:
    QSizeF pageSizeMm{215.9, 279.4}; // as printed (landscape: width > height)
    bool landscape = false;          // the paper turned; a portrait page may still be wider than long
    QMarginsF marginsMm{10, 10, 10, 10};
    QString title;
    QList<ExportFormat> formats;
    PreviewZoom zoom = PreviewZoom::PageWidth;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }

    // The texts of a page grouped into lines by their top (within 1 mm), top to bottom;
    // each line's texts left to right joined with " | ". Empty texts are not kept.
    QStringList lines(int page) const;
    // Every page's lines, one after the other.
    QStringList allLines() const;

    // Text items of a page grouped the same way (used by the exports).
    QList<QList<const PageItem*>> textLines(int page) const;
};

} // namespace pf::report
