/*
 * Turns a laid-out PageModel into a file in one of five formats, and maps formats to extensions
 * and file-dialog filters. exportModel picks the writer. Text, RTF and HTML are built in memory
 * and go to disk through saveBytes; the PDF is painted page by page with renderPage onto a
 * QSaveFile; the workbook is made in a temporary folder, read back and then passed to saveBytes.
 * Text, RTF and XLSX work from the lines of model.textLines, while HTML places the page's items
 * one by one. Failures come back through fail as false with a message, and success clears the
 * message.
 */
#include "platform/report/Export.h"

#include "platform/report/Render.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace pf::report {

// The extension has no dot and is in lower case, the form formatForFileName compares with. A value
// outside the cases gives an empty string, not an error.
QString formatExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Html: return QStringLiteral("html");
    }
    return QString();
}

// The HTML entry offers both spellings, *.html and *.htm; formatForFileName folds the second into
// the first.
QString formatFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("Documento PDF (*.pdf)");
    case ExportFormat::Text: return QStringLiteral("Arquivo texto (*.txt)");
    case ExportFormat::Rtf: return QStringLiteral("Documento RTF (*.rtf)");
    case ExportFormat::Xlsx: return QStringLiteral("Planilha Excel (*.xlsx)");
    case ExportFormat::Html: return QStringLiteral("Página HTML (*.html *.htm)");
    }
    return QString();
}

// Qt's file dialogs take ";;" as the separator between filters. An empty list gives an empty
// filter.
QString exportFilter(const QList<ExportFormat>& formats)
{
    QStringList parts;
    for (ExportFormat f : formats)
        parts.append(formatFilter(f));
    return parts.join(QStringLiteral(";;"));
}

std::optional<ExportFormat> formatForFileName(const QString& fileName, const QList<ExportFormat>& offered)
{
    // suffix() takes what follows the last dot, so "Estoque.2.HTM" gives "htm", which becomes
    // "html" and matches ExportFormat::Html if that format is offered.
    QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("htm"))
        ext = QStringLiteral("html");
    for (ExportFormat f : offered)
        if (formatExtension(f) == ext)
            return f;
    return std::nullopt;
}

namespace {

// Returns false so that a caller can report and leave in one statement. A null error pointer is
// allowed: the message is then dropped.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit(). Leaving
// early destroys it uncommitted, so a failed export keeps the file that was there before.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    // A short write skips commit() through the short circuit, so a truncated file does not replace
    // the old one.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    if (error)
        error->clear();
    return true;
}

// The x that the alignment holds fixed, whatever the width of the text: an item from 10 to 30 mm
// is anchored at 10, 20 or 30 for left, centre or right. toText and toRtf place by this point
// because their characters are not as wide as those of the layout.
double anchorX(const PageItem& it)
{
    switch (it.align) {
    case Align::Right: return it.rect.right();
    case Align::Center: return it.rect.center().x();
    default: return it.rect.left();
    }
}

} // namespace

// ---- text ----------------------------------------------------------------------------------

QString toText(const PageModel& model)
{
    QStringList pagesText;
    for (int p = 0; p < model.pageCount(); ++p) {
        QStringList rows;
        // -1 marks that the page has no line yet, so the first line takes its row from the top
        // margin and the later ones from the line above.
        int lastRow = -1;
        double lastTop = 0;
        for (const auto& line : model.textLines(p)) {
            // With a top margin of 10, a line at 22.5 mm has top 12.5 and takes row 3 (12.5 / 4
            // rounded). One at 27 mm is 4.5 mm lower and takes row 4. A first line above the
            // margin is held to row 0.
            const double top = line.first()->rect.top() - model.marginsMm.top();
            // Rows follow from the distance to the line above, so that bands of one height
            // always take the same rows wherever they fall on the page.
            const int row = lastRow < 0 ? int(std::lround(std::max(0.0, top) / kTextRowMm))
                                        : lastRow + std::max(1, int(std::lround((top - lastTop) / kTextRowMm)));
            lastTop = top;
            // Blank rows fill the gap, so that the line appended below gets exactly the index row.
            // The row is at least one past lastRow, so the list is not yet longer than that.
            while (rows.size() < row)
                rows.append(QString());
            QString text;
            // The first column the next item may use: one blank past the end of the item before
            // it.
            int cursor = 0;
            for (const PageItem* it : line) {
                const QString s = it->text;
                const double x = anchorX(*it) - model.marginsMm.left();
                int start = 0;
                // A right-aligned text ends at its anchor's column: at 70 mm, column 50, a text of
                // 8 characters starts at 42. Centred on the same anchor it starts at 46.
                if (it->align == Align::Right)
                    start = int(std::lround(x / kTextColumnMm)) - int(s.size());
                else if (it->align == Align::Center)
                    start = int(std::lround(x / kTextColumnMm)) - int(s.size()) / 2;
                else
                    start = int(std::lround(x / kTextColumnMm));
                // A text that would overlap the one before it is pushed right, not written over
                // it: a start of 5 with the cursor at 12 becomes 12. The 0 holds texts that would
                // begin left of the margin.
                start = std::max({start, cursor, 0});
                if (text.size() < start)
                    text += QString(start - text.size(), QLatin1Char(' '));
                text += s;
                cursor = int(text.size()) + 1;
            }
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            rows.append(text);
            lastRow = row;
        }
        // A page without lines still gives one CRLF, so it keeps its place between the form feeds.
        pagesText.append(rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    return pagesText.join(QStringLiteral("\f"));
}

bool exportText(const PageModel& model, const QString& path, QString* error)
{
    return saveBytes(path, toText(model).toUtf8(), error);
}

// ---- RTF -----------------------------------------------------------------------------------

namespace {

// Works on UTF-16 units. Control characters other than the tab, line breaks included, are dropped,
// since a raw line break has no meaning in RTF text.
QByteArray rtfEscape(const QString& s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 32 && u < 128) {
            out += char(u);
        } else if (u >= 128) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A twip is 1/1440 inch, the unit of RTF measures: 25.4 mm gives 1440 and 10 mm gives 567.
int twips(double mm)
{
    return int(std::lround(mm / 25.4 * 1440));
}

constexpr double kRtfSlackMm = 6;       // taken from the bottom margin
// Floor for the reduced margin: a bottom margin of 10 mm becomes 4 mm, one of 5 mm becomes 2 mm.
constexpr double kRtfMinBottomMm = 2;
constexpr double kRtfRuleMm = 0.4;      // height of a rule's own paragraph

} // namespace

// RTF paragraphs flow, so positions are turned into distances: the height down the page becomes
// space before a paragraph, the place across it becomes a tab stop or an indent. What is written
// are the lines of textLines and the horizontal rules; frames, images, bar codes and vertical
// lines are left out.
QByteArray toRtf(const PageModel& model)
{
    // Families in the order first met; the position in this list is the \f number that the runs
    // use below.
    QStringList families;
    for (const Page& page : model.pages)
        for (const PageItem& it : page.items)
            if (it.kind == PageItem::Kind::Text && !families.contains(it.font.family))
                families.append(it.font.family);
    // \deff0 names font 0, so the table needs an entry even when the model has no text.
    if (families.isEmpty())
        families.append(QStringLiteral("Arial"));

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < families.size(); ++i) {
        const bool mono = qtFamily(families[i]).contains(QLatin1String("Mono"));
        out += "{\\f" + QByteArray::number(i) + (mono ? "\\fmodern " : "\\fswiss ") + rtfEscape(families[i]) + ";}";
    }
    out += "}\n";
    const QSizeF size = model.pageSizeMm;
    // The word processor's own line metrics differ a little from ours: the bottom margin gives
    // it that slack, so that no row of a full page spills past the page break.
    const double bottom = std::max(kRtfMinBottomMm, model.marginsMm.bottom() - kRtfSlackMm);
    out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" + QByteArray::number(twips(size.height()));
    // The paper size written above is already that of the turned page; this word marks the
    // orientation as well.
    if (size.width() > size.height())
        out += "\\landscape";
    out += "\\margl" + QByteArray::number(twips(model.marginsMm.left())) + "\\margr" +
           QByteArray::number(twips(model.marginsMm.right())) + "\\margt" +
           QByteArray::number(twips(model.marginsMm.top())) + "\\margb" + QByteArray::number(twips(bottom)) + "\n";

    const double textWidth = size.width() - model.marginsMm.left() - model.marginsMm.right();
    for (int p = 0; p < model.pageCount(); ++p) {
        // Text lines and horizontal rules, top to bottom.
        struct Row {
            double top;
            QList<const PageItem*> texts;
            const PageItem* rule = nullptr;
        };
        // The rows point into the model's own items, which stay in place because the model is
        // const here.
        QList<Row> rows;
        for (const auto& line : model.textLines(p))
            rows.append({line.first()->rect.top(), line, nullptr});
        // Level to within 0.01 mm counts as horizontal; a paragraph border cannot draw any other
        // line.
        for (const PageItem& it : model.pages[p].items)
            if (it.kind == PageItem::Kind::Line && std::abs(it.line().y1() - it.line().y2()) < 0.01)
                rows.append({it.line().y1(), {}, &it});
        // Stable, so that a text and a rule at the same height keep the order they were added in:
        // the text first.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.top < b.top; });

        // How far down the page the paragraphs written so far reach, in mm. A row at 25 with this
        // at 20 gets 5 mm, 283 twips, of space before it; a row that starts higher than this gets
        // none.
        double prevBottom = model.marginsMm.top();
        for (Row& r : rows) {
            const int before = std::max(0, twips(r.top - prevBottom));
            if (r.rule) {
                // A rule is an empty paragraph with a top border, cut to length by its indents: in
                // a text width of 190 mm, a rule from 0 to 100 gets a right indent of 90 mm. The
                // min and max allow for a line drawn from right to left.
                const double x1 = std::min(r.rule->line().x1(), r.rule->line().x2()) - model.marginsMm.left();
                const double x2 = std::max(r.rule->line().x1(), r.rule->line().x2()) - model.marginsMm.left();
                // A negative \sl is an exact height, and \fs2 keeps the paragraph mark at 1 pt so
                // that it fits. RTF allows border widths up to 75 twips, hence the clamp.
                out += "\\pard\\plain\\sb" + QByteArray::number(before) + "\\sa0\\sl-" +
                       QByteArray::number(twips(kRtfRuleMm)) + "\\slmult0\\fs2\\li" +
                       QByteArray::number(std::max(0, twips(x1))) + "\\ri" +
                       QByteArray::number(std::max(0, twips(textWidth - x2))) + "\\brdrt\\brdrs\\brdrw" +
                       QByteArray::number(std::clamp(twips(r.rule->penMm), 1, 75)) + "\\brsp0 \\par\n";
                // A rule across a text already written does not move the flow back up.
                prevBottom = std::max(prevBottom, r.top + kRtfRuleMm);
                continue;
            }
            auto& line = r.texts;
            // Sorted by anchor and not by left edge, because tab stops must rise along the line: a
            // right-aligned item from 0 to 50 mm comes after a left-aligned one at 30.
            std::stable_sort(line.begin(), line.end(),
                             [](const PageItem* a, const PageItem* b) { return anchorX(*a) < anchorX(*b); });
            double height = 0;
            double points = 0;
            for (const PageItem* it : line) {
                height = std::max(height, it->rect.height());
                points = std::max(points, it->font.points);
            }
            // The paragraph itself carries the size and an exact height: its tabs and its mark
            // would otherwise take the default 12 pt.
            out += "\\pard\\plain\\sb" + QByteArray::number(before) + "\\sa0\\sl-" +
                   QByteArray::number(std::max(1, twips(height))) + "\\slmult0\\fs" +
                   QByteArray::number(int(std::lround(points * 2)));
            // The tab stops are paragraph properties and must stand before the text, so the stops
            // go to out at once and the text gathers here until the loop ends.
            QByteArray runs;
            int lastStop = 0;
            for (const PageItem* it : line) {
                const double x = anchorX(*it) - model.marginsMm.left();
                // At least one twip past the stop before, so that two items with the same anchor
                // still get separate stops.
                int stop = std::max(twips(x), lastStop + 1);
                // A left-aligned text within 0.5 mm of the margin starts the paragraph directly,
                // as long as no stop has been set yet.
                const bool needTab = !(it->align == Align::Left && x < 0.5 && lastStop == 0);
                if (needTab) {
                    if (it->align == Align::Right)
                        out += "\\tqr";
                    else if (it->align == Align::Center)
                        out += "\\tqc";
                    out += "\\tx" + QByteArray::number(stop);
                    lastStop = stop;
                    runs += "\\tab";
                }
                const int f = int(families.indexOf(it->font.family));
                // \fs counts half points: 9.5 pt is written as 19.
                runs += "{\\f" + QByteArray::number(f) + "\\fs" + QByteArray::number(int(std::lround(it->font.points * 2)));
                if (it->font.bold)
                    runs += "\\b";
                if (it->font.italic)
                    runs += "\\i";
                runs += ' ' + rtfEscape(it->text) + '}';
            }
            out += ' ' + runs + "\\par\n";
            prevBottom = r.top + height;
        }
        // No break after the last page, which would add an empty one.
        if (p + 1 < model.pageCount())
            out += "\\page\n";
    }
    out += "}\n";
    return out;
}

bool exportRtf(const PageModel& model, const QString& path, QString* error)
{
    return saveBytes(path, toRtf(model), error);
}

// ---- HTML ----------------------------------------------------------------------------------

namespace {

// Two decimals without the trailing zeros: 12.50 gives "12.5" and 100.00 gives "100". The loop
// ends once the point is gone, so the zeros of 100 stay. QString::number writes a point in any
// locale, as CSS and SVG require.
QString num(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

// The report's own family comes first, then the one qtFamily maps it to if that differs, then a
// generic one. The single quotes let the list stand inside a style attribute in double quotes.
QString fontStack(const QString& family)
{
    const QString mapped = qtFamily(family);
    const bool mono = mapped.contains(QLatin1String("Mono"));
    QString stack = QStringLiteral("'%1'").arg(family);
    if (mapped != family)
        stack += QStringLiteral(",'%1'").arg(mapped);
    stack += mono ? QStringLiteral(",monospace") : QStringLiteral(",sans-serif");
    return stack;
}

} // namespace

QString toHtml(const PageModel& model)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out += model.title.toHtmlEscaped();
    out += QStringLiteral(
        "</title>\n<style>\n"
        "body{background:#d8d8d8;margin:0;padding:8px 0}\n"
        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".t{position:absolute;white-space:pre;line-height:1.15;margin:0;color:#000}\n"
        "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}\n"
        "</style>\n</head>\n<body>\n");
    const QString w = num(model.pageSizeMm.width());
    const QString h = num(model.pageSizeMm.height());
    for (int p = 0; p < model.pageCount(); ++p) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n").arg(w, h);
        // The viewBox has the page's size in millimetres, so one SVG unit is one millimetre and
        // the item coordinates go in unconverted.
        out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n")
                   .arg(w, h);
        // Texts are HTML blocks, which cannot stand among the SVG shapes. They are gathered here
        // and written after the drawing, so they also lie on top of it.
        QString texts;
        for (const PageItem& it : model.pages[p].items) {
            switch (it.kind) {
            case PageItem::Kind::Line:
                out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000\" stroke-width=\"%5\"/>\n")
                           .arg(num(it.line().x1()), num(it.line().y1()), num(it.line().x2()), num(it.line().y2()), num(it.penMm));
                break;
            case PageItem::Kind::Rect:
                out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"#000\" stroke-width=\"%5\"/>\n")
                           .arg(num(it.rect.x()), num(it.rect.y()), num(it.rect.width()), num(it.rect.height()), num(it.penMm));
                break;
            case PageItem::Kind::Bar:
                // The model holds a bar code as one item; barRects gives its single bars.
                for (const QRectF& bar : barRects(it))
                    out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#000\"/>\n")
                               .arg(num(bar.x()), num(bar.y()), num(bar.width()), num(bar.height()));
                break;
            case PageItem::Kind::Image: {
                // The picture goes into the page as base64 PNG data, so the HTML needs no other
                // file beside it.
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                if (it.image)
                    it.image->save(&buf, "PNG");
                out += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"%5\" href=\"data:image/png;base64,%6\"/>\n")
                           .arg(num(it.rect.x()), num(it.rect.y()), num(it.rect.width()), num(it.rect.height()),
                                it.keepAspect ? QStringLiteral("xMidYMid meet") : QStringLiteral("none"),
                                QString::fromLatin1(png.toBase64()));
                break;
            }
            case PageItem::Kind::Text: {
                const char* align = it.align == Align::Right ? "right" : it.align == Align::Center ? "center" : "left";
                // The nine values go in with one arg call, so a "%1" inside a report's text is not
                // taken for a placeholder. The style white-space:pre keeps the blanks that pad
                // figures.
                texts += QStringLiteral("<div class=\"t\" style=\"left:%1mm;top:%2mm;width:%3mm;text-align:%4;font-family:%5;font-size:%6pt%7%8\">%9</div>\n")
                             .arg(num(it.rect.x()), num(it.rect.y()), num(it.rect.width()), QLatin1String(align),
                                  fontStack(it.font.family), num(it.font.points),
                                  it.font.bold ? QStringLiteral(";font-weight:bold") : QString(),
                                  it.font.italic ? QStringLiteral(";font-style:italic") : QString(),
                                  it.text.toHtmlEscaped());
                break;
            }
            }
        }
        out += QStringLiteral("</svg>\n");
        out += texts;
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

bool exportHtml(const PageModel& model, const QString& path, QString* error)
{
    return saveBytes(path, toHtml(model).toUtf8(), error);
}

// ---- PDF -----------------------------------------------------------------------------------

bool exportPdf(const PageModel& model, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    {
        // The inner block ends the writer's life before commit(): the PDF must be complete in the
        // file when that takes the target's place.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(pageLayoutOf(model));
        writer.setTitle(model.title);
        writer.setCreator(QStringLiteral("Controle de Estoque"));
        QPainter painter;
        // Returning here leaves the QSaveFile uncommitted, so an existing target is untouched.
        if (!painter.begin(&writer))
            return fail(error, QStringLiteral("Não foi possível gerar o PDF %1.").arg(path));
        for (int i = 0; i < model.pageCount(); ++i) {
            // The writer starts out on its first page; a newPage() for it would leave an empty
            // sheet in front.
            if (i > 0)
                writer.newPage();
            renderPage(painter, model, i);
        }
        painter.end();
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    if (error)
        error->clear();
    return true;
}

// ---- XLSX ----------------------------------------------------------------------------------

bool exportXlsx(const PageModel& model, const QString& path, QString* error)
{
    // One sheet of rows: the first page's title and headers once at the top, then every
    // page's rows without the headers and footers that a page break repeats.
    auto kept = [](const PageItem& it, int page) {
        return it.furniture == PageItem::Furniture::None || (it.furniture == PageItem::Furniture::Head && page == 0);
    };
    // Columns: the texts' left positions, gathered within 2 mm.
    constexpr double tolerance = 2.0;
    std::vector<double> lefts;
    for (int p = 0; p < model.pageCount(); ++p)
        for (const PageItem& it : model.pages[p].items)
            if (it.kind == PageItem::Kind::Text && !it.text.isEmpty() && kept(it, p))
                lefts.push_back(it.rect.left());
    // Each start is the smallest left of its column, and later lefts are compared with that start,
    // not with their neighbour: 10, 11.5 and 12.5 give the starts 10 and 12.5.
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> starts;
    for (double x : lefts)
        if (starts.empty() || x > starts.back() + tolerance)
            starts.push_back(x);
    // The last start at or before x: with starts 10 and 12.5, an x of 11.5 is column 0. The 0.001
    // absorbs rounding, and an x before the first start, or no starts at all, gives column 0.
    auto columnOf = [&](double x) {
        auto it = std::upper_bound(starts.begin(), starts.end(), x + 0.001);
        return it == starts.begin() ? 0 : int(it - starts.begin()) - 1;
    };

    // The library writes to a path by itself, so it gets one here and the target is replaced as a
    // whole by saveBytes at the end. The folder is removed when dir is destroyed, so dir must live
    // until the file has been read.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(error, QStringLiteral("Não foi possível criar uma pasta temporária."));
    const QByteArray tmpPath = QFile::encodeName(dir.filePath(QStringLiteral("report.xlsx")));
    lxw_workbook* wb = workbook_new(tmpPath.constData());
    if (!wb)
        return fail(error, QStringLiteral("Não foi possível criar a planilha %1.").arg(path));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatorio");

    // One format per combination of mask, bold, italic and alignment, shared by the cells that
    // have it. The workbook owns the formats, so they are not to be used after workbook_close.
    std::map<std::tuple<QString, bool, bool, int>, lxw_format*> formats;
    auto formatFor = [&](const PageItem& it) -> lxw_format* {
        const auto key = std::make_tuple(it.numeric ? it.mask : QString(), it.font.bold, it.font.italic, int(it.align));
        auto found = formats.find(key);
        if (found != formats.end())
            return found->second;
        lxw_format* f = workbook_add_format(wb);
        if (it.numeric && !it.mask.isEmpty())
            format_set_num_format(f, it.mask.toUtf8().constData());
        if (it.font.bold)
            format_set_bold(f);
        if (it.font.italic)
            format_set_italic(f);
        if (it.align == Align::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (it.align == Align::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        formats.emplace(key, f);
        return f;
    };

    // The longest text per column, for the widths below. The extra element keeps a column even
    // when there are no starts.
    std::vector<int> maxLen(starts.size() + 1, 0);
    lxw_row_t row = 0;
    lxw_error rc = LXW_NO_ERROR;
    for (int p = 0; p < model.pageCount() && rc == LXW_NO_ERROR; ++p) {
        for (const auto& line : model.textLines(p)) {
            std::set<int> used;
            int next = 0;
            bool any = false;
            for (const PageItem* it : line) {
                if (!kept(*it, p))
                    continue;
                any = true;
                // Two texts of one line may fall in the same column; the second then moves on to
                // the next: lefts 10 and 11.5 take columns 0 and 1. This can go past the last
                // start, so maxLen grows as needed.
                int col = std::max(columnOf(it->rect.left()), next);
                while (used.count(col))
                    ++col;
                used.insert(col);
                next = col + 1;
                if (col >= int(maxLen.size()))
                    maxLen.resize(col + 1, 0);
                maxLen[col] = std::max(maxLen[col], int(it->text.trimmed().size()));
                // Figures go in as numbers so that the sheet can calculate with them; their mask
                // is in the format.
                if (it->numeric)
                    rc = worksheet_write_number(ws, row, lxw_col_t(col), it->number, formatFor(*it));
                else
                    rc = worksheet_write_string(ws, row, lxw_col_t(col), it->text.toUtf8().constData(), formatFor(*it));
                if (rc != LXW_NO_ERROR)
                    break;
            }
            // A line made up of repeated headers or footers takes no row, so page breaks leave no
            // gaps in the sheet.
            if (any)
                ++row;
        }
    }
    for (size_t c = 0; c < maxLen.size(); ++c) {
        // The wider of the printed gap and the longest text, held between 4 and 60. Starts 38 mm
        // apart give 20; a longest text of 30 characters gives 28, so the width is 28. The last
        // column has no gap to measure.
        const double gap = c + 1 < starts.size() ? (starts[c + 1] - starts[c]) / 1.9 : 0;
        const double width = std::clamp(std::max(gap, maxLen[c] * 0.9 + 1), 4.0, 60.0);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    // Closing writes the file and frees the workbook, so it is done even after a failed cell and
    // before the file is read. If both failed, the cell's error is the one reported.
    const lxw_error closed = workbook_close(wb);
    if (rc != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        return fail(error, QStringLiteral("Não foi possível gravar a planilha %1: %2")
                               .arg(path, QString::fromUtf8(lxw_strerror(rc != LXW_NO_ERROR ? rc : closed))));
    QFile tmp(QFile::decodeName(tmpPath));
    if (!tmp.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Não foi possível ler a planilha gerada."));
    return saveBytes(path, tmp.readAll(), error);
}

bool exportModel(ExportFormat format, const PageModel& model, const QString& path, QString* error)
{
    switch (format) {
    case ExportFormat::Pdf: return exportPdf(model, path, error);
    case ExportFormat::Text: return exportText(model, path, error);
    case ExportFormat::Rtf: return exportRtf(model, path, error);
    case ExportFormat::Xlsx: return exportXlsx(model, path, error);
    case ExportFormat::Html: return exportHtml(model, path, error);
    }
    return fail(error, QStringLiteral("Formato desconhecido."));
}

} // namespace pf::report
