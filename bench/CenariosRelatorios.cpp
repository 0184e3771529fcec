// The stock reports' whole runs against their bare grouped SQL.
#include "Bancada.h"

#include "reports/UnitImpRap.h"
#include "reports/UnitRapQui.h"
#include "stock/UnitEstoque.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace bancada {

namespace {

// The stock position of every product and batch today, all groups.
void posicaoDeEstoque()
{
    pf::Connection& c = pf::Connection::logon();
    TFormImpRap w;
    w.show();
    QApplication::processEvents();
    w.MaskEdit2->setText(hoje().toString(QStringLiteral("dd/MM/yy")));
    relatorio(QStringLiteral("stock position"), w.BitBtn1, [&] {
        leTudo(c, TFormImpRap::sqlSomas(), {QDate(2001, 1, 1), hoje()});
    });

    // The page model alone, from the rows of the last run, against the bare query.
    QVector<double> p, b;
    int paginas = 0;
    for (int i = 0; i < 3; ++i) {
        p << ms([&] {
            TFormRapQui layout(w);
            paginas = layout.QuickRep1.generate().pageCount();
        });
        b << ms([&] { leTudo(c, TFormImpRap::sqlSomas(), {QDate(2001, 1, 1), hoje()}); });
    }
    linha(QStringLiteral("stock position, page model alone (%1 lines)").arg(w.rela.recordCount()),
          {mediana(p), mediana(b)}, 0.25, QStringLiteral("%1 pages").arg(paginas));
    w.close();
}

} // namespace

void cenariosRelatorios(const Firma& f)
{
    Q_UNUSED(f);
    if (escolhido("posicao"))
        posicaoDeEstoque();
}

} // namespace bancada
