/*
 * Exercises a window that changes data as well as printing it, so most checks compare both the
 * ESTOQUE column and the listed lines. init gives all eight products an ESTOQUE of 99, a figure
 * that none of their movements add up to, which makes an untouched row recognisable after a run.
 * estoque() reads the column back in code order, and the expected lists depend on that order. A
 * rejected date or a database error must leave eight 99s and the window still open.
 */
#include "RelatorioTeste.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitDatValidQ.h"
#include "reports/UnitdatValid.h"
#include "stock/SomasEstoque.h"

#include <QLineEdit>

using pf::report::ExportFormat;
using pf::report::PageModel;

// The validity run: ESTOQUE of the products whose validity lies from 2001 to the chosen date
// becomes their stock over all movements (one transaction); those with stock are listed.
class TstDatValid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithDefaults();
    void runWritesEstoqueAndLists();
    void badDateDoesNothing_data();
    void badDateDoesNothing();
    void errorChangesNothingAndReturnComesBack();
    void printerChoicePrintsAtOnce();
    void pdfPagesAndExports();
    void writeIsOneGroupedPass();

private:
    // Gives the ESTOQUE values by ascending product code, so position 0 is 000001 and position 7
    // is 000008. A NULL would read as 0.
    QVariantList estoque();
    std::unique_ptr<ts::Env> m_env;
};

void TstDatValid::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    ts::exec("UPDATE EMPRESA SET EMPRESA = 'FERRAGENS TOLVARO LTDA', CNPJ = '12.345.678/0001-90'");
    struct P {
        int id;
        const char *codigo, *nome, *classe;
        QVariant validade;
    };
    const P prods[] = {
        {1, "000001", "PARAFUSO", "000012", QDate(2026, 3, 1)},
        {2, "000002", "BUCHA", "000012", QDate(2025, 1, 1)},        // balance 0: not listed
        {3, "000003", "ARRUELA", "000012", QDate(2024, 1, 1)},      // negative: listed
        {4, "000004", "TINTA", "000020", QDate(2026, 12, 31)},      // after the date: untouched
        {5, "000005", "SEM VALIDADE", "000012", QVariant()},        // untouched
        {6, "000006", "SEM MOVIMENTO", "000012", QDate(2023, 1, 1)}, // 0
        {7, "000007", "ANTIGO", "000012", QDate(2000, 6, 1)},       // before 2001: untouched
        {8, "000008", "COLA", "000020", QDate(2025, 5, 5)},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALIDADE, UNIDADE, ESTOQUE) VALUES (?, ?, ?, ?, ?, 'UN', 99)",
                 {p.id, p.codigo, p.nome, p.classe, p.validade});
    struct M {
        const char* codigo;
        QDate data;
        double entrada, saida;
    };
    // Balances over all dates: 000001 gives 10 - 3 + 50 + 1 = 58, 000002 gives 0, 000003 gives -4
    // and 000008 gives 2.5. Products 000004, 000005 and 000007 each have 7 in movements, so a run
    // that wrongly included them would replace their 99 with 7.
    const M movs[] = {
        {"000001", QDate(2005, 1, 1), 10, 0}, {"000001", QDate(2020, 1, 1), 0, 3},
        {"000001", QDate(2027, 1, 1), 50, 0},  // after the date: counts too
        {"000001", QDate(1995, 1, 1), 1, 0},   // before 2001: counts too
        {"000002", QDate(2010, 1, 1), 5, 0},  {"000002", QDate(2011, 1, 1), 0, 5},
        {"000003", QDate(2022, 1, 1), 0, 4},  {"000004", QDate(2023, 1, 1), 7, 0},
        {"000005", QDate(2023, 1, 1), 7, 0},  {"000007", QDate(2023, 1, 1), 7, 0},
        {"000008", QDate(2023, 1, 1), 2.5, 0},
    };
    int id = 1;
    for (const M& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida});
}

void TstDatValid::cleanup()
{
    // The printing hook set by one test captures that test's local variables by reference. It is
    // removed here because cleanup also runs when a test stops at a failed check, and a hook left
    // behind would point at dead variables.
    molde::setImpressao(nullptr);
    m_env.reset();
}

QVariantList TstDatValid::estoque()
{
    QVariantList out;
    for (const auto& r : ts::rows("SELECT ESTOQUE FROM PRODUTOS ORDER BY CODIGO"))
        out << r.value(0).toDouble();
    return out;
}

void TstDatValid::opensWithDefaults()
{
    TFormDatValid w;
    QCOMPARE(w.windowTitle(), QString("Relatório de Produto por data de validade"));
    QCOMPARE(w.MaskEdit1->text(), QString("15/06/26"));
    QCOMPARE(w.RadioGroup1->title(), QString("Opção"));
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Video/Impressora"));
    QCOMPARE(w.BitBtn1->text(), QString("&Imprimir"));
    QCOMPARE(w.BitBtn2->text(), QString("&Retornar"));
    ts::showAndActivate(&w);
    w.MaskEdit1->setFocus();
    QTest::keyClick(w.MaskEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn1));
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::runWritesEstoqueAndLists()
{
    TFormDatValid w;
    ts::showAndActivate(&w);
    bool retornarDesligado = false;
    auto model = std::make_shared<PageModel>();
    // The handler must be registered before the click, which does not return until the modal
    // preview closes. It copies the model while the dialog exists, notes whether the return button
    // is disabled during the run, and accepts the dialog to let the click finish.
    m_env->door().onModal("Preview", [&, model](QDialog& d) {
        *model = qobject_cast<pf::report::Preview*>(&d)->model();
        retornarDesligado = !w.BitBtn2->isEnabled();
        d.accept();
    });
    ts::click(w.BitBtn1);
    // All movements of any date: 58, 0, -4; after the date, no validity, before 2001: 99.
    QCOMPARE(estoque(), (QVariantList{58.0, 0.0, -4.0, 99.0, 99.0, 0.0, 99.0, 2.5}));
    const PageModel& m = *model;
    // 000002 and 000006 were written as 0 and are therefore missing here, while the negative
    // 000003 stays. Lines come grouped by class, each group under its own heading.
    QCOMPARE(rt::linhasCom(m, {"00000", "CENTRO"}),
             (QStringList{"CENTRO DE CUSTO :  | 000012", "000001 | PARAFUSO | UN | 01/03/26 | 58",
                          "000003 | ARRUELA | UN | 01/01/24 | -4", "CENTRO DE CUSTO :  | 000020",
                          "000008 | COLA | UN | 05/05/25 | 2,5"}));
    QCOMPARE(m.lines(0).value(0), QString("Controle de Estoque - Relatório produtos com validade vencida"));
    QCOMPARE(rt::linhaCom(m, "CODIGO"), QString("CODIGO | PRODUTO | Unidade | Validade | Estoque"));
    QVERIFY(rt::linhaCom(m, "ENDEREÇO").contains("DATA | 15/06/26"));
    QCOMPARE(m.zoom, pf::report::PreviewZoom::Percent100);
    QVERIFY(retornarDesligado);
    QVERIFY(w.BitBtn2->isEnabled());
    QVERIFY(!w.isVisible());
    QVERIFY(!FormDatValidQ);
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::badDateDoesNothing_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("empty") << "";
    // April has thirty days, so this is a well-formed date that does not exist. Like the empty
    // field, it ends the run without a message.
    QTest::newRow("no such day") << "31/04/26";
}

void TstDatValid::badDateDoesNothing()
{
    QFETCH(QString, data);
    TFormDatValid w;
    ts::showAndActivate(&w);
    ts::typeInto(w.MaskEdit1, data);
    ts::click(w.BitBtn1);
    QVERIFY(m_env->door().modals.isEmpty());
    QVERIFY(m_env->door().messages.isEmpty());
    QCOMPARE(estoque(), (QVariantList{99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0}));
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::errorChangesNothingAndReturnComesBack()
{
    ts::exec("CREATE EXCEPTION E_RECUSA 'validade recusada'");
    // Refuses the update of one product only, 000008, whose new stock would be 2.5. Other rows may
    // already have been updated when the exception comes, so finding 99 in all eight shows that
    // the whole run was rolled back.
    ts::exec("CREATE TRIGGER T_RECUSA FOR PRODUTOS BEFORE UPDATE AS BEGIN "
             "IF (NEW.CODIGO = '000008' AND NEW.ESTOQUE <> 0) THEN EXCEPTION E_RECUSA; END");
    TFormDatValid w;
    ts::showAndActivate(&w);
    ts::click(w.BitBtn1);
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(m_env->door().messages.size(), 1);
    QVERIFY2(m_env->door().messages.value(0).text.contains("validade recusada"),
             qPrintable(m_env->door().messages.value(0).text));
    QCOMPARE(estoque(), (QVariantList{99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0}));
    QVERIFY(w.isVisible());
    QVERIFY(w.BitBtn2->isEnabled());
    // This error message was not announced with expectMessage, so the recorded failures are
    // cleared before the closing check.
    m_env->door().failures.clear();
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::printerChoicePrintsAtOnce()
{
    QStringList impresso;
    // Stands in for the printer: it generates the pages from the layout, keeps their product lines
    // and returns true as a successful print would.
    molde::setImpressao([&](pf::report::Layout& l, QString*) {
        impresso = rt::linhasCom(l.generate(), {"00000"});
        return true;
    });
    TFormDatValid w;
    ts::showAndActivate(&w);
    // Up to 31/12/24 just 000003 and 000006 qualify; 000002 misses it by one day. Both are
    // written, as -4 and 0, but only 000003 has a balance to list.
    ts::typeInto(w.MaskEdit1, "31/12/24");
    ts::click(w.RadioGroup1->button(molde::SaidaImpressora));
    ts::click(w.BitBtn1);
    QVERIFY(m_env->door().modals.isEmpty());
    QCOMPARE(impresso, QStringList{"000003 | ARRUELA | UN | 01/01/24 | -4"});
    QCOMPARE(estoque(), (QVariantList{99.0, 99.0, -4.0, 99.0, 99.0, 0.0, 99.0, 99.0}));
    QVERIFY(w.BitBtn2->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::pdfPagesAndExports()
{
    QTemporaryDir dir;
    TFormDatValid w;
    QString filtro;
    const QString pdf = dir.filePath("validade.pdf");
    rt::salva(*m_env, w.BitBtn1, pdf, &filtro);
    // This layout offers PDF among its export formats, so the file is saved through the preview
    // itself.
    QCOMPARE(filtro, pf::report::exportFilter({ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}));
    const QString t = rt::textoPdf(pdf);
    QVERIFY2(t.contains("validade vencida") && t.contains("ARRUELA") && t.contains("01/03/26"), qPrintable(t));
    QCOMPARE(rt::paginasPng(pdf, "validade"), 1);
    TS_VERIFY_DOOR(*m_env);
}

void TstDatValid::writeIsOneGroupedPass()
{
    const QString out = rt::planos(*m_env, {SqlGravaEstoqueValidade()});
    // The plan must read the movements once in storage order and reach the products through their
    // code index. Summing separately for each product would multiply the reading of ESTFIC.
    QVERIFY2(out.contains("ESTFIC NATURAL") && out.contains("INDEX (IDX_PRODUTOS_CODIGO)") && !out.contains("ORDER IDX"),
             qPrintable(out));
}

QTEST_MAIN(TstDatValid)
#include "tst_datvalid.moc"
