/*
 * Runs the access-log report from its window and checks the pages that come out: texts, order,
 * positions, page breaks, drawn pixels and the saved PDF. Rows put straight into LOGS are the
 * input; roda() starts the report and returns the previewed PageModel, which most checks read.
 * init() and cleanup() give each test a new environment and reset the globals, so no test depends
 * on another. Positions are in millimetres from the corner of the page, so an expected x is the 10
 * mm margin plus the place within the band.
 */
#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/Estado.h"
#include "core/UnSenha.h"
#include "core/UnitLogQui.h"
#include "core/UnitLogs.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using pf::report::ExportFormat;
using pf::report::PageModel;

namespace {

// Bypasses the generator and GravaLog, so a test chooses the ID, which the report sorts by, and
// the date text.
void addLog(int id, const QString& data, const QString& historico, const QString& usuario)
{
    ts::exec("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (?, ?, ?, ?)", {id, data, historico, usuario});
}

// Written out of ID order: the report orders by ID, newest first.
void fixture()
{
    addLog(2, "14/12/26 09:00:00", "Saiu do sistema nessa data e hora ", "ANA");
    addLog(3, "14/12/26 10:30:15", "Movimentou Produdo Entrada Qt 5 PREGO", "BETO");
    addLog(1, "14/12/26 08:00:00", "Entrou no sistema nessa data e hora ", "ANA");
}

// Runs the report and returns the previewed pages.
PageModel roda(ts::Env& env, TFormLogs& w)
{
    // The button is handed over, not clicked here, because the click has to happen while
    // previewedPages is ready to catch the preview.
    return ts::previewedPages(env.door(), w.BitBtn1);
}

// The report prints the current time in its heading; the environment's clock stands still, so the
// text is known beforehand.
QString agora() { return ts::Env::fixedNow().toString("dd/MM/yy hh:mm:ss"); }

// Returns the first text item on the page that matches exactly, or null. The pointer leads into
// the model, so the model must outlive it.
const pf::report::PageItem* itemWithText(const PageModel& m, int page, const QString& text)
{
    for (const auto& it : m.pages[page].items)
        if (it.kind == pf::report::PageItem::Kind::Text && it.text == text)
            return &it;
    return nullptr;
}

} // namespace

// The access-log report: its selection window and layout.
class TstLogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowTexts();
    void newestFirstWithTitleBandAndFirmLabel();
    void positionsAndPaper();
    void longUserNameHeldToItsColumn();
    void emptyLogPrintsTitleBandOnly();
    void emptyFirmNameLeavesLabelAlone();
    void longLogContinuesWithoutCaptions();
    void secondRunSeesNewRows();
    void openedFromMenuWithoutGate();
    void pdfPages();

private:
    // Held by pointer so that init() can build a new environment for each test and cleanup() can
    // end it.
    std::unique_ptr<ts::Env> m_env;
};

// The report takes the firm's name from this global. A login would fill it, but most tests here
// open the report without one.
void TstLogs::init()
{
    m_env = std::make_unique<ts::Env>();
    NomeEmpresa = QStringLiteral("FERRAGENS TOLVARO");
}

// Qt Test calls this after a failed test too, so the firm's name and the rights do not leak into
// the next one.
void TstLogs::cleanup()
{
    m_env.reset();
    ReiniciaEstado();
}

void TstLogs::windowTexts()
{
    TFormLogs w;
    QCOMPARE(w.windowTitle(), QString(":: Relatorio de Log do Sistema"));
    QCOMPARE(w.Label1->text(), QString("Relatório de controle de acesso"));
    QCOMPARE(w.Label2->text(), QString("Cadastro e alteração do sistema"));
    QCOMPARE(w.BitBtn1->text(), QString("&Confirmar"));
    QCOMPARE(w.BitBtn2->text(), QString("&Retornar"));
    // The newest-first order of the report comes from this query.
    QCOMPARE(w.QLOGS.sql(), QString("select * from LOGS order by ID Desc"));
    ts::showAndActivate(&w);
    ts::click(w.BitBtn2);
    QVERIFY(!w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

// lines() joins the texts of one printed row with " | ". The fixture writes IDs 2, 3, 1 and the
// page must show 3, 2, 1.
void TstLogs::newestFirstWithTitleBandAndFirmLabel()
{
    fixture();
    TFormLogs w;
    ts::showAndActivate(&w);
    const PageModel m = roda(*m_env, w);
    QCOMPARE(m.pageCount(), 1);
    const QStringList esperado{
        "Relatório de Controle de Acesso do Sistema",
        "Empresa.:FERRAGENS TOLVARO | " + agora(),
        "Data/Hora | Usuario | Historico",
        "14/12/26 10:30:15 | BETO | Movimentou Produdo Entrada Qt 5 PREGO",
        "14/12/26 09:00:00 | ANA | Saiu do sistema nessa data e hora",
        "14/12/26 08:00:00 | ANA | Entrou no sistema nessa data e hora",
    };
    // Two of the history texts end in a blank, so each line is trimmed before the comparison.
    QStringList linhas = m.lines(0);
    for (QString& l : linhas)
        l = l.trimmed();
    QCOMPARE(linhas, esperado);
    QCOMPARE(m.formats, (QList<ExportFormat>{ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}));
    // After the preview the button works again and the query is closed, so that another run reads
    // the table afresh.
    QVERIFY(w.BitBtn1->isEnabled());
    QVERIFY(!w.QLOGS.isActive());
    TS_VERIFY_DOOR(*m_env);
}

// Each caption must stand above its column: "Usuario" and the value BETO both start at 10 + 40.2 =
// 50.2 mm.
void TstLogs::positionsAndPaper()
{
    fixture();
    TFormLogs w;
    const PageModel m = roda(*m_env, w);
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    QCOMPARE(m.marginsMm, QMarginsF(10, 10, 10, 10));
    const auto* titulo = itemWithText(m, 0, "Relatório de Controle de Acesso do Sistema");
    QVERIFY(titulo);
    QCOMPARE(titulo->rect.x(), 10 + 59.3);
    QVERIFY(titulo->font.bold);
    QCOMPARE(titulo->font.points, 10.0);
    QCOMPARE(titulo->font.family, QString("Arial"));
    QCOMPARE(itemWithText(m, 0, "Empresa.:FERRAGENS TOLVARO")->rect.x(), 10 + 2.1);
    QCOMPARE(itemWithText(m, 0, agora())->rect.x(), 10 + 160.9);
    QCOMPARE(itemWithText(m, 0, "Usuario")->rect.x(), 10 + 40.2);
    QCOMPARE(itemWithText(m, 0, "Historico")->rect.x(), 10 + 76.2);
    const auto* primeira = itemWithText(m, 0, "14/12/26 10:30:15");
    const auto* segunda = itemWithText(m, 0, "14/12/26 09:00:00");
    QVERIFY(primeira && segunda);
    QCOMPARE(primeira->rect.x(), 10 + 2.1);
    QVERIFY(!primeira->font.bold);
    QVERIFY(primeira->rect.y() >= 10 + 17.7 - 0.01);   // under the title band
    // Detail rows are 4.8 mm apart; the tolerance takes up rounding in the sums.
    QVERIFY(qAbs(segunda->rect.y() - primeira->rect.y() - 4.8) < 0.01);
    QCOMPARE(itemWithText(m, 0, "BETO")->rect.x(), 10 + 40.2);
    // The rule at the bottom of the title band.
    bool regua = false;
    // The rule lies at 10 + 17.5 = 27.5 mm, just above 27.7 mm, where the first detail row may
    // start.
    for (const auto& it : m.pages[0].items)
        if (it.kind == pf::report::PageItem::Kind::Line && qAbs(it.line().y1() - (10 + 17.5)) < 0.01)
            regua = true;
    QVERIFY(regua);
    TS_VERIFY_DOOR(*m_env);
}

// A long user name stops before the history column, at every resolution.
void TstLogs::longUserNameHeldToItsColumn()
{
    // The name has 15 characters, as many as GravaLog keeps.
    addLog(1, "14/12/26 10:00:00", "Entrou no sistema nessa data e hora", "WALDEMAR MOURAO");
    TFormLogs w;
    const PageModel m = roda(*m_env, w);
    const auto* nome = itemWithText(m, 0, "WALDEMAR MOURAO");
    const auto* historico = itemWithText(m, 0, "Entrou no sistema nessa data e hora");
    QVERIFY2(nome && historico, qPrintable(m.allLines().join("\n")));
    // The name's box ends about a millimetre before the history; 0.99 leaves room for rounding.
    QVERIFY(nome->rect.right() <= historico->rect.left() - 0.99);
    // Glyph widths are rounded differently at each resolution, so a name that fits at 600 dpi
    // could still run over at 72.
    for (const double dpi : {72.0, 96.0, 150.0, 600.0}) {
        const QImage img = pf::report::renderPageImage(m, 0, dpi);
        // The millimetre before the history column, along the row: no ink.
        const double px = dpi / 25.4;
        int escuros = 0;
        // Counts dark pixels in the strip 0.9 mm wide left of the history column, over the height
        // of the name. That is a little less than the free millimetre, which allows for rounding
        // to whole pixels.
        for (int y = int(nome->rect.top() * px); y < int(nome->rect.bottom() * px); ++y)
            for (int x = int((historico->rect.left() - 0.9) * px); x < int(historico->rect.left() * px); ++x)
                escuros += qGray(img.pixel(x, y)) < 128;
        QVERIFY2(escuros == 0, qPrintable(QString("%1 dpi: %2 dark pixels").arg(dpi).arg(escuros)));
        // The name prints as far as its column holds.
        int tinta = 0;
        // Without ink in the first 5 mm, a name that was not drawn at all would pass the strip
        // check above.
        for (int y = int(nome->rect.top() * px); y < int(nome->rect.bottom() * px); ++y)
            for (int x = int(nome->rect.left() * px); x < int((nome->rect.left() + 5) * px); ++x)
                tinta += qGray(img.pixel(x, y)) < 128;
        QVERIFY(tinta > 0);
    }
    TS_VERIFY_DOOR(*m_env);
}

// An empty table still gives a page, with three lines: the title, the firm with the time, and the
// captions.
void TstLogs::emptyLogPrintsTitleBandOnly()
{
    TFormLogs w;
    const PageModel m = roda(*m_env, w);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.lines(0).size(), 3);
    QCOMPARE(m.lines(0).last(), QString("Data/Hora | Usuario | Historico"));
    TS_VERIFY_DOOR(*m_env);
}

void TstLogs::emptyFirmNameLeavesLabelAlone()
{
    NomeEmpresa.clear();
    fixture();
    TFormLogs w;
    const PageModel m = roda(*m_env, w);
    // The label stays with nothing after it, and the time keeps its own place on the line.
    QCOMPARE(m.lines(0).at(1), "Empresa.: | " + agora());
    TS_VERIFY_DOOR(*m_env);
}

// Title and captions print on the first page alone. Later pages begin with detail rows at the top
// margin, and no row may be lost or repeated at a page break.
void TstLogs::longLogContinuesWithoutCaptions()
{
    // The number is padded to three digits, so comparing the texts gives the same order as
    // comparing the numbers: "EVENTO 099" sorts before "EVENTO 100".
    for (int i = 1; i <= 130; ++i)
        addLog(i, QString("14/12/26 10:%1:00").arg(i % 60, 2, 10, QChar('0')), QString("EVENTO %1").arg(i, 3, 10, QChar('0')), "ANA");
    TFormLogs w;
    const PageModel m = roda(*m_env, w);
    QVERIFY(m.pageCount() >= 3);
    QStringList eventos;
    for (int p = 0; p < m.pageCount(); ++p) {
        const QStringList linhas = m.lines(p);
        const bool titulo = linhas.contains("Data/Hora | Usuario | Historico");
        QCOMPARE(titulo, p == 0);
        QCOMPARE(linhas.contains("Relatório de Controle de Acesso do Sistema"), p == 0);
        // The history is the third part of a line, so section 2 drops the time and the user.
        for (const QString& l : linhas)
            if (l.contains("EVENTO"))
                eventos << l.section(" | ", 2).trimmed();
        if (p > 0) {
            QVERIFY(linhas.first().contains("EVENTO"));   // detail lines from the top
            QVERIFY(itemWithText(m, p, linhas.first().section(" | ", 0, 0))->rect.y() < 10 + 1);
        }
    }
    QCOMPARE(eventos.size(), 130);
    QCOMPARE(eventos.first(), QString("EVENTO 130"));
    QCOMPARE(eventos.last(), QString("EVENTO 001"));
    // Strictly falling, so a row printed twice at a page break would fail here.
    for (int i = 1; i < eventos.size(); ++i)
        QVERIFY(eventos[i - 1] > eventos[i]);
    TS_VERIFY_DOOR(*m_env);
}

// The same window runs twice. Three heading lines and three rows make 6, and the added row makes
// 7; it has the highest ID, so it stands at index 3, right under the captions.
void TstLogs::secondRunSeesNewRows()
{
    fixture();
    TFormLogs w;
    ts::showAndActivate(&w);
    QCOMPARE(roda(*m_env, w).lines(0).size(), 6);
    addLog(4, "14/12/26 11:00:00", "Alt/Cad Produto PREGO", "CAIO");
    const PageModel m = roda(*m_env, w);
    QCOMPARE(m.lines(0).size(), 7);
    QCOMPARE(m.lines(0).at(3).trimmed(), QString("14/12/26 11:00:00 | CAIO | Alt/Cad Produto PREGO"));
    QVERIFY(w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

// Takes the way through the main form: FormCreate() opens the login, and the menu item then opens
// the report even with AcessoUsuario at 0. Each handler is set before the step that opens its
// window.
void TstLogs::openedFromMenuWithoutGate()
{
    m_env->createModules();
    m_env->door().onModal("TFormProtecao", [](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    TForm1 f;
    QVERIFY(f.FormCreate());
    AcessoUsuario = 0;   // no right plays a part
    // The handler stays with the door until cleanup(), after the locals of this test are gone, so
    // it holds its own share of the model.
    auto model = std::make_shared<PageModel>();
    m_env->door().onModal("FormLogs", [this, model](QDialog& d) { *model = roda(*m_env, static_cast<TFormLogs&>(d)); });
    f.findChild<QAction*>("ItemTFormLogs")->trigger();
    QCOMPARE(m_env->door().modals, (QStringList{"FormProtecao", "FormLogs", "Preview"}));
    // The login's own row heads the log; the firm's name read at login.
    QCOMPARE(model->lines(0).at(1), "Empresa.:" + NomeEmpresa + " | " + agora());
    QVERIFY(model->lines(0).at(3).trimmed().endsWith("| TOLVARO | Entrou no sistema nessa data e hora"));
    TS_VERIFY_DOOR(*m_env);
}

// Saves the PDF from the preview and reads it back with pdftotext and pdfinfo, which must be
// installed. The 70 rows are enough for a second page.
void TstLogs::pdfPages()
{
    for (int i = 1; i <= 70; ++i)
        addLog(i, "14/12/26 10:00:00", QString("EVENTO %1").arg(i, 3, 10, QChar('0')), "ANA");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("logs.pdf");
    // Given in advance as the answer to the file question that SaveButton asks.
    m_env->door().setSaveFileName(pdf);
    // accept() closes the preview after saving, which lets the click on BitBtn1 return.
    m_env->door().onModal("Preview", [](QDialog& d) {
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    TFormLogs w;
    ts::click(w.BitBtn1);
    QVERIFY(QFile::exists(pdf));
    const QString t = ts::pdfTool("pdftotext", pdf);
    QVERIFY2(!t.isEmpty(), "pdftotext is needed");
    // pdftotext ends each page with a form feed, so the empty piece after the last one is skipped.
    const QStringList paginas = t.split('\f', Qt::SkipEmptyParts);
    QVERIFY(paginas.size() >= 2);
    QVERIFY2(paginas[0].contains("Relatório de Controle de Acesso do Sistema"), qPrintable(t));
    QVERIFY(paginas[0].contains("Empresa.:FERRAGENS TOLVARO"));
    QVERIFY(paginas[0].indexOf("EVENTO 070") < paginas[0].indexOf("EVENTO 069"));
    QVERIFY(!paginas[1].contains("Data/Hora"));
    QVERIFY(paginas[1].contains("EVENTO"));
    QVERIFY(ts::pdfTool("pdfinfo", pdf).contains("(A4)"));
    ts::keepPdf(pdf);
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstLogs)
#include "tst_logs.moc"
