#pragma once
// The band report engine: layouts, page model, renderers, exports and preview.
//
//   pf::report::Layout l;                        // Letter portrait, 10 mm margins
//   l.page.bottomMm = 20;                        // or l.page = PageSetup::a4(), custom(w, h)
//   l.exportFormats = {ExportFormat::Text, ...}; // default Text, Rtf, Xlsx, Pdf; {} for none
//   l.setSource(&rows);                          // a RowSource
//   l.beforeGenerate = [&] { total = 0; };       // every generation starts from zero
//   Band& ph = l.pageHeader(30);                 // heights and positions in mm
//   ph.addText(40, 0, "Controle de Estoque - Estoque ", arial(13, true));
//   ph.addPageNumber(175, 0);
//   Group& g = l.addGroup("CLASSE");
//   Item* caption = g.header(5).addText(0, 0, "");
//   g.header().beforePrint = [=](Band& b) { caption->setText(b.value("CLASSE").toString()); return true; };
//   Band& d = l.detail(4);
//   d.addField(0, 0, 14, "CODIGO", arial(7), Align::Right);
//   Item* v = d.addFigure(170, 0, 25, "##,##0.00", arial(7));
//   d.beforePrint = [&, v](Band& b) { v->setValue(...); total += ...; return true; };
//   Item* t = l.summary(6).addFigure(170, 1, 25, "##,##0.00", arial(7));
//   l.summary().beforePrint = [&, t](Band&) { t->setValue(total); total = 0; return true; };
//   pf::report::preview(l);                      // or printLayout(l, &error), or l.generate()
#include "platform/report/DataSetSource.h"
#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/PageModel.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"
