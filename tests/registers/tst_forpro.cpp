/*
 * Checks the window over FORNEPROD by comparing its grid with the table before and after a delete.
 * Rows are written with link() and read back with ids(), both through SQL, so the window's own
 * dataset is never the only witness. The links must exist before abre() shows the window, and the
 * answers to its questions are queued with the door before the button is clicked.
 */
#include "CadastroTeste.h"
#include "registers/Unitforpro.h"

#include <QHeaderView>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The window that lists and deletes the supplier links of products.
class TstForpro : public QObject {
    Q_OBJECT
private slots:
    void listsLinksByProductThenSupplier();
    void excluirAsksAndDeletesTheLinkUnderTheCursor_data();
    void excluirAsksAndDeletesTheLinkUnderTheCursor();
    void failedDeleteShowsMessageAndKeepsLink();
};

namespace {

// The caller chooses the ID, so tests can name the rows that should remain. The date is the same
// for all links and appears in the grid as 01/06/26.
void link(int id, int forne, const QString& prod, const QString& nome)
{
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME, DATA) VALUES (?, ?, ?, ?, ?)",
             {id, forne, prod, nome, QDate(2026, 6, 1)});
}

std::unique_ptr<TFormforpro> abre()
{
    auto w = std::make_unique<TFormforpro>();
    ts::showAndActivate(w.get());
    return w;
}

// Sorted by ID, so the result compares directly with a literal list whatever order the window
// uses.
QList<int> ids()
{
    QList<int> r;
    for (const auto& row : ts::rows("SELECT ID FROM FORNEPROD ORDER BY ID"))
        r << row[0].toInt();
    return r;
}

} // namespace

// The IDs run against the expected order. Product 000001 comes first with suppliers 3 and 9, then
// product 000002, which gives the IDs 3, 2, 1.
void TstForpro::listsLinksByProductThenSupplier()
{
    ts::Env env;
    env.createModules();
    link(1, 5, "000002", "CINCO");
    link(2, 9, "000001", "NOVE");
    link(3, 3, "000001", "TRES");
    auto w = abre();
    QCOMPARE(w->windowTitle(), QString("Formforpro"));
    QCOMPARE(w->BitBtn1->text(), QString("&Excluir"));
    QCOMPARE(w->BitBtn2->text(), QString("&Retornar"));
    auto* m = w->DBGrid1->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(titles, (QStringList{"ID", "FORNE", "PROD", "NOME", "DATA"}));
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(w->DBGrid1->cellText(0, 0), QString("3"));
    QCOMPARE(w->DBGrid1->cellText(1, 0), QString("2"));
    QCOMPARE(w->DBGrid1->cellText(2, 0), QString("1"));
    QCOMPARE(w->DBGrid1->cellText(0, 3), QString("TRES"));
    QCOMPARE(w->DBGrid1->cellText(0, 4), QString("01/06/26"));
    // Returning must close the dataset too, not just hide the window.
    ts::click(w->BitBtn2);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->TabForProd.isActive());
    TS_VERIFY_DOOR(env);
}

void TstForpro::excluirAsksAndDeletesTheLinkUnderTheCursor_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("yes") << true << QList<int>{1, 3};
    QTest::newRow("no") << false << QList<int>{1, 2, 3};
}

void TstForpro::excluirAsksAndDeletesTheLinkUnderTheCursor()
{
    QFETCH(bool, yes);
    QFETCH(QList<int>, left);
    ts::Env env;
    env.createModules();
    link(1, 5, "000002", "CINCO");
    link(2, 9, "000001", "NOVE");
    link(3, 3, "000001", "TRES");
    auto w = abre();
    // Rows count from 0 and are listed as 3, 2, 1. The middle one is chosen so that deleting the
    // first or last row by mistake would leave other IDs.
    regtest::clicaLinha(w->DBGrid1, 1);   // link 2
    env.door().expectMessage("Deseja Excluir Este Registro ?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().caption, QString("Excluir"));
    QCOMPARE(env.door().messages.last().defaultButton, QMessageBox::No);
    QCOMPARE(ids(), left);
    // The grid has to agree with the table without being reopened.
    QCOMPARE(w->DBGrid1->model()->rowCount(), left.size());
}

void TstForpro::failedDeleteShowsMessageAndKeepsLink()
{
    ts::Env env;
    env.createModules();
    link(1, 5, "000002", "CINCO");
    // Comes after link(), which would otherwise be refused as well.
    const QString erro = regtest::rejeitaGravacoes("FORNEPROD");
    auto w = abre();
    // The question is answered first and the refusal by the database follows, so both are queued
    // in this order.
    env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
    env.door().expectMessage(erro);
    ts::click(w->BitBtn1);
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.last().icon, QMessageBox::Critical);
    QCOMPARE(ids(), QList<int>{1});
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
}

QTEST_MAIN(TstForpro)
#include "tst_forpro.moc"
