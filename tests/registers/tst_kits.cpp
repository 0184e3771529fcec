/*
 * Works the kit window from the keyboard, the buttons and the menu, and compares its grid, its
 * cost label and its printed pages with the tables KITMASTER and KITPROD. Each test fills the
 * tables with base() before abre() creates the modules and shows the window, so the first kit is
 * there when it opens. The window works on the datasets of the shared Tabela, which some tests
 * move or inspect directly. digita() types and then leaves a field, since leaving is what starts
 * lookups and conversions. Reports end in a modal preview, from which relatorio() copies the page
 * model.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "registers/UnitImpPratoQui.h"
#include "registers/UnitKit.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using pf::report::ExportFormat;
using pf::report::PageModel;

// The kit window: kits and their components on the shared datasets, the cost, the kit code
// rules, the picker, and the two kit reports.
class TstKits : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstKitWithItsComponents();
    void newKitAndComponents();
    void newKitCode_data();
    void newKitCode();
    void componentQuantity_data();
    void componentQuantity();
    void productNotFound();
    void headerChangeStoredOnMove();
    void deleteComponent();
    void deleteKitWithComponents();
    void failedDeleteKeepsKit();
    void failedSaveShowsMessage();
    void costFollowsProductCost();
    void picker();
    void technicalSheet();
    void technicalSheetPdf();
    void emptyKitSheet();
    void kitList();
    void enterAloneMakesAKit();
    void figuresBeyondTheirColumn_data();
    void figuresBeyondTheirColumn();
};

namespace {

// The same question is asked before deleting a component and before deleting a whole kit.
const QString Excluir = QStringLiteral("Deseja Excluir Este Registro ?");

// Handling one event can post another, so a single pass might leave work undone. Three passes let
// such chains finish before the test looks at the window.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void produto(int id, const QString& codigo, const QString& nome, double custo)
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CUSTO) VALUES (?, ?, ?, ?)", {id, codigo, nome, custo});
}

void componente(const QString& kit, const QString& prod, const QString& nome, double quant)
{
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, NOME, QUANT) VALUES (?, ?, ?, ?)", {kit, prod, nome, quant});
}

// Three kits: K1 "FERRAMENTAS" (2 x 000010, 0,5 x 000020), K2 "ACESSORIOS" (1 x 000030),
// K3 "BASICO" without components.
void base()
{
    // With these costs K1 comes to 2 x 1,50 + 0,5 x 4,00 = 5,00, K2 to 0,75 and K3 to 0,00, the
    // figures many tests below rely on.
    produto(1, "000010", "PARAFUSO", 1.5);
    produto(2, "000020", "BROCA DE ACO", 4);
    produto(3, "000030", "LIXA", 0.75);
    // K2 is inserted before K1, so opening on K1 proves order by code. VALOT is a value entered by
    // the user and deliberately differs from the computed cost, for example 12,5 against 5,00 for
    // K1.
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K2', 'ACESSORIOS', 3)");
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K1', 'FERRAMENTAS', 12.5)");
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K3', 'BASICO', 0)");
    componente("K1", "000010", "PARAFUSO", 2);
    componente("K2", "000030", "LIXA", 1);
    componente("K1", "000020", "BROCA DE ACO", 0.5);
}

// The modules come first because the form uses the shared Tabela, and the operator's name is set
// before the form exists.
std::unique_ptr<TFormKit> abre(ts::Env& env)
{
    env.createModules();
    Operador = QStringLiteral("TOLVARO");
    auto f = std::make_unique<TFormKit>();
    ts::showAndActivate(f.get());
    settle();
    return f;
}

int count(const QString& sql, const QVariantList& v = {})
{
    return ts::scalar(sql, v).toInt();
}

// The grid's rows, "CODPROD NOME QUANT".
QStringList grade(const TFormKit& f)
{
    // Reads the displayed text, not the stored values, so quantities carry a decimal comma, as in
    // "0,5".
    QStringList out;
    for (int r = 0; r < f.DBGrid1->gridModel()->rowCount(); ++r)
        out << f.DBGrid1->cellText(r, 0) + " " + f.DBGrid1->cellText(r, 1) + " " + f.DBGrid1->cellText(r, 2);
    return out;
}

// The third argument is the widget that receives the focus. Without that move the typed text would
// not get the treatment the window gives on leaving a field.
void digita(QLineEdit* e, const QString& t, QWidget* depois)
{
    ts::typeInto(e, t);
    ts::leaveTo(depois);
    settle();
}

// Types a component and presses "Confirma".
void novoComponente(TFormKit& f, const QString& codigo, const QString& quant)
{
    // Begins in the code field, as a user would. Leaving it for Edit4 looks up the product, and
    // that must happen before the quantity is confirmed.
    ts::leaveTo(f.Edit2);
    digita(f.Edit2, codigo, f.Edit4);
    digita(f.Edit4, quant, f.BitBtn4);
    ts::click(f.BitBtn4);
    settle();
}

// Runs a report from the menu and returns the previewed pages.
PageModel relatorio(ts::Env& env, QAction* item)
{
    // The handler is stored in the door and can outlive this call, so it shares ownership of the
    // model instead of holding a reference to a local. If no preview opens, the caller gets an
    // empty model and its first page check fails.
    auto model = std::make_shared<PageModel>();
    env.door().onModal("Preview", [model](QDialog& d) {
        *model = qobject_cast<pf::report::Preview*>(&d)->model();
        d.accept();
    });
    // Triggered only after the handler is in place, since the preview blocks until it is accepted.
    item->trigger();
    settle();
    return *model;
}

} // namespace

void TstKits::opensOnFirstKitWithItsComponents()
{
    ts::Env env;
    base();
    auto f = abre(env);
    QCOMPARE(f->windowTitle(), QString(".: Composição de Custo :."));
    QVERIFY(!f->Panel1->isVisible());
    QCOMPARE(f->DBText1->text(), QString("K1"));
    QCOMPARE(f->DBEdit2->text(), QString("FERRAMENTAS"));
    QCOMPARE(grade(*f), (QStringList{"000010 PARAFUSO 2", "000020 BROCA DE ACO 0,5"}));
    // The label pads the figure with blanks to 12 characters, so the spaces belong to the expected
    // text.
    QCOMPARE(f->LabelCusto->text(), QString("        5,00"));
    ts::click(f->SpeedButtonProximo);
    settle();
    QCOMPARE(f->DBText1->text(), QString("K2"));
    QCOMPARE(grade(*f), QStringList{"000030 LIXA 1"});
    QCOMPARE(f->LabelCusto->text(), QString("        0,75"));
    ts::click(f->SpeedButtonUltimo);
    settle();
    QCOMPARE(f->DBText1->text(), QString("K3"));
    // Moving to a kit without components must empty the grid and set the cost to zero, not keep
    // the figures of the previous kit.
    QCOMPARE(grade(*f), QStringList{});
    QCOMPARE(f->LabelCusto->text(), QString("        0,00"));
    ts::click(f->SpeedButtonPrimeiro);
    settle();
    QCOMPARE(f->DBText1->text(), QString("K1"));
    // Optional: saves a picture of the window to the path in KIT_GRAB and has no effect on the
    // checks.
    const QString png = qEnvironmentVariable("KIT_GRAB");
    if (!png.isEmpty())
        f->grab().save(png);
    f->reject();
    // Closing leaves the shared tables closed.
    QVERIFY(!Tabela->TabkitMaster.isActive() && !Tabela->TabKitProd.isActive() && !Tabela->TabProd.isActive());
    TS_VERIFY_DOOR(env);
}

void TstKits::newKitAndComponents()
{
    ts::Env env;
    base();
    auto f = abre(env);
    ts::click(f->BitBtn1);
    settle();
    QVERIFY(f->Panel1->isVisible());
    QVERIFY(f->Edit5->hasFocus());
    QCOMPARE(f->Edit7->text(), QString("0"));
    QCOMPARE(f->LabelCusto->text(), QString("        0,00"));
    // The blanks and the small letter are intended: the code is stored as K9, trimmed and in
    // capitals.
    digita(f->Edit5, " k9 ", f->Edit6);
    digita(f->Edit6, "kit novo", f->Edit7);
    // A decimal point typed into the kit's value becomes a comma. The component quantity follows
    // another rule, tested in componentQuantity.
    digita(f->Edit7, "12.5", f->BitBtn7);
    QCOMPARE(f->Edit7->text(), QString("12,5"));
    ts::click(f->BitBtn7);
    settle();
    QVERIFY(!f->Panel1->isVisible());
    QCOMPARE(f->DBText1->text(), QString("K9"));
    QVERIFY(f->DBEdit2->hasFocus());
    const auto m = ts::rows("SELECT ID, CODIGO, NOME, VALOT FROM KITMASTER WHERE CODIGO = 'K9'");
    QCOMPARE(m.size(), 1);
    QVERIFY(!m[0][0].isNull());
    QCOMPARE(m[0][2].toString(), QString("KIT NOVO"));
    QCOMPARE(m[0][3].toDouble(), 12.5);
    QCOMPARE(grade(*f), QStringList{});

    novoComponente(*f, "10", "2");
    novoComponente(*f, "20", "0,25");
    novoComponente(*f, "10", "1");   // the same product twice: two rows, both counted
    QCOMPARE(grade(*f), (QStringList{"000010 PARAFUSO 2", "000020 BROCA DE ACO 0,25", "000010 PARAFUSO 1"}));
    // 2 x 1,50 + 0,25 x 4,00 + 1 x 1,50 = 5,50. If the repeated product were merged or skipped,
    // the total would differ.
    QCOMPARE(f->LabelCusto->text(), QString("        5,50"));
    QCOMPARE(f->Edit2->text(), QString());
    QCOMPARE(f->Edit4->text(), QString());
    const auto c = ts::rows("SELECT ID, CODPROD, NOME, QUANT FROM KITPROD WHERE CODIGO = 'K9' ORDER BY ID");
    QCOMPARE(c.size(), 3);
    for (const auto& r : c)
        QVERIFY(!r[0].isNull());
    QCOMPARE(c[1][1].toString(), QString("000020"));
    QCOMPARE(c[1][2].toString(), QString("BROCA DE ACO"));
    QCOMPARE(c[1][3].toDouble(), 0.25);
    // The rows the window wrote carry their IDs: a later header edit finds the kit's row.
    digita(f->DBEdit2, "KIT NOVO 2", f->DBEdit6);
    // Moving to another kit is what posts the changed header.
    ts::click(f->SpeedButtonPrimeiro);
    settle();
    QCOMPARE(ts::scalar("SELECT NOME FROM KITMASTER WHERE CODIGO = 'K9'").toString(), QString("KIT NOVO 2"));
    TS_VERIFY_DOOR(env);
}

void TstKits::newKitCode_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("emUso");
    QTest::addColumn<bool>("criado");
    QTest::addColumn<QString>("mostrado");
    // Codes are cut to ten characters before the check for use. ABCDEFGHIJKL becomes ABCDEFGHIJ,
    // which is taken, while ABCDEFGHIXYZ becomes ABCDEFGHIX, which is free. The last column is the
    // kit on show afterwards.
    QTest::newRow("code in use") << "K2" << true << false << "K2";
    QTest::newRow("12 characters over a kit of their first 10") << "ABCDEFGHIJKL" << true << false << "ABCDEFGHIJ";
    QTest::newRow("12 characters stored as 10") << "ABCDEFGHIXYZ" << false << true << "ABCDEFGHIX";
    QTest::newRow("empty: nothing happens") << "   " << false << false << "ABCDEFGHIJ";
}

void TstKits::newKitCode()
{
    QFETCH(QString, codigo);
    QFETCH(bool, emUso);
    QFETCH(bool, criado);
    QFETCH(QString, mostrado);
    ts::Env env;
    base();
    // This code sorts before K1, so the window opens on it. That is why the empty row expects
    // ABCDEFGHIJ to stay on show.
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('ABCDEFGHIJ', 'DEZ', 1)");
    auto f = abre(env);
    const int antes = count("SELECT COUNT(*) FROM KITMASTER");
    ts::click(f->BitBtn1);
    digita(f->Edit5, codigo, f->Edit6);
    digita(f->Edit6, "OUTRO", f->BitBtn7);
    if (emUso)
        env.door().expectMessage("  Codigo ja em Uso....  ");
    ts::click(f->BitBtn7);
    settle();
    QCOMPARE(count("SELECT COUNT(*) FROM KITMASTER"), antes + (criado ? 1 : 0));
    // The panel stays open only when the code was empty. A code in use closes it as well and shows
    // the kit that already has the code.
    QCOMPARE(f->Panel1->isVisible(), !emUso && !criado);
    QCOMPARE(f->DBText1->text(), mostrado);
    // No two kits share a stored code.
    QCOMPARE(count("SELECT COUNT(*) FROM (SELECT CODIGO FROM KITMASTER GROUP BY CODIGO HAVING COUNT(*) > 1)"), 0);
    TS_VERIFY_DOOR(env);
}

void TstKits::componentQuantity_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("quant");
    QTest::addColumn<bool>("gravado");
    QTest::newRow("2,5 reads") << "30" << "2,5" << true;
    // Reading the point as a comma here would silently store 2,5, so the input is refused instead.
    QTest::newRow("2.5 does not read: a point stays a point") << "30" << "2.5" << false;
    QTest::newRow("empty quantity") << "30" << "" << false;
    QTest::newRow("empty code") << "" << "2" << false;
}

void TstKits::componentQuantity()
{
    QFETCH(QString, codigo);
    QFETCH(QString, quant);
    QFETCH(bool, gravado);
    ts::Env env;
    base();
    auto f = abre(env);
    // K3 starts without components, so the count afterwards is exactly what this test stored.
    ts::click(f->SpeedButtonUltimo);   // K3, no components
    settle();
    novoComponente(*f, codigo, quant);
    // The quantity is cleared in all four cases, whether or not a row was written.
    QCOMPARE(f->Edit4->text(), QString());
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K3'"), gravado ? 1 : 0);
    if (gravado) {
        QCOMPARE(ts::scalar("SELECT QUANT FROM KITPROD WHERE CODIGO = 'K3'").toDouble(), 2.5);
        // 2,5 x 0,75 = 1,875, shown rounded to 1,88.
        QCOMPARE(f->LabelCusto->text(), QString("        1,88"));
    }
    TS_VERIFY_DOOR(env);
}

void TstKits::productNotFound()
{
    ts::Env env;
    base();
    auto f = abre(env);
    // The blanks around the text are part of the message and have to match.
    env.door().expectMessage("         Produto não localizado          ");
    ts::leaveTo(f->Edit2);
    digita(f->Edit2, "777", f->Edit4);
    settle();
    // The focus had gone on to Edit4; the window takes it back and clears the code, so no quantity
    // can be entered for an unknown product.
    QVERIFY(f->Edit2->hasFocus());
    QCOMPARE(f->Edit2->text(), QString());
    // A found code is normalised and shows the product's name.
    digita(f->Edit2, "20", f->Edit4);
    QCOMPARE(f->Edit2->text(), QString("000020"));
    QCOMPARE(f->Edit3->text(), QString("BROCA DE ACO"));
    TS_VERIFY_DOOR(env);
}

// Leaving a header field does not write it: the table still holds the old name after both edits.
// Moving to the next kit stores them, and closing the window drops them.
void TstKits::headerChangeStoredOnMove()
{
    ts::Env env;
    base();
    auto f = abre(env);
    digita(f->DBEdit2, "ferramentas gerais", f->DBEdit6);
    digita(f->DBEdit6, "15,75", f->Edit2);
    QCOMPARE(ts::scalar("SELECT NOME FROM KITMASTER WHERE CODIGO = 'K1'").toString(), QString("FERRAMENTAS"));
    ts::click(f->SpeedButtonProximo);
    settle();
    const auto r = ts::rows("SELECT NOME, VALOT FROM KITMASTER WHERE CODIGO = 'K1'");
    QCOMPARE(r[0][0].toString(), QString("FERRAMENTAS GERAIS"));
    QCOMPARE(r[0][1].toDouble(), 15.75);
    // A change not yet stored is lost when the window closes.
    digita(f->DBEdit2, "PERDIDO", f->DBEdit6);
    // K2 has been on show since the move above, so PERDIDO was typed over its name and ACESSORIOS
    // must survive.
    f->reject();
    QCOMPARE(ts::scalar("SELECT NOME FROM KITMASTER WHERE CODIGO = 'K2'").toString(), QString("ACESSORIOS"));
    TS_VERIFY_DOOR(env);
}

void TstKits::deleteComponent()
{
    ts::Env env;
    base();
    auto f = abre(env);
    // Moves the shared dataset directly, which puts the grid's cursor on 000020, the second
    // component of K1. The button deletes the row under that cursor.
    Tabela->TabKitProd.last();
    env.door().expectMessage(Excluir, QMessageBox::No);
    ts::click(f->BitBtn5);
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K1'"), 2);
    QCOMPARE(env.door().messages.last().defaultButton, QMessageBox::No);
    QCOMPARE(env.door().messages.last().caption, QString("Excluir"));
    env.door().expectMessage(Excluir, QMessageBox::Yes);
    ts::click(f->BitBtn5);
    settle();
    QCOMPARE(ts::rows("SELECT CODPROD FROM KITPROD WHERE CODIGO = 'K1'").size(), 1);
    QCOMPARE(ts::scalar("SELECT CODPROD FROM KITPROD WHERE CODIGO = 'K1'").toString(), QString("000010"));
    QCOMPARE(grade(*f), QStringList{"000010 PARAFUSO 2"});
    // The 2,00 of the drill is gone and 2 x 1,50 remains.
    QCOMPARE(f->LabelCusto->text(), QString("        3,00"));
    // All deleted: the kit costs 0,00.
    env.door().expectMessage(Excluir, QMessageBox::Yes);
    ts::click(f->BitBtn5);
    QCOMPARE(f->LabelCusto->text(), QString("        0,00"));
    TS_VERIFY_DOOR(env);
}

void TstKits::deleteKitWithComponents()
{
    ts::Env env;
    base();
    auto f = abre(env);
    env.door().expectMessage(Excluir, QMessageBox::Yes);
    ts::click(f->BitBtn2);
    settle();
    QCOMPARE(count("SELECT COUNT(*) FROM KITMASTER WHERE CODIGO = 'K1'"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K1'"), 0);
    // Deleting K1 must not reach the components of another kit.
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K2'"), 1);
    // The kit that follows is on show.
    QCOMPARE(f->DBText1->text(), QString("K2"));
    QCOMPARE(grade(*f), QStringList{"000030 LIXA 1"});
    // After the last kit, the one before it.
    ts::click(f->SpeedButtonUltimo);
    env.door().expectMessage(Excluir, QMessageBox::Yes);
    // Only K2 and K3 are left and K3 is on show. With nothing after it, the window has to step
    // back to K2.
    ts::click(f->BitBtn2);
    settle();
    QCOMPARE(f->DBText1->text(), QString("K2"));
    QCOMPARE(f->LabelCusto->text(), QString("        0,75"));
    TS_VERIFY_DOOR(env);
}

void TstKits::failedDeleteKeepsKit()
{
    ts::Env env;
    base();
    ts::exec("CREATE EXCEPTION E_TESTE 'componente preso pelo teste'");
    // The trigger refuses 000020 alone, so the deletion of 000010 could succeed first. Finding
    // both rows afterwards shows that the whole deletion was rolled back, not just its failing
    // part.
    ts::exec("CREATE TRIGGER KITPROD_PRESO FOR KITPROD ACTIVE BEFORE DELETE POSITION 0 AS BEGIN "
             "IF (OLD.CODPROD = '000020') THEN EXCEPTION E_TESTE; END");
    auto f = abre(env);
    env.door().expectMessage(Excluir, QMessageBox::Yes);
    ts::click(f->BitBtn2);
    settle();
    // The question and then the error from the database.
    QCOMPARE(env.door().messages.size(), 2);
    QVERIFY2(env.door().messages.last().text.contains("componente preso pelo teste"),
             qPrintable(env.door().messages.last().text));
    // Kit and components stay together.
    QCOMPARE(count("SELECT COUNT(*) FROM KITMASTER WHERE CODIGO = 'K1'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K1'"), 2);
    QCOMPARE(f->DBText1->text(), QString("K1"));
    QCOMPARE(grade(*f).size(), 2);
    // The error is matched by part of its text and was not announced with expectMessage, so what
    // the door noted about it is cleared. The next line makes sure that the queued Yes was really
    // used.
    env.door().failures.clear();
    QVERIFY(env.door().pending().isEmpty());
}

void TstKits::failedSaveShowsMessage()
{
    ts::Env env;
    base();
    ts::exec("CREATE EXCEPTION E_TESTE 'gravacao recusada pelo teste'");
    // Refuses any new component. It is created after base(), whose own inserts would fail
    // otherwise.
    ts::exec("CREATE TRIGGER KITPROD_RECUSA FOR KITPROD ACTIVE BEFORE INSERT POSITION 1 AS BEGIN "
             "EXCEPTION E_TESTE; END");
    auto f = abre(env);
    ts::leaveTo(f->Edit2);
    digita(f->Edit2, "30", f->Edit4);
    digita(f->Edit4, "3", f->BitBtn4);
    ts::click(f->BitBtn4);
    settle();
    QCOMPARE(env.door().messages.size(), 1);
    QVERIFY2(env.door().messages[0].text.contains("gravacao recusada pelo teste"),
             qPrintable(env.door().messages[0].text));
    // The three components from base() and no fourth. The typed code and quantity stay in their
    // fields, and the grid and the cost keep the figures of K1.
    QCOMPARE(count("SELECT COUNT(*) FROM KITPROD"), 3);
    QCOMPARE(f->Edit2->text(), QString("000030"));
    QCOMPARE(f->Edit4->text(), QString("3"));
    QCOMPARE(grade(*f).size(), 2);
    QCOMPARE(f->LabelCusto->text(), QString("        5,00"));
    env.door().failures.clear();
}

// The deleted product adds nothing and the other gives 0,5 x 10 = 5,00. The prices come from
// PRODUTOS when the window opens, not from the component rows. The total happens to equal the one
// in base(), but either change alone would give 8,00 or 2,00.
void TstKits::costFollowsProductCost()
{
    ts::Env env;
    base();
    ts::exec("UPDATE PRODUTOS SET CUSTO = 10 WHERE CODIGO = '000020'");
    ts::exec("DELETE FROM PRODUTOS WHERE CODIGO = '000010'");   // a component without its product costs 0
    auto f = abre(env);
    QCOMPARE(f->LabelCusto->text(), QString("        5,00"));
    TS_VERIFY_DOOR(env);
}

void TstKits::picker()
{
    ts::Env env;
    base();
    auto f = abre(env);
    // Registered before the menu item is triggered, because the picker is modal. It lists the kits
    // by code, so row 1 is K2 and one press of Down reaches it.
    env.door().onModal("FormVerKits", [](QDialog& d) {
        auto& p = static_cast<TFormVerKits&>(d);
        QCOMPARE(d.windowTitle(), QString(".: Ver Kits / Composições:."));
        QCOMPARE(p.DBGrid1->gridModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Valor"));
        QCOMPARE(p.DBGrid1->cellText(1, 1), QString("ACESSORIOS"));
        p.DBGrid1->setFocus();
        QTest::keyClick(p.DBGrid1, Qt::Key_Down);
        QVERIFY(d.isVisible());   // the arrows move the cursor
        QTest::keyClick(p.DBGrid1, Qt::Key_A);   // any key typed closes it
        QVERIFY(!d.isVisible());
    });
    f->AVisualizarArquivos1->trigger();
    settle();
    // The picker moved the shared kit cursor, so the kit window shows K2 with its components and
    // its cost.
    QCOMPARE(f->DBText1->text(), QString("K2"));
    QCOMPARE(grade(*f), QStringList{"000030 LIXA 1"});
    QCOMPARE(f->LabelCusto->text(), QString("        0,75"));
    TS_VERIFY_DOOR(env);
}

void TstKits::technicalSheet()
{
    ts::Env env;
    base();
    ts::exec("UPDATE EMPRESA SET CNPJ = '12.345.678/0001-90'");
    auto f = abre(env);
    const PageModel m = relatorio(env, f->BImprimirComposicao1);
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.formats, (QList<ExportFormat>{ExportFormat::Text, ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Rtf}));
    QCOMPARE(m.zoom, pf::report::PreviewZoom::Percent100);
    // US Letter in millimetres; the list of kits below is printed on A4.
    QCOMPARE(m.pageSizeMm, QSizeF(215.9, 279.4));
    const QStringList l = m.lines(0);
    QCOMPARE(l.first(), QString("FICHA TÉCNICA"));
    QVERIFY2(l.contains("EMPRESA | EMPRESA NOVA | DATA | 15/06/26 10:30:15"), qPrintable(l.join('\n')));
    QVERIFY2(l.contains("CNPJ | 12.345.678/0001-90"), qPrintable(l.join('\n')));
    QVERIFY2(l.contains("Produto | K1 / FERRAMENTAS"), qPrintable(l.join('\n')));
    // Quantities are printed with eight decimals and money with two. The two totals have different
    // sources: 5,00 is the sum of the component lines, 12,50 is the VALOT of K1.
    const QStringList esperadas{
        "CODIGO | PRODUTO | QUANT. | CUSTO | TOTAL",
        "000010 | PARAFUSO |    2,00000000 |         1,50 |         3,00",
        "000020 | BROCA DE ACO |    0,50000000 |         4,00 |         2,00",
        "TOTAL GERAL | 5,00",
        "Custo da Composição |         5,00",
        "Custo Total |        12,50",
    };
    const int i = int(l.indexOf(esperadas.first()));
    QVERIFY2(i >= 0, qPrintable(l.join('\n')));
    // Compares everything from the column headings to the end of the page, so an extra line after
    // the totals would fail too.
    QCOMPARE(l.mid(i), esperadas);
    // The composition's cost is the window's cost label.
    QCOMPARE(f->LabelCusto->text(), QString("        5,00"));
    // The sheet opened the firm's row only while it lived.
    QVERIFY(!Tabela->TabEmpresa.isActive());
    TS_VERIFY_DOOR(env);
}

void TstKits::technicalSheetPdf()
{
    // Without the tool the test fails with a clear text and is not skipped.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext is needed");
    ts::Env env;
    base();
    // The sheet reads the kit that abre() left on show in Tabela, which is K1.
    auto f = abre(env);
    // Two generations of one layout give the same total: the total starts from zero each time.
    TFormImpPratoQui sheet(*Tabela);
    // Created without the window, the sheet gets its heading and its total cost from the test.
    sheet.QRLabelProduto->setText("K1 / FERRAMENTAS");
    sheet.QRCustoTotal->setValue(12.5);
    const PageModel um = sheet.QuickRep1.generate();
    const PageModel dois = sheet.QuickRep1.generate();
    QCOMPARE(um.allLines(), dois.allLines());
    QVERIFY(dois.allLines().contains("TOTAL GERAL | 5,00"));
    QTemporaryDir dir;
    // By default the PDF goes into a temporary folder that is removed with dir; setting KIT_PDF
    // keeps it at another path.
    const QString pdf = qEnvironmentVariable("KIT_PDF", dir.filePath("ficha.pdf"));
    QString erro;
    QVERIFY2(pf::report::exportPdf(dois, pdf, &erro), qPrintable(erro));
    QProcess p;
    // The final "-" sends the text to standard output, where the test reads it, and -layout keeps
    // the columns in place.
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"FICHA TÉCNICA", "0,50000000", "2,00000000", "Custo da Composição", "12,50", "TOTAL GERAL"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), qPrintable(texto));
}

// A kit without components still gets its heading, the column titles and a total of 0,00.
void TstKits::emptyKitSheet()
{
    ts::Env env;
    base();
    auto f = abre(env);
    ts::click(f->SpeedButtonUltimo);
    settle();
    const PageModel m = relatorio(env, f->BImprimirComposicao1);
    const QStringList l = m.lines(0);
    QVERIFY(l.contains("CODIGO | PRODUTO | QUANT. | CUSTO | TOTAL"));
    QVERIFY(l.contains("TOTAL GERAL | 0,00"));
    QVERIFY(l.contains("Produto | K3 / BASICO"));
    TS_VERIFY_DOOR(env);
}

void TstKits::kitList()
{
    ts::Env env;
    base();
    auto f = abre(env);
    const PageModel m = relatorio(env, f->ARelatoriosdosKits1);
    QCOMPARE(m.formats, (QList<ExportFormat>{ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Text}));
    QCOMPARE(m.zoom, pf::report::PreviewZoom::PageWidth);
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    const QStringList l = m.allLines();
    QCOMPARE(l.first(), QString("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS"));
    const int i = int(l.indexOf("CODIGO | DESCRIÇÃO | VALOR"));
    QVERIFY2(i >= 0, qPrintable(l.join('\n')));
    // Every kit in name order, each followed by its own components.
    QCOMPARE(l.mid(i + 1), (QStringList{
        "K2 | ACESSORIOS | 3", "Codigo | Produto | Quantidade", "000030 | LIXA | 1",
        "K3 | BASICO | 0", "Codigo | Produto | Quantidade",
        "K1 | FERRAMENTAS | 12,5", "Codigo | Produto | Quantidade", "000010 | PARAFUSO | 2",
        "000020 | BROCA DE ACO | 0,5"}));
    // The last kit printed is on show; the kits go by name from now on.
    QCOMPARE(f->DBText1->text(), QString("K1"));
    QCOMPARE(f->LabelCusto->text(), QString("        5,00"));
    // Before the report the first kit was K1, by code. It is K2 now, because the report left the
    // shared dataset sorted by name.
    ts::click(f->SpeedButtonPrimeiro);
    settle();
    QCOMPARE(f->DBText1->text(), QString("K2"));
    TS_VERIFY_DOOR(env);
}

// "Novo Kit", its panel and a component, by Enter alone on fields and buttons.
void TstKits::enterAloneMakesAKit()
{
    ts::Env env;
    base();
    auto f = abre(env);
    f->BitBtn1->setFocus();
    // Each pair names the widget that should have the focus and the text to type before Enter. An
    // empty text means Enter alone, as on a button, so the list also fixes the order in which the
    // focus travels.
    ts::typeAndEnter({{f->BitBtn1, QString()}, {f->Edit5, "K9"}, {f->Edit6, "KIT NOVO"}, {f->Edit7, "7,5"},
                      {f->BitBtn7, QString()}});
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::rows("SELECT NOME, VALOT FROM KITMASTER WHERE CODIGO = 'K9'"),
             (QVector<QVector<QVariant>>{{"KIT NOVO", 7.5}}));
    QVERIFY(!f->Panel1->isVisible());
    // The second half starts from its own button and adds to K9, which is still on show after the
    // panel closed.
    f->BitBtn3->setFocus();
    ts::typeAndEnter({{f->BitBtn3, QString()}, {f->Edit2, "10"}, {f->Edit4, "2"}, {f->BitBtn4, QString()}});
    TS_VERIFY_DOOR(env);
    const auto c = ts::rows("SELECT CODPROD, NOME, QUANT FROM KITPROD WHERE CODIGO = 'K9'");
    QCOMPARE(c.size(), 1);
    QCOMPARE(c[0][0].toString(), QString("000010"));
    QCOMPARE(c[0][1].toString(), QString("PARAFUSO"));
    QCOMPARE(c[0][2].toDouble(), 2.0);
    QCOMPARE(grade(*f), QStringList{"000010 PARAFUSO 2"});
}

void TstKits::figuresBeyondTheirColumn_data()
{
    QTest::addColumn<bool>("valor");          // the new kit's value, else a component's quantity
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("recusado");    // the figure the message names; empty: stored
    QTest::newRow("quantity 1e308") << false << "1E308" << "1e+308";
    // With three decimals 1E16 needs 1e19 as a scaled integer, past the 64-bit limit of about
    // 9.22e18. 3000000000 needs 3e12 and fits, although it is too large for a 32-bit integer.
    QTest::newRow("quantity 1e16") << false << "1E16" << "1e+16";
    QTest::newRow("quantity 3000000000 fits") << false << "3000000000" << "";
    QTest::newRow("value 1e308") << true << "1E308" << "1e+308";
    // A double holds 1E39 easily, but a FLOAT ends near 3.4e38. The check has to go by the column
    // and not by the type used in memory.
    QTest::newRow("value 1e39, beyond a FLOAT") << true << "1E39" << "1e+39";
    QTest::newRow("value 3000000000 fits") << true << "3000000000" << "";
}

// A figure its column cannot hold (NUMERIC(15,3) quantity, FLOAT value): the message names the
// field, nothing is written, the typed figure stays; no infinite value is stored.
void TstKits::figuresBeyondTheirColumn()
{
    QFETCH(bool, valor);
    QFETCH(QString, digitado);
    QFETCH(QString, recusado);
    ts::Env env;
    base();
    auto f = abre(env);
    // A message is queued only for refused figures. It shows the number as the program formats it,
    // so 1E39 typed becomes 1e+39 in the text.
    if (!recusado.isEmpty())
        env.door().expectMessage("O valor " + recusado + " do campo " + (valor ? "VALOT" : "QUANT") +
                                 " nao pode ser gravado: a coluna nao o comporta");
    // Remembers the field under test, whose text is compared at the end.
    QLineEdit* campo = valor ? f->Edit7 : f->Edit4;
    if (valor) {
        ts::click(f->BitBtn1);
        settle();
        digita(f->Edit5, "K9", f->Edit6);
        digita(f->Edit6, "GRANDE", f->Edit7);
        digita(f->Edit7, digitado, f->BitBtn7);
        ts::click(f->BitBtn7);
    } else {
        ts::click(f->SpeedButtonUltimo);   // K3, no components
        settle();
        ts::leaveTo(f->Edit2);
        digita(f->Edit2, "30", f->Edit4);
        digita(f->Edit4, digitado, f->BitBtn4);
        ts::click(f->BitBtn4);
    }
    settle();
    TS_VERIFY_DOOR(env);
    const QString conta = valor ? "SELECT COUNT(*) FROM KITMASTER WHERE CODIGO = 'K9'"
                                : "SELECT COUNT(*) FROM KITPROD WHERE CODIGO = 'K3'";
    QCOMPARE(count(conta), recusado.isEmpty() ? 1 : 0);
    if (recusado.isEmpty()) {
        // 3000000000 is a multiple of 256, the step between FLOAT values of that size, so it comes
        // back without rounding.
        QCOMPARE(ts::scalar(valor ? "SELECT VALOT FROM KITMASTER WHERE CODIGO = 'K9'"
                                  : "SELECT QUANT FROM KITPROD WHERE CODIGO = 'K3'").toDouble(), 3e9);
    } else {
        QCOMPARE(campo->text(), digitado);
        // A refused kit leaves its panel open for correction; in the component case the panel was
        // never opened.
        QCOMPARE(f->Panel1->isVisible(), valor);
    }
    QCOMPARE(count("SELECT COUNT(*) FROM KITMASTER WHERE VALOT > 1E38 OR VALOT < -1E38"), 0);
    // base() makes three kits, and only an accepted new kit adds a fourth.
    QCOMPARE(count("SELECT COUNT(*) FROM KITMASTER"), recusado.isEmpty() && valor ? 4 : 3);
}

QTEST_MAIN(TstKits)
#include "tst_kits.moc"
