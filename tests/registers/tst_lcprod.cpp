/*
 * Drives the product picker the way a user would and checks what it leaves behind: the code in the
 * global CodigoSelecionado and the state of the shared table Tabela->TabProd. Each test builds its
 * own Env and modules, inserts its products, and registers a handler for FormLcPro before
 * showModal starts the window. The handler types, clicks and copies what it sees into local
 * variables, which are compared once showModal has returned. CodigoSelecionado outlives a single
 * test, so several tests set it to XXXX first to prove that the picker overwrote it.
 */
#include "support/TestSupport.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "registers/UnitLcProd.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

// The product picker through its real window, opened modally as every caller does.
class TstLcProd : public QObject {
    Q_OBJECT
private slots:
    void opensWithFirstTenByName();
    void filter_data();
    void filter();
    void referenceChoiceAppliesFromNextChange();
    void enterInListHandsBackRowUnderCursor();
    void emptyRegisterHandsBackEmptyCode();

private:
    // An empty ref is bound as a null of string type. The helper stands outside the slots section,
    // so Qt Test does not run it as a test.
    static void produto(int id, const QString& codigo, const QString& nome, const QString& ref = QString())
    {
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, REFERENCIA) VALUES (?, ?, ?, ?)",
                 {id, codigo, nome, ref.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ref)});
    }
    static pf::DBGrid* grid(QDialog& d) { return ts::child<pf::DBGrid>(&d, "DBGrid1"); }
};

void TstLcProd::opensWithFirstTenByName()
{
    ts::Env env;
    env.createModules();
    // Twelve products whose name order differs from their code order.
    for (int i = 0; i < 12; ++i)
        produto(i + 1, QString("%1").arg(100 + i, 6, 10, QChar('0')), QString("ITEM %1").arg(QChar('L' - i)));
    // Codes run from 000100 to 000111 while names run from ITEM L down to ITEM A, so the first
    // name belongs to the last code. The table is opened here to show that the picker closes it
    // while visible and opens it again afterwards.
    Tabela->TabProd.open();
    // A failed QCOMPARE in the handler returns only from the lambda, so the test goes on; -1 then
    // tells a handler that stopped early from an empty list.
    int linhas = -1;
    QString primeiro;
    bool compartilhadaFechada = false;
    env.door().onModal("FormLcPro", [&](QDialog& d) {
        linhas = grid(d)->model()->rowCount();
        primeiro = grid(d)->cellText(0, 1);
        compartilhadaFechada = !Tabela->TabProd.isActive();
        QCOMPARE(grid(d)->model()->headerData(0, Qt::Horizontal).toString(), QString("Codigo"));
        QCOMPARE(grid(d)->model()->headerData(1, Qt::Horizontal).toString(), QString("Produto"));
        QCOMPARE(grid(d)->model()->headerData(2, Qt::Horizontal).toString(), QString("Referencia"));
        QVERIFY(ts::child<QRadioButton>(&d, "RadioGroup1Nome")->isChecked());
        d.close();   // the close box
    });
    CodigoSelecionado = "XXXX";
    TFormLcPro picker;
    QCOMPARE(picker.windowTitle(), QString("Localiza Produto pelo Nome"));
    pf::dialogs::showModal(picker);
    TS_VERIFY_DOOR(env);
    QCOMPARE(linhas, 10);
    QCOMPARE(primeiro, QString("ITEM A"));
    QVERIFY(compartilhadaFechada);
    // The close box hands back the row at the cursor too: ITEM A, first by name, has code 000111.
    QCOMPARE(CodigoSelecionado, QString("000111"));
    QVERIFY(Tabela->TabProd.isActive());
    QCOMPARE(Tabela->TabProd.recordCount(), 12);
    QCOMPARE(Tabela->TabProd.fieldByName("CODIGO").asString(), QString("000111"));
}

void TstLcProd::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("handedBack");
    // Thirty names contain PARAF but the list stops at 25; PARAFUSO 1 sorts first, hence 000001.
    QTest::newRow("at most 25") << "paraf" << 25 << "000001";
    QTest::newRow("nothing found") << "ZZZ" << 0 << "";
    QTest::newRow("quote") << "D'AGUA" << 1 << "000900";
    QTest::newRow("percent is a wildcard") << "COPO%AGUA" << 1 << "000900";
    QTest::newRow("underscore is a wildcard") << "D_AGUA" << 1 << "000900";
    QTest::newRow("anywhere in the name") << "AGU" << 1 << "000900";
    // The field turns copo into COPO, which occurs in COPO D'AGUA but not in copo minusculo, so
    // one row remains.
    QTest::newRow("case-sensitive match") << "copo" << 1 << "000900";
}

void TstLcProd::filter()
{
    QFETCH(QString, typed);
    QFETCH(int, rows);
    QFETCH(QString, handedBack);
    ts::Env env;
    env.createModules();
    for (int i = 1; i <= 30; ++i)
        produto(i, QString("%1").arg(i, 6, 10, QChar('0')), QString("PARAFUSO %1").arg(i));
    produto(900, "000900", "COPO D'AGUA");
    produto(901, "000901", "copo minusculo");
    int linhas = -1;
    bool todasContem = true;
    env.door().onModal("FormLcPro", [&](QDialog& d) {
        auto* edit = ts::child<QLineEdit>(&d, "Edit1");
        ts::typeInto(edit, typed);
        QCOMPARE(edit->text(), typed.toUpper());
        linhas = grid(d)->model()->rowCount();
        // Text with % or _ acts as a pattern and need not occur literally in the name, so those
        // cases skip this check.
        for (int r = 0; r < linhas; ++r)
            if (!typed.contains('%') && !typed.contains('_') && !grid(d)->cellText(r, 1).contains(typed.toUpper()))
                todasContem = false;
    });
    CodigoSelecionado = "XXXX";
    TFormLcPro picker;
    pf::dialogs::showModal(picker);
    TS_VERIFY_DOOR(env);
    QCOMPARE(linhas, rows);
    QVERIFY(todasContem);
    QCOMPARE(CodigoSelecionado, handedBack);
    // The shared dataset is open again: on the code, or on its first row when there is none.
    QVERIFY(Tabela->TabProd.isActive());
    if (!handedBack.isEmpty())
        QCOMPARE(Tabela->TabProd.fieldByName("CODIGO").asString(), handedBack);
    else
        QCOMPARE(Tabela->TabProd.recNo(), 1);
}

void TstLcProd::referenceChoiceAppliesFromNextChange()
{
    ts::Env env;
    env.createModules();
    produto(1, "000001", "PRODUTO UM", "AB-1");
    produto(2, "000002", "AB PRODUTO", "XY-2");
    QList<int> contagens;
    env.door().onModal("FormLcPro", [&](QDialog& d) {
        auto* edit = ts::child<QLineEdit>(&d, "Edit1");
        // By name, AB finds only AB PRODUTO (000002). Clicking the reference button leaves that
        // list as it is until the text changes.
        ts::typeInto(edit, "AB");
        contagens << grid(d)->model()->rowCount();
        ts::click(ts::child<QRadioButton>(&d, "RadioGroup1Referencia"));
        contagens << grid(d)->model()->rowCount() << (grid(d)->cellText(0, 0) == "000002" ? 1 : 0);
        // The false argument keeps the AB already typed, giving AB-, which now matches reference
        // AB-1 (000001). A lone hyphen would occur in both references.
        ts::typeInto(edit, "-", false);
        contagens << grid(d)->model()->rowCount() << (grid(d)->cellText(0, 0) == "000001" ? 1 : 0);
    });
    TFormLcPro picker;
    pf::dialogs::showModal(picker);
    TS_VERIFY_DOOR(env);
    QCOMPARE(contagens, (QList<int>{1, 1, 1, 1, 1}));
    QCOMPARE(CodigoSelecionado, QString("000001"));
}

void TstLcProd::enterInListHandsBackRowUnderCursor()
{
    ts::Env env;
    env.createModules();
    for (int i = 1; i <= 5; ++i)
        produto(i, QString("C%1").arg(i), QString("NOME %1").arg(i));
    bool fechou = false;
    env.door().onModal("FormLcPro", [&](QDialog& d) {
        auto* edit = ts::child<QLineEdit>(&d, "Edit1");
        edit->setFocus();
        // Enter in the field only moves the focus to the list. From the first row, two Down keys
        // reach the third, C3, and Enter there accepts the window.
        QTest::keyClick(edit, Qt::Key_Return);
        auto* g = grid(d);
        QVERIFY(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Return);
        fechou = !d.isVisible();
    });
    TFormLcPro picker;
    const int r = pf::dialogs::showModal(picker);
    TS_VERIFY_DOOR(env);
    QVERIFY(fechou);
    QCOMPARE(r, int(QDialog::Accepted));
    QCOMPARE(CodigoSelecionado, QString("C3"));
    QCOMPARE(Tabela->TabProd.fieldByName("CODIGO").asString(), QString("C3"));
}

void TstLcProd::emptyRegisterHandsBackEmptyCode()
{
    // An empty register: the list is empty and the empty code comes back.
    ts::Env env;
    env.createModules();
    env.door().onModal("FormLcPro", [](QDialog& d) { QCOMPARE(grid(d)->model()->rowCount(), 0); });
    CodigoSelecionado = "XXXX";
    TFormLcPro picker;
    pf::dialogs::showModal(picker);
    TS_VERIFY_DOOR(env);
    QCOMPARE(CodigoSelecionado, QString());
    QVERIFY(Tabela->TabProd.isActive());
    QVERIFY(Tabela->TabProd.isEmpty());
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstLcProd)
#include "tst_lcprod.moc"
