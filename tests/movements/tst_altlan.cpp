/*
 * Drives the two windows that alter stock postings as a user would, then reads the tables by SQL
 * to see what was stored. A test creates the modules, fills the tables with cenario, completes the
 * first window, and works in the second from a handler that runs while it is open. Expected
 * messages and handlers must be registered before the click or focus change that triggers them.
 * Checks on the second window's fields belong inside the handler, as the window is modal and
 * closes before the outer click returns.
 */
#include "registers/CadastroTeste.h"
#include "movements/UnitAltLan.h"
#include "movements/UnitAltLan2.h"
#include "stock/Credenciais.h"
#include "stock/UnitEstoque.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Alteration of postings: a MASTER user's check, then one row changed or deleted in place.
class TstAltLan : public QObject {
    Q_OBJECT
private slots:
    void onlyAMasterWithTheRightPasswordGetsIn_data();
    void onlyAMasterWithTheRightPasswordGetsIn();
    void unregisteredCodeIsNotFound();
    void changingEntryMovesStockOnly();
    void confirmWithoutChange_data();
    void confirmWithoutChange();
    void deleteAsks_data();
    void deleteAsks();
    void rowGoneElsewhereIsAnError();
    void clickingTheGridDropsTheEdit();
    void enterAloneChangesAPosting();
    void figuresBeyondTheirColumn_data();
    void figuresBeyondTheirColumn();
};

namespace {

void cenario()
{
    // SENHA stays empty and only SENHAHASH is filled, so a login that succeeds was judged by the
    // hash.
    ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) VALUES (GEN_ID(SENHA, 1), 'CHEFE', '', 'S', 255, ?)",
             {HashDaSenha("9876")});
    ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) VALUES (GEN_ID(SENHA, 1), 'AUX', '', 'N', 255, ?)",
             {HashDaSenha("1111")});
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, ESTGERAL) VALUES (1, '000010', 'PARAFUSO', 2, 3, 40)");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, SDATA) VALUES "
             "(1, '000010', '2026-01-05', 'ENTRADA A', 5, 0, '0')");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, SDATA) VALUES "
             "(2, '000010', '2026-01-06', 'VAZIA', 0, 0, '0')");
    ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, SDATA) VALUES "
             "(3, '000011', '2026-01-06', 'OUTRO', 9, 0, '0')");
}

// Fills the first window but does not confirm it, so the caller can still register what the click
// should bring. The caller owns the window and must keep it alive while the second one is open.
std::unique_ptr<TFormAltLan> abre(const QString& codigo, const QString& nome, const QString& senha)
{
    auto w = std::make_unique<TFormAltLan>();
    ts::showAndActivate(w.get());
    ts::typeInto(w->Edit1, codigo);
    // Leaving Edit1 starts the product lookup, which pads the code and fills Edit2; typing alone
    // would not.
    ts::leaveTo(w->Edit3);
    ts::typeInto(w->Edit3, nome);
    ts::typeInto(w->Edit4, senha);
    return w;
}

// Runs fn inside the second window when "&Confirma" of the first opens it.
void naLista(ts::Env& env, TFormAltLan& w, std::function<void(TFormAltLan2&)> fn)
{
    // Shows that the handler ran. If the login were refused, the checks inside fn would be skipped
    // without a sign.
    bool aberta = false;
    // The handler holds references to locals of this function. That works because the click below
    // opens the window and runs the handler before naLista returns.
    env.door().onModal("FormAltLan2", [&](QDialog& d) {
        aberta = true;
        fn(static_cast<TFormAltLan2&>(d));
    });
    ts::click(w.BitBtn2);
    // A failed QVERIFY returns from the function it stands in, here the helper, so the calling
    // test is marked as failed but goes on.
    QVERIFY(aberta);
}

} // namespace

// The second row shows that case and outer blanks do not matter. The last one gives AUX its
// matching password, so only MASTER = 'N' can be the reason for the refusal.
void TstAltLan::onlyAMasterWithTheRightPasswordGetsIn_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("entra");
    QTest::newRow("master") << "CHEFE" << "9876" << true;
    QTest::newRow("blanks around") << " chefe " << " 9876 " << true;
    QTest::newRow("wrong password") << "CHEFE" << "9875" << false;
    QTest::newRow("not master") << "AUX" << "1111" << false;
}

void TstAltLan::onlyAMasterWithTheRightPasswordGetsIn()
{
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(bool, entra);
    ts::Env env;
    env.createModules();
    cenario();
    auto w = abre("10", nome, senha);
    // The code typed as "10" is padded with zeros to six digits.
    QCOMPARE(w->Edit1->text(), QString("000010"));
    QCOMPARE(w->Edit2->text(), QString("PARAFUSO"));
    if (entra) {
        int linhas = -1;
        naLista(env, *w, [&](TFormAltLan2& l) { linhas = l.DBGrid1->model()->rowCount(); });
        // Two of the three postings belong to 000010; a list without the product filter would give
        // 3.
        QCOMPARE(linhas, 2);
    } else {
        env.door().expectMessage(" Usuario não Autorizado....");
        ts::click(w->BitBtn2);
        QVERIFY(env.door().modals.isEmpty());
    }
    // The password field is emptied after an accepted login as well as after a refused one.
    QVERIFY(w->Edit4->text().isEmpty());
    TS_VERIFY_DOOR(env);
}

void TstAltLan::unregisteredCodeIsNotFound()
{
    ts::Env env;
    env.createModules();
    cenario();
    // The window is filled by hand because the test ends at the first field: abre would go on to
    // type the name and password after the failed lookup.
    auto w = std::make_unique<TFormAltLan>();
    ts::showAndActivate(w.get());
    env.door().expectMessage("        Produto Nao Localizado          ");
    ts::typeInto(w->Edit1, QString(20, 'A'));
    ts::leaveTo(w->Edit3);
    TS_VERIFY_DOOR(env);
    // The focus returns to the code, so the user cannot go on with an unknown product.
    QVERIFY(w->Edit1->hasFocus());
}

// Lowering the entry from 5 to 3 takes 2 off the stock that EstoqueProduto reports, while MEDIO,
// CUSTO and ESTGERAL in PRODUTOS stay at 2, 3 and 40. The alteration therefore acts through the
// posting alone and adds no row to LOGS.
void TstAltLan::changingEntryMovesStockOnly()
{
    ts::Env env;
    env.createModules();
    cenario();
    const int logs = ts::scalar("SELECT COUNT(*) FROM LOGS").toInt();
    const double antes = EstoqueProduto(env.conn(), "000010");
    auto w = abre("000010", "CHEFE", "9876");
    naLista(env, *w, [&](TFormAltLan2& l) {
        QVERIFY(!l.DBEdit4->isEnabled());
        ts::click(l.BitBtn4);
        // The old entry is remembered when the edit starts and goes back to 0 once the change is
        // confirmed.
        QCOMPARE(l.entradaLembrada(), 5.0);
        QVERIFY(l.DBEdit4->isEnabled());
        // DBEdit1 stays read-only even during an edit, when DBEdit4 is enabled.
        QVERIFY(l.DBEdit1->isReadOnly());
        ts::typeInto(l.DBEdit4, "3");
        // Typed in small letters on purpose: the history is stored in capitals.
        ts::typeInto(l.DBEdit3, "corrigida");
        ts::click(l.BitBtn1);
        QVERIFY(!l.DBEdit4->isEnabled());
        QCOMPARE(l.entradaLembrada(), 0.0);
    });
    TS_VERIFY_DOOR(env);
    QCOMPARE(EstoqueProduto(env.conn(), "000010"), antes - 2);
    const auto r = ts::rows("SELECT ENTRADA, HISTORICO FROM ESTFIC WHERE ID = 1");
    QCOMPARE(r[0][0].toDouble(), 3.0);
    QCOMPARE(r[0][1].toString(), QString("CORRIGIDA"));
    const auto p = ts::rows("SELECT MEDIO, CUSTO, ESTGERAL FROM PRODUTOS WHERE ID = 1");
    QCOMPARE(p[0][0].toDouble(), 2.0);
    QCOMPARE(p[0][1].toDouble(), 3.0);
    QCOMPARE(p[0][2].toDouble(), 40.0);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), logs);
}

void TstAltLan::confirmWithoutChange_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("mensagem");
    QTest::newRow("entry 5, no change asked") << 0 << false;
    QTest::newRow("entry and exit 0") << 1 << true;
}

// BitBtn1 is clicked without BitBtn4 before it, so no edit is open. The message comes for the
// posting with entry and exit 0, but not for the one with an entry of 5; neither case may write.
void TstAltLan::confirmWithoutChange()
{
    QFETCH(int, linha);
    QFETCH(bool, mensagem);
    ts::Env env;
    env.createModules();
    cenario();
    auto w = abre("000010", "CHEFE", "9876");
    if (mensagem)
        env.door().expectMessage("|   Alteração não Solicitada...    |");
    naLista(env, *w, [&](TFormAltLan2& l) {
        regtest::clicaLinha(l.DBGrid1, linha);
        ts::click(l.BitBtn1);
    });
    TS_VERIFY_DOOR(env);
    // The whole table is compared with the rows of cenario, so a stray write to the other posting
    // or product would show too.
    QCOMPARE(ts::rows("SELECT ID, ENTRADA, SAIDA, HISTORICO FROM ESTFIC ORDER BY ID"),
             (QVector<QVector<QVariant>>{{1, 5.0, 0.0, "ENTRADA A"}, {2, 0.0, 0.0, "VAZIA"}, {3, 9.0, 0.0, "OUTRO"}}));
}

void TstAltLan::deleteAsks_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstAltLan::deleteAsks()
{
    QFETCH(bool, sim);
    ts::Env env;
    env.createModules();
    cenario();
    auto w = abre("000010", "CHEFE", "9876");
    // The question comes first and the notice of deletion second, only after Yes; they are
    // registered in that order.
    env.door().expectMessage("Deseja Excluir Este Registro ?", sim ? QMessageBox::Yes : QMessageBox::No);
    if (sim)
        env.door().expectMessage("|   Lancamento Excluido...    |");
    naLista(env, *w, [&](TFormAltLan2& l) {
        ts::click(l.BitBtn4);
        ts::click(l.BitBtn2);
        // The edit opened by BitBtn4 ends with either answer, also when the posting is kept.
        QVERIFY(!l.DBEdit4->isEnabled());
    });
    TS_VERIFY_DOOR(env);
    QCOMPARE(env.door().messages.first().caption, QString("Excluir"));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE ID = 1").toInt(), sim ? 0 : 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC").toInt(), sim ? 2 : 3);
}

void TstAltLan::rowGoneElsewhereIsAnError()
{
    ts::Env env;
    env.createModules();
    cenario();
    auto w = abre("000010", "CHEFE", "9876");
    naLista(env, *w, [&](TFormAltLan2& l) {
        ts::click(l.BitBtn4);
        ts::typeInto(l.DBEdit4, "4");
        // The row disappears after the edit has begun, so confirming finds nothing to update.
        ts::exec("DELETE FROM ESTFIC WHERE ID = 1");   // another desktop
        ts::click(l.BitBtn1);
        QCOMPARE(env.door().messages.size(), 1);
        QCOMPARE(env.door().messages[0].icon, QMessageBox::Critical);
        // The edit stays open after the error, unlike after a successful confirm.
        QVERIFY(l.DBEdit4->isEnabled());
    });
    // Of the two postings of 000010 only ID 2 remains: the failed confirm must not insert the
    // deleted one again.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM ESTFIC WHERE CODIGO = '000010'").toInt(), 1);
}

void TstAltLan::clickingTheGridDropsTheEdit()
{
    ts::Env env;
    env.createModules();
    cenario();
    auto w = abre("000010", "CHEFE", "9876");
    naLista(env, *w, [&](TFormAltLan2& l) {
        ts::click(l.BitBtn4);
        ts::typeInto(l.DBEdit4, "77");
        regtest::clicaLinha(l.DBGrid1, 1);
        QVERIFY(!l.DBEdit4->isEnabled());
        regtest::clicaLinha(l.DBGrid1, 0);
        QCOMPARE(l.DBEdit4->text().toDouble(), 5.0);
    });
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::scalar("SELECT ENTRADA FROM ESTFIC WHERE ID = 1").toDouble(), 5.0);
}

// Both windows by Enter alone, from the code of the first to "&Confirma" of the second.
void TstAltLan::enterAloneChangesAPosting()
{
    ts::Env env;
    env.createModules();
    cenario();
    auto w = std::make_unique<TFormAltLan>();
    ts::showAndActivate(w.get());
    bool aberta = false;
    // The handler is written out here because naLista opens the window with a mouse click, which
    // this test must do without.
    env.door().onModal("FormAltLan2", [&](QDialog& d) {
        aberta = true;
        auto& l = static_cast<TFormAltLan2&>(d);
        l.BitBtn4->setFocus();
        // The pairs follow the path of Enter through the window. An empty QString marks a button
        // or a field whose value is left alone.
        ts::typeAndEnter({{l.BitBtn4, QString()}, {l.DBEdit1, QString()}, {l.DBEdit2, QString()},
                          {l.DBEdit3, "CORRIGIDA"}, {l.DBEdit4, "3"}, {l.DBEdit5, QString()}, {l.DBEdit6, "1"},
                          {l.BitBtn1, QString()}});
        QVERIFY(!l.DBEdit4->isEnabled());
    });
    // This call reaches BitBtn2 last and so opens the second window; the handler above has
    // finished when it returns.
    ts::typeAndEnter({{w->Edit1, "10"}, {w->Edit3, "CHEFE"}, {w->Edit4, "9876"}, {w->BitBtn2, QString()}});
    QVERIFY(aberta);
    TS_VERIFY_DOOR(env);
    QCOMPARE(ts::rows("SELECT ENTRADA, HISTORICO, CCUSTO FROM ESTFIC WHERE ID = 1"),
             (QVector<QVector<QVariant>>{{3.0, "CORRIGIDA", 1}}));
}

// The limit belongs to the column, not to the edit: 3000000000 lies above 2147483647, the top of a
// 32-bit integer, and is refused for CCUSTO but stored in ENTRADA. The message also spells figures
// by field, as 1E16 is named in full digits for CCUSTO and as 1e+16 for ENTRADA.
void TstAltLan::figuresBeyondTheirColumn_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("recusado");   // the figure the message names; empty: stored
    QTest::newRow("cost centre 3000000000") << "DBEdit6" << "3000000000" << "3000000000";
    QTest::newRow("cost centre 1e16") << "DBEdit6" << "1E16" << "10000000000000000";
    QTest::newRow("cost centre 1e308") << "DBEdit6" << "1E308" << "1e+308";
    QTest::newRow("entry 1e16") << "DBEdit4" << "1E16" << "1e+16";
    QTest::newRow("entry 1e308") << "DBEdit4" << "1E308" << "1e+308";
    QTest::newRow("entry 3000000000 fits") << "DBEdit4" << "3000000000" << "";
}

// A figure its column cannot hold: the message names the field, nothing is written and the
// typed figure stays for a correction.
void TstAltLan::figuresBeyondTheirColumn()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, recusado);
    ts::Env env;
    env.createModules();
    cenario();
    // Taken before the edit, so a refused figure can be checked against the complete earlier
    // state, including the fields that were not typed in.
    const auto antes = ts::rows("SELECT ENTRADA, CCUSTO, HISTORICO FROM ESTFIC WHERE ID = 1");
    auto w = abre("000010", "CHEFE", "9876");
    const QString coluna = campo == "DBEdit6" ? "CCUSTO" : "ENTRADA";
    naLista(env, *w, [&](TFormAltLan2& l) {
        ts::click(l.BitBtn4);
        // The field is found by its object name because the data rows name it as text.
        auto* e = l.findChild<QLineEdit*>(campo);
        ts::typeInto(e, digitado);
        if (!recusado.isEmpty())
            env.door().expectMessage("O valor " + recusado + " do campo " + coluna +
                                     " nao pode ser gravado: a coluna nao o comporta");
        ts::click(l.BitBtn1);
        TS_VERIFY_DOOR(env);
        // The edit remains open exactly when the figure was refused; a stored figure closes it.
        QCOMPARE(l.DBEdit4->isEnabled(), !recusado.isEmpty());
        if (!recusado.isEmpty())
            QCOMPARE(e->text(), digitado);
    });
    TS_VERIFY_DOOR(env);
    if (recusado.isEmpty())
        QCOMPARE(ts::scalar("SELECT ENTRADA FROM ESTFIC WHERE ID = 1").toDouble(), 3e9);
    else
        QCOMPARE(ts::rows("SELECT ENTRADA, CCUSTO, HISTORICO FROM ESTFIC WHERE ID = 1"), antes);
}

// Each test builds its own Env and fills its own tables, so one can be run alone by giving its
// name on the command line.
QTEST_MAIN(TstAltLan)
#include "tst_altlan.moc"
