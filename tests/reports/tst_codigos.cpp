/*
 * Prints one product, whose code is fourteen of the widest characters, through thirteen report
 * windows and follows that code into each output. The data function supplies one row per window,
 * each carrying a function that opens the window, fills in what it needs, clicks its print button
 * and returns the previewed page model. The single test function then works on that model alone:
 * item geometry, rendered pixels, exported PDF and optional printing. init builds a new
 * environment for each row and seeds the same code that the test later rebuilds with codigoLargo,
 * so both calls must give the same string.
 */
#include "ListagemTeste.h"
#include "support/TestSupport.h"
#include "platform/report/Report.h"
#include "reports/UnitBalCen.h"
#include "reports/UnitBalCli.h"
#include "reports/UnitBalMen.h"
#include "reports/UnitContar.h"
#include "reports/UnitEntrada.h"
#include "reports/UnitEstFor.h"
#include "reports/UnitEstMin.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitInve.h"
#include "reports/UnitListGeral.h"
#include "reports/UnitRelSai.h"
#include "reports/UnitVenda.h"
#include "reports/UnitdatValid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace pf::report;

namespace {

// The widest character a code can hold (WIN1252, no blank) at a font.
QChar widest(const Font& f)
{
    // The search starts from '0' and replaces it on a strictly greater width, so among equally
    // wide characters the first one tried stays and repeated calls give the same answer.
    QChar best(u'0');
    auto consider = [&](QChar c) {
        if (textSizeMm(QString(c), f).width() > textSizeMm(QString(best), f).width())
            best = c;
    };
    for (char16_t c = 0x21; c < 0x7F; ++c)
        consider(QChar(c));
    // WIN1252 places these characters in bytes 0x80 to 0x9F, but their Unicode values are
    // scattered, so a numeric loop cannot reach them. The loops around this one cover the ranges
    // where both numberings agree.
    for (const QChar c : QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"))
        consider(c);
    // Starting at 0xA1 skips 0xA0, the no-break space, which would leave no ink to look for.
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        consider(QChar(c));
    return best;
}

QString codigoLargo()
{
    // The width is compared at Arial 8 whatever font a report uses for its code column; the test
    // measures the printed item again at the item's own font.
    return QString(14, widest(arial(8)));
}

using Roda = std::function<PageModel(ts::Env&)>;

// Takes the button as a pointer to member because the window does not exist until this function
// creates it. prepara runs after the window is shown and before the click, so typed values are in
// place when the report starts. The model is returned by value and outlives the window.
template <class W> PageModel rodaJanela(ts::Env& env, const std::function<void(W&)>& prepara, QPushButton* W::*botao)
{
    W w;
    ts::showAndActivate(&w);
    prepara(w);
    return ts::previewedPages(env.door(), w.*botao);
}

template <class W> void periodo(W& w)
{
    // May 2026 takes in both seeded movements, the entry of the 10th and the exit of the 11th, so
    // the period reports have a line to print.
    w.MaskEdit1->setText("01/05/26");
    w.MaskEdit2->setText("31/05/26");
}

} // namespace

// Lets QTest store the function in a data column and QFETCH read it back; the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Roda)

// Every report column that prints a product code holds a 14-character code of the widest
// characters whole: in the page model, in the PDF and, where a print queue is named in
// ESTOQUE_PRINT_QUEUE, on the printed page.
class TstCodigos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fourteenWidestCharactersPrintWhole_data();
    void fourteenWidestCharactersPrintWhole();

private:
    std::unique_ptr<ts::Env> m_env;
    QTemporaryDir m_dir;
};

void TstCodigos::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    lt::firma();
    const QString c = codigoLargo();
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (1, 7, 'MANUTENCAO')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 1, 'ACME')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (1, 1, 'CLIENTE')");
    // The row is built to pass the filters of all the reports at once: class 000012 matches TIPOS
    // code 12, stock 5 equals the movements' 8 in minus 3 out, and the validity of 20 May 2026
    // falls before the 15/06/26 typed in the validity row.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, UNIDADE, CUSTO, VALOR, MEDIO, ESTGERAL, MINIMO, "
             "FORNECEDOR, VALIDADE, LOCACAO, REFERENCIA, ESTOQUE) "
             "VALUES (1, ?, 'PRODUTO LARGO', '000012', 'UN', 1, 2, 1, 5, 1, 1, '2026-05-20', 'A1', 'REF', 5)",
             {c});
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (1, 1, ?, 'ACME')", {c});
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, NFISCAL, PEDIDO, VALOR, CLIENTE, CCUSTO, "
             "SDATA) VALUES (1, ?, '2026-05-10', 'ENTRADA', 8, 0, 10, 1, 1, NULL, NULL, '0')",
             {c});
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, NFISCAL, PEDIDO, VALOR, CLIENTE, CCUSTO, "
             "SDATA) VALUES (2, ?, '2026-05-11', 'SAIDA', 0, 3, 11, NULL, 1, 1, 7, '0')",
             {c});
}

void TstCodigos::cleanup()
{
    m_env.reset();
}

void TstCodigos::fourteenWidestCharactersPrintWhole_data()
{
    QTest::addColumn<Roda>("roda");
    QTest::newRow("stock position (UnitRapQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormImpRap>(e, [](TFormImpRap&) {}, &TFormImpRap::BitBtn1);
    });
    QTest::newRow("monthly balance (UnitBal)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormBalMen>(e, [](TFormBalMen& w) { periodo(w); }, &TFormBalMen::BitBtn2);
    });
    QTest::newRow("inventory (UnitInvQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormInve>(e, [](TFormInve& w) { w.MaskEdit2->setText("15/06/26"); }, &TFormInve::BitBtn2);
    });
    QTest::newRow("count sheet (UnitConQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormContar>(e, [](TFormContar&) {}, &TFormContar::BitBtn2);
    });
    QTest::newRow("minimum stock (UnitMinQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormEstMin>(e, [](TFormEstMin&) {}, &TFormEstMin::BitBtn2);
    });
    QTest::newRow("validity (UnitDatValidQ)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormDatValid>(e, [](TFormDatValid& w) { w.MaskEdit1->setText("15/06/26"); },
                                         &TFormDatValid::BitBtn1);
    });
    QTest::newRow("movements by supplier (UnitBalFor)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormEstFor>(e, [](TFormEstFor& w) { periodo(w); }, &TFormEstFor::BitBtn2);
    });
    QTest::newRow("exits by cost centre (UnitBalCenQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormBalCen>(e, [](TFormBalCen& w) { periodo(w); }, &TFormBalCen::BitBtn2);
    });
    QTest::newRow("exits by client (UnitBalCliQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormBalCli>(e, [](TFormBalCli& w) { periodo(w); }, &TFormBalCli::BitBtn2);
    });
    QTest::newRow("entry listing (UnitEntQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormEntrada>(e, [](TFormEntrada& w) { periodo(w); }, &TFormEntrada::BitBtn2);
    });
    QTest::newRow("exit listing (UnitSaiQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormRelSai>(e, [](TFormRelSai& w) { periodo(w); }, &TFormRelSai::BitBtn2);
    });
    QTest::newRow("sale-price table (UnitVenQui)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormVenda>(e, [](TFormVenda&) {}, &TFormVenda::BitBtn2);
    });
    QTest::newRow("product listing (UnitLGeral)") << Roda([](ts::Env& e) {
        return rodaJanela<TFormListGeral>(e, [](TFormListGeral&) {}, &TFormListGeral::BitBtn2);
    });
}

void TstCodigos::fourteenWidestCharactersPrintWhole()
{
    QFETCH(Roda, roda);
    const QString codigo = codigoLargo();
    const PageModel m = roda(*m_env);
    QVERIFY(m.pageCount() > 0);
    // The code's own item: every character, within its column at the font it prints in.
    const PageItem* item = nullptr;
    // If several items on the first page contain the code, the last one is kept. Using contains
    // lets the item hold other text besides the code.
    for (const PageItem& it : m.pages[0].items)
        if (it.kind == PageItem::Kind::Text && it.text.contains(codigo))
            item = &it;
    QVERIFY2(item, qPrintable(m.allLines().join("\n")));
    QVERIFY2(item->whole, qPrintable(QString("%1 at %2,%3 width %4").arg(item->text).arg(item->rect.x()).arg(item->rect.y()).arg(item->rect.width())));
    // Measures the item's full text, not just the code, and allows 0.01 mm for rounding in the
    // comparison.
    const double largura = textSizeMm(item->text, item->font).width();
    QVERIFY2(item->rect.width() + 0.01 >= largura, qPrintable(QString("%1 mm in %2 mm").arg(largura).arg(item->rect.width())));
    // The figures of the table in the note (ESTOQUE_CODE_TABLE=1 prints them).
    if (qEnvironmentVariableIsSet("ESTOQUE_CODE_TABLE"))
        qInfo("| %s | %.1f mm | %s, printed at %g pt | %.1f mm |", QTest::currentDataTag(), item->rect.width(),
              qPrintable(item->font.family), item->font.points, largura);
    // The preview at 100 % (96 dpi) and at page width (a 1280-pixel window: some 140 dpi): the
    // last character's ink where the page model measured it.
    for (const double dpi : {96.0, 140.0}) {
        const QImage img = renderPageImage(m, 0, dpi);
        const double px = dpi / 25.4;
        // Finds where the fourteenth character begins. Right-aligned text is measured back from
        // the right edge by one character; otherwise the width of the first thirteen is added to
        // the left edge.
        const double inicioUltimo = item->align == Align::Right
            ? item->rect.right() - textSizeMm(QString(codigo.back()), item->font).width()
            : item->rect.left() + textSizeMm(codigo.chopped(1), item->font).width();
        int tinta = 0;
        // Scans the left half of the last character over the item's full height, starting one
        // pixel in. Millimetres become pixels through px, about 3.78 at 96 dpi, so a 10 mm offset
        // lands near pixel 37. One pixel darker than grey 160 is enough; a clipped character would
        // leave none.
        for (int y = int(item->rect.top() * px); y < int(item->rect.bottom() * px); ++y)
            for (int x = int(inicioUltimo * px) + 1; x < int((inicioUltimo + 0.5 * textSizeMm(QString(codigo.back()), item->font).width()) * px) + 1; ++x)
                tinta += qGray(img.pixel(x, y)) < 160;
        QVERIFY2(tinta > 0, qPrintable(QString("%1 dpi: no ink in the last character").arg(dpi)));
    }
    // In the PDF, the same characters.
    const QString pdf = m_dir.filePath("codigo.pdf");
    // m_dir lives as long as the test class, so each row overwrites the same file and reads it
    // back before the next row runs.
    QVERIFY(exportPdf(m, pdf));
    QVERIFY2(lt::textoPdf(pdf).contains(codigo), qPrintable(lt::textoPdf(pdf)));
    // On a printed page where a print queue is named (cups-pdf writes what it receives).
    const QString fila = qEnvironmentVariable("ESTOQUE_PRINT_QUEUE");
    if (!fila.isEmpty()) {
        QString erro;
        QVERIFY2(printModel(m, &erro, QPrinterInfo::printerInfo(fila)), qPrintable(erro));
    }
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstCodigos)
#include "tst_codigos.moc"
