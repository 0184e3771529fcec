/*
 * Triggers menu actions of the main window and checks both which dialog opens and the title it
 * shows. A row holds the action's object name, the dialog's class name and the exact title. The
 * test logs in through a handler on the login dialog, creates the window, and registers a second
 * handler that copies the title while the dialog is open, so that it can be compared after the
 * trigger returns.
 */
#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/UnSenha.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The main window's menu opens the summaries, listings and the export.
class TstMenuRelatorios : public QObject {
    Q_OBJECT
private slots:
    void itemOpensItsWindow_data();
    void itemOpensItsWindow();
};

void TstMenuRelatorios::itemOpensItsWindow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("titulo");
    // Titles are compared character for character, so the accents, the ".:" decoration and the
    // spelling here have to change together with the window's own title.
    QTest::newRow("export") << "ItemTFormExpExcel" << "FormExpExcel" << "Exporta para Excel";
    QTest::newRow("supplier") << "ItemTFormEstFor" << "FormEstFor" << ".: Relatório de Entrada/Saida Fornecedor :.";
    QTest::newRow("cost centre") << "ItemTFormBalCen" << "FormBalCen" << "Relatorio por Centro de Custo (Saida)";
    QTest::newRow("client") << "ItemTFormBalCli" << "FormBalCli" << "Balancete por Cliente (Saida)";
    QTest::newRow("entries") << "ItemTFormEntrada" << "FormEntrada" << "Listagem de Entrada no estoque";
    QTest::newRow("exits") << "ItemTFormRelSai" << "FormRelSai" << "Relatorio de Saida";
    QTest::newRow("sale prices") << "ItemTFormVenda" << "FormVenda" << "Tabela de Venda";
    QTest::newRow("products") << "ItemTFormListGeral" << "FormListGeral" << "Listagem Geral dos Produtos";
    QTest::newRow("suppliers") << "ItemTFormRelFor" << "FormRelFor" << "Relacao de Fornecedor";
    QTest::newRow("clients") << "ItemTFormRelCli" << "FormRelCli" << "Relação de Clientes";
}

void TstMenuRelatorios::itemOpensItsWindow()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    QFETCH(QString, titulo);
    ts::Env env;
    env.createModules();
    env.door().onModal("TFormProtecao", [](QDialog& d) {
        auto& w = static_cast<TFormProtecao&>(d);
        ts::typeInto(w.EditNome, "TOLVARO");
        ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
        ts::click(w.BitBtn4);
    });
    TForm1 f;
    QVERIFY(f.FormCreate());
    QString visto;
    env.door().onModal(janela, [&visto](QDialog& d) { visto = d.windowTitle(); });
    QAction* a = f.findChild<QAction*>(item);
    QVERIFY2(a, qPrintable(item));
    a->trigger();
    // Comparing the last recorded dialog, not searching the list, also fails if the item opens
    // another dialog after the expected one.
    QCOMPARE(env.door().modals.last(), janela);
    QCOMPARE(visto, titulo);
    TS_VERIFY_DOOR(env);
}

QTEST_MAIN(TstMenuRelatorios)
#include "tst_menurelatorios.moc"
