/*
 * Checks that the firm's window edits just the two tax numbers, stores them with its button, drops
 * them with the close box and keeps them on screen when the save fails. Each test calls
 * createModules, then firma to set known values, then abre to show the window; the order matters
 * because the window shows what it read. Results are read back from EMPRESA by SQL.
 */
#include "CadastroTeste.h"
#include "core/Estado.h"
#include "registers/UnitEmpresa.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

// The firm's window: the two tax numbers and nothing else.
class TstEmpresa : public QObject {
    Q_OBJECT
private slots:
    void retornarStoresTaxNumbersOnly();
    void closeBoxStoresNothing();
    void failedSaveShowsMessageAndStaysOpen();
    void onlyTaxNumbersTakeTheFocus();
};

namespace {

// Only updates, so it relies on createModules having left a row in EMPRESA.
void firma()
{
    ts::exec("UPDATE EMPRESA SET EMPRESA = 'FIRMA TESTE', ENDERECO = 'RUA A', CIDADE = 'SAO PAULO', ESTADO = 'SP', "
             "CNPJ = '111', IESTADUAL = '222', SCL1 = 1, SCL5 = 7, VENDA = 1");
}

std::unique_ptr<TFormEmpresa> abre()
{
    auto w = std::make_unique<TFormEmpresa>();
    ts::showAndActivate(w.get());
    return w;
}

} // namespace

void TstEmpresa::retornarStoresTaxNumbersOnly()
{
    ts::Env env;
    env.createModules();
    firma();
    // Emptied so that the final check proves the window filled this global.
    NomeEmpresa.clear();
    auto w = abre();
    QCOMPARE(w->windowTitle(), QString("Cadastro da Empresa"));
    QCOMPARE(w->DBEdit1->text(), QString("FIRMA TESTE"));
    ts::typeInto(w->DBEdit5, "12.345.678/0001-9x");
    ts::typeInto(w->DBEdit6, "isento");
    // Another desktop moves the order number while the window is open: it must survive.
    ts::exec("UPDATE EMPRESA SET SCL5 = 8");
    ts::click(w->BitBtn1);
    QVERIFY(!w->isVisible());
    const auto r = ts::rows("SELECT CNPJ, IESTADUAL, SCL1, SCL5, VENDA, EMPRESA FROM EMPRESA");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), QString("12.345.678/0001-9X"));
    QCOMPARE(r[0][1].toString(), QString("ISENTO"));
    QCOMPARE(r[0][2].toInt(), 1);
    // Writing back the whole row as read on opening would put 7 here.
    QCOMPARE(r[0][3].toInt(), 8);
    QCOMPARE(r[0][4].toInt(), 1);
    QCOMPARE(NomeEmpresa, QString("FIRMA TESTE"));
    TS_VERIFY_DOOR(env);
}

void TstEmpresa::closeBoxStoresNothing()
{
    ts::Env env;
    env.createModules();
    firma();
    auto w = abre();
    ts::typeInto(w->DBEdit5, "999");
    w->close();
    QVERIFY(!w->TabEmpresa.isActive());
    QCOMPARE(ts::scalar("SELECT CNPJ FROM EMPRESA").toString(), QString("111"));
    TS_VERIFY_DOOR(env);
}

void TstEmpresa::failedSaveShowsMessageAndStaysOpen()
{
    ts::Env env;
    env.createModules();
    firma();
    auto w = abre();
    // Made after firma, whose own UPDATE the trigger would reject.
    ts::exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
    ts::exec("CREATE TRIGGER T_TESTE FOR EMPRESA BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END");
    ts::typeInto(w->DBEdit5, "999");
    ts::click(w->BitBtn1);
    QCOMPARE(env.door().messages.size(), 1);
    // Looks for the exception's text inside the message, which may hold more around it.
    QVERIFY(env.door().messages[0].text.contains("falha de teste"));
    QVERIFY(w->isVisible());
    // The typed number stays in the field while the table keeps 111.
    QCOMPARE(w->DBEdit5->text(), QString("999"));
    QCOMPARE(ts::scalar("SELECT CNPJ FROM EMPRESA").toString(), QString("111"));
}

void TstEmpresa::onlyTaxNumbersTakeTheFocus()
{
    ts::Env env;
    env.createModules();
    firma();
    auto w = abre();
    for (QWidget* e : {static_cast<QWidget*>(w->DBEdit1), static_cast<QWidget*>(w->DBEdit2),
                       static_cast<QWidget*>(w->DBEdit3), static_cast<QWidget*>(w->DBEdit4)})
        QVERIFY(!e->isEnabled());
    QVERIFY(w->DBEdit5->hasFocus());
    // Enter goes from DBEdit5 to DBEdit6 and then to the button.
    QTest::keyClick(w->DBEdit5, Qt::Key_Return);
    QVERIFY(w->DBEdit6->hasFocus());
    QTest::keyClick(w->DBEdit6, Qt::Key_Return);
    QVERIFY(w->BitBtn1->hasFocus());
    // Passing through with Enter must not alter the value.
    QCOMPARE(w->DBEdit5->text(), QString("111"));
    TS_VERIFY_DOOR(env);
}

QTEST_MAIN(TstEmpresa)
#include "tst_empresa.moc"
