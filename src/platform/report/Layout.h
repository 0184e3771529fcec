#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/RowSource.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace pf::report {

// Paper, orientation and margins, in millimetres. Default: Letter portrait, 10 mm margins.
struct PageSetup {
    QSizeF paperMm{215.9, 279.4}; // portrait width x height
    bool landscape = false;
    double topMm = 10, leftMm = 10, rightMm = 10, bottomMm = 10;

    static PageSetup letter();
    static PageSetup a4();
    static PageSetup custom(double widthMm, double heightMm);

    PageSetup& setMargins(double top, double left, double right, double bottom);
    QSizeF pageSizeMm() const; // oriented
    double contentWidthMm() const;
};

// The figure formatter for masks ("##,##0.00"); may be replaced once by the program.
// Default: pf::formatMask (regional separators), QString::number for an empty mask.
// Setting an empty function restores the default.
using MaskFormatter = std::function<QString(const QString& mask, double value)>;
void setMaskFormatter(MaskFormatter formatter);
QString formatFigure(const QString& mask, double value);

class Band;
class Layout;

enum class ItemKind { Text, Field, Figure, Line, Frame, PageNumber, DateTime, Image, Barcode39 };

// A printable of a band. Positions are millimetres from the band's top-left corner.
// Hooks change an item through its public members or the fluent setters.
class Item {
public:
    explicit Item(ItemKind kind) : m_kind(kind) {}
    ItemKind kind() const { return m_kind; }

    QString name;             // optional, for Band::item()
    QRectF rect;              // x, y, width (0: as wide as the text), height (0: the font's)
    Font font;
    Align align = Align::Left;
    bool visible = true;

    QString text;             // Text; Barcode39: the data (without "*")
    QString field;            // Field; Figure: read the value from this field when set
    const RowSource* source = nullptr; // Field/Figure: read here instead of the band's rows
    QString mask;             // Figure: mask; DateTime: Qt format; PageNumber: "%1" page, "%2" count
    double value = 0;         // Figure
    int padTo = 0;            // Figure: blanks in front up to this many characters
    int maxChars = 0;         // Field: keep the first n characters (0: all)
    bool trimmed = false;     // Field: remove blanks at both ends (after the cut)
    bool whole = false;       // Text, Field: never cut; too wide for its width, the font steps down to fit
    std::function<QString(double)> formatter;             // Figure: replaces the mask formatter
    std::function<QString(const QVariant&)> fieldFormat;  // Field: replaces the default text
    double penMm = 0.2;       // Line, Frame
    QImage image;             // Image
    bool keepAspect = true;   // Image
    double moduleMm = 0;      // Barcode39: narrow bar width; 0: fit the symbol into the width
    bool toRightEdge = false; // Line: ends at the band's right edge (addHRule with x2 < 0)
    bool toBottom = false;    // Line: ends at the band's bottom (addVRule with y2 < 0)

    Item& setText(const QString& t) { text = t; return *this; }
    Item& setText(QString&& t) { text = std::move(t); return *this; }
    Item& setValue(double v) { value = v; return *this; }
    Item& setVisible(bool v) { visible = v; return *this; }
    Item& setName(const QString& n) { name = n; return *this; }
    Item& setFont(const Font& f) { font = f; return *this; }
    Item& setAlign(Align a) { align = a; return *this; }
    Item& setField(const QString& f) { field = f; return *this; }
    Item& setSource(const RowSource* s) { source = s; return *this; }
    Item& setMask(const QString& m) { mask = m; return *this; }
    Item& setPadTo(int n) { padTo = n; return *this; }
    Item& setMaxChars(int n) { maxChars = n; return *this; }
    Item& setTrimmed(bool t) { trimmed = t; return *this; }
    Item& setWhole(bool w = true) { whole = w; return *this; }
    Item& setFormatter(std::function<QString(double)> f) { formatter = std::move(f); return *this; }
    Item& setFieldFormat(std::function<QString(const QVariant&)> f) { fieldFormat = std::move(f); return *this; }
    Item& setImage(const QImage& img) { image = img; return *this; }
    Item& setModule(double mm) { moduleMm = mm; return *this; }

    // The text a Figure prints (mask or formatter, then padding).
    QString figureText() const;

private:
    ItemKind m_kind;
};

enum class BandKind {
    Title, PageHeader, ColumnHeader, GroupHeader, Detail,
    SubDetailHeader, SubDetail, SubDetailFooter, GroupFooter, Summary, PageFooter
};

enum Side { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

class Band {
public:
    Band(Layout& layout, BandKind kind, double heightMm);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return m_kind; }
    Layout& layout() const { return m_layout; }

    double height = 0;          // mm; a hook may change it
    int frame = 0;              // Side flags: rules along the band's edges
    double framePenMm = 0.2;
    bool newPageBefore = false; // start a new page before this band (unless the page is still empty)

    // Before the band prints: read the row, set texts and figures, keep totals.
    // Returning false leaves the band out (afterPrint is then not called).
    std::function<bool(Band&)> beforePrint;
    // After the band has been placed on its page.
    std::function<void(Band&)> afterPrint;

    // Static or run-time text (a hook sets text).
    Item* addText(double x, double y, const QString& text, const Font& font = Font(),
                  Align align = Align::Left, double width = 0);
    // A field of the band's rows, as text (QDate as dd/MM/yy).
    Item* addField(double x, double y, double width, const QString& field,
                   const Font& font = Font(), Align align = Align::Left);
    // A number printed with a mask; the value comes from setField(...) or from a hook (value).
    Item* addFigure(double x, double y, double width, const QString& mask,
                    const Font& font = Font(), Align align = Align::Right);
    Item* addLine(double x1, double y1, double x2, double y2, double penMm = 0.2);
    // A horizontal rule at y from x1 to x2 (x2 < 0: the band's right edge).
    Item* addHRule(double y, double x1 = 0, double x2 = -1, double penMm = 0.2);
    // A vertical rule at x from y1 to y2 (y2 < 0: the band's bottom).
    Item* addVRule(double x, double y1 = 0, double y2 = -1, double penMm = 0.2);
    Item* addFrame(double x, double y, double width, double height, double penMm = 0.2);
    // The page number; format "%1" is the page, "%2" the number of pages.
    Item* addPageNumber(double x, double y, const QString& format = QStringLiteral("%1"),
                        const Font& font = Font(), Align align = Align::Left, double width = 0);
    // The moment of the generation (pf::clockNow()), in a Qt date-time format.
    Item* addDateTime(double x, double y, const QString& format = QStringLiteral("dd/MM/yy hh:mm:ss"),
                      const Font& font = Font(), Align align = Align::Left, double width = 0);
    Item* addImage(double x, double y, double width, double height, const QImage& image = QImage(),
                   bool keepAspect = true);
    // A Code 39 symbol (no check digit) of text, drawn as bars width x height.
    Item* addBarcode39(double x, double y, double width, double height, const QString& text = QString());
    // The same with bars of a fixed size: narrow bar moduleMm, bars heightMm high, however
    // long the text (the symbol grows to the right).
    Item* addBarcode39Sized(double x, double y, double moduleMm, double heightMm, const QString& text = QString());
    // The same at the size a Code 39 bar-code font of this point size draws (code39FontSize).
    Item* addBarcode39Font(double x, double y, double points, const QString& text = QString());
    // A sized symbol whose item also has a width (rect) keeps within it: a long text gets
    // narrower bars at the same height.

    Item* item(const QString& name) const;
    const std::vector<std::unique_ptr<Item>>& items() const { return m_items; }

    // During generation: the rows this band reads (detail: the report's rows; sub-detail: its
    // child rows; other bands: the report's rows where they stand), and a field of its row.
    const RowSource* source() const { return m_source; }
    QVariant value(const QString& field) const;
    int pageNumber() const;

private:
    friend class Generator;
    Item* add(ItemKind kind, double x, double y, double w, double h);

    Layout& m_layout;
    BandKind m_kind;
    std::vector<std::unique_ptr<Item>> m_items;
    const RowSource* m_source = nullptr;
};

// Bands around the rows of one key: the footer prints before and the header after a change.
class Group {
public:
    Group(Layout& layout, std::function<QVariant(const RowSource&)> key);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    Band& header(double heightMm = -1);
    Band& footer(double heightMm = -1);
    Band* headerBand() const { return m_header.get(); }
    Band* footerBand() const { return m_footer.get(); }
    // During generation: the key of the group being printed (in the footer: the key that ends).
    QVariant key() const { return m_key; }

private:
    friend class Generator;
    Layout& m_layout;
    std::function<QVariant(const RowSource&)> m_keyOf;
    std::unique_ptr<Band> m_header, m_footer;
    QVariant m_key;
};

// Bands printed after each detail row over child rows (source null: once per report row).
class SubDetail {
public:
    SubDetail(Layout& layout, RowSource* source);
    SubDetail(const SubDetail&) = delete;
    SubDetail& operator=(const SubDetail&) = delete;

    Band& band(double heightMm = -1);
    Band& header(double heightMm = -1);
    Band& footer(double heightMm = -1);
    Band* detailBand() const { return m_band.get(); }
    Band* headerBand() const { return m_header.get(); }
    Band* footerBand() const { return m_footer.get(); }

    RowSource* source = nullptr;
    bool printIfEmpty = true; // header and footer also print when the child has no rows

private:
    friend class Generator;
    Layout& m_layout;
    std::unique_ptr<Band> m_band, m_header, m_footer;
};

QList<ExportFormat> defaultExportFormats(); // Text, Rtf, Xlsx, Pdf

// A sheet of labels: the detail band describes one label and prints once per row of the
// report, one label a cell, left to right across the columns and then down, the band's height
// apart. Columns stand at the given lefts (mm from the left margin); at most rowsPerPage rows
// a page (0: as many as fit); the first label goes into cell startCell of the first page
// (0: top left; the cells before it stay empty). A row that does not fit starts a new page.
// A detail hook returning false leaves the row out without using a cell.
struct LabelGrid {
    QList<double> columnLeftMm; // empty: the detail band prints as a list
    int rowsPerPage = 0;
    int startCell = 0;
    bool active() const { return !columnLeftMm.isEmpty(); }
};

// A band report. Build it, set the hooks, call generate() for the page model.
class Layout {
public:
    Layout();
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    PageSetup page;
    QString documentTitle;
    QList<ExportFormat> exportFormats = defaultExportFormats();
    PreviewZoom previewZoom = PreviewZoom::PageWidth;
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;
    LabelGrid labels;

    // Called at the start of every generation: reset the totals here.
    std::function<void()> beforeGenerate;

    void setSource(RowSource* source) { m_source = source; }
    RowSource* source() const { return m_source; }

    // The single bands, created on first use; a height >= 0 sets the height.
    Band& titleBand(double heightMm = -1);
    Band& pageHeader(double heightMm = -1);
    Band& columnHeader(double heightMm = -1);
    Band& detail(double heightMm = -1);
    Band& summary(double heightMm = -1);
    Band& pageFooter(double heightMm = -1);
    Band* band(BandKind kind) const; // existing single band or null

    // Groups, outermost first.
    Group& addGroup(const QString& field);
    Group& addGroup(std::function<QVariant(const RowSource&)> key);
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }

    SubDetail& addSubDetail(RowSource* source = nullptr);
    const std::vector<std::unique_ptr<SubDetail>>& subDetails() const { return m_subDetails; }

    // Runs the report over its rows and returns the pages.
    PageModel generate();

    // During generation: the page being filled, from 1.
    int pageNumber() const { return m_pageNumber; }

private:
    friend class Generator;
    Band& single(BandKind kind, double heightMm);

    RowSource* m_source = nullptr;
    std::unique_ptr<Band> m_title, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<SubDetail>> m_subDetails;
    int m_pageNumber = 0;
};

} // namespace pf::report
