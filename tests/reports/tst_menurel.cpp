/*
 * Checks that each listed control of the main window opens its report dialog. A row gives the
 * object name of a control and the class name of the dialog expected from it. The test answers the
 * login dialog through a handler, creates the main window, triggers the control and looks at what
 * a second handler recorded. Each handler is registered before the step that opens its dialog,
 * because it has to be in place when the dialog runs.
 */
#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/UnSenha.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The stock reports open from the main window's menu items and tool button.
class TstMenuRel : public QObject {
    Q_OBJECT
private slots:
    void opensReportWindow_data();
    void opensReportWindow();
};

void TstMenuRel::opensReportWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("janela");
    QTest::newRow("stock card item") << "ItemTFormFicMov2" << "FormFicMov2";
    QTest::newRow("stock card button") << "SpeedButton6" << "FormFicMov2";
    QTest::newRow("monthly balance") << "ItemTFormBalMen" << "FormBalMen";
    QTest::newRow("inventory") << "ItemTFormInve" << "FormInve";
    QTest::newRow("minimum stock") << "ItemTFormEstMin" << "FormEstMin";
    QTest::newRow("count sheet") << "ItemTFormContar" << "FormContar";
    QTest::newRow("validity") << "ItemTFormDatValid" << "FormDatValid";
}

void TstMenuRel::opensReportWindow()
{
    QFETCH(QString, control);
    QFETCH(QString, janela);
    ts::Env env;
    env.createModules();
    env.door().onModal("TFormProtecao", [](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    auto f = std::make_unique<TForm1>();
    QVERIFY(f->FormCreate());
    bool aberta = false;
    env.door().onModal(janela, [&aberta](QDialog& d) { aberta = d.isVisible(); });
    // Tool buttons are looked up before actions, so one row format serves both kinds of control. A
    // name that matches neither fails the row instead of passing without a click.
    if (auto* b = f->findChild<QToolButton*>(control))
        ts::click(b);
    else if (auto* a = f->findChild<QAction*>(control))
        a->trigger();
    else
        QFAIL(qPrintable("no control " + control));
    QVERIFY(aberta);
    QVERIFY(env.door().modals.contains(janela));
    TS_VERIFY_DOOR(env);
}

QTEST_MAIN(TstMenuRel)
#include "tst_menurel.moc"
