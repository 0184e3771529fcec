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
Code39Bars code39Bars(const QString& text);

} // namespace pf::report
