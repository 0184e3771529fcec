#pragma once
#include <QList>
#include <QRectF>
#include <QString>

namespace pf::report {

// The bars of a Code 39 symbol (start and stop characters added, no check digit), from zint.
// x and width in modules (narrow bar widths), y and height as a share of the symbol's height.
struct Code39Bars {
    bool ok = false;
    QString error;
    double widthModules = 0;
    QList<QRectF> bars;
};

// A text of "*CODE*" loses its "*" first; blanks at the ends are removed.
// Built from each character's bars, encoded once by zint; the same as code39BarsWhole.
Code39Bars code39Bars(const QString& text);
// What code39Bars says of the text (ok, error, widthModules), without making the bars.
Code39Bars code39Measure(const QString& text);
// The whole symbol encoded by zint at once.
Code39Bars code39BarsWhole(const QString& text);

// The bars a Code 39 bar-code font draws at a point size, in millimetres: the narrow bar is a
// 39th of the em (a character with its gap, 13 modules, takes a third of the em) and the bars
// stand 0.8 em high.
struct Code39Size {
    double moduleMm = 0;
    double heightMm = 0;
};
Code39Size code39FontSize(double points);

} // namespace pf::report
