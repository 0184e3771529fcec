/*
 * Drives the users window with simulated clicks and keys, then compares the TOLVARO table in the
 * test database with what the window shows. The rights are a bit mask in CODVEND, where box n is
 * worth 2 to the power n-1, and passwords are expected only as hashes in SENHAHASH. Users are
 * inserted before the window is built, so that its list has them from the start. Message boxes go
 * to the environment's door, which gives the queued answers and records what was shown. The
 * window, the tests and the database meet in the shared Tabela and LOGON modules, which are made
 * afresh around each test.
 */
#include "support/TestSupport.h"
#include "core/UnitLogON.h"
#include "core/UnitManSen.h"
#include "core/UnitTabela.h"
#include "platform/system/PasswordHash.h"
#include "stock/Credenciais.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// A user with a hashed password; returns its ID.
int addUser(const QString& nome, const QString& senha, const QString& master, const QVariant& codvend)
{
    // The ID is drawn in a query of its own so that it can be returned. It comes from the same
    // SENHA generator that the window uses for "&Novo", so test users and typed users cannot get
    // the same ID.
    const int id = ts::scalar("SELECT GEN_ID(SENHA, 1) FROM GeraID").toInt();
    // SENHA is a literal empty text, so five parameters fill six columns and the password is
    // stored as a hash only.
    ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) VALUES (?, ?, '', ?, ?, ?)",
             {id, nome, master, codvend, HashDaSenha(senha)});
    return id;
}

QVariant coluna(const QString& col, const QString& nome)
{
    // A column name cannot be an SQL parameter, so it is pasted into the text; the callers pass
    // fixed names. The user's name is bound. After a test renames a user it has to ask with the
    // new name.
    return ts::scalar(QString("SELECT %1 FROM TOLVARO WHERE NOME = ?").arg(col), {nome});
}

// Asks the program's own login check instead of comparing hashes here; an empty result means the
// login is refused. Some callers pass small letters (abc1 for a stored ABC1), so the tests also
// count on the check ignoring case.
bool senhaConfere(const QString& nome, const QString& senha)
{
    return !ConfereUsuarios(pf::Connection::logon(), nome, senha, true, false).isEmpty();
}

// Gives box numbers from 1 to 7 while CheckBoxes counts from 0, so box 3 is CheckBoxes[2]. The
// numbers come out in rising order, which lets the tests compare them with plain lists.
QList<int> ticked(const TFormManSen& w)
{
    QList<int> out;
    for (int i = 0; i < 7; ++i)
        if (w.CheckBoxes[i]->isChecked())
            out << i + 1;
    return out;
}

// Looks for the name in column 0 and returns the first match, or -1. A new row shows an empty name
// while it is being typed, so it is found only once it has been saved.
int gridRowOf(const TFormManSen& w, const QString& nome)
{
    for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
        if (w.DBGrid1->cellText(r, 0) == nome)
            return r;
    return -1;
}

// A click on the user's name in the list.
void clickUser(TFormManSen& w, const QString& nome)
{
    const int r = gridRowOf(w, nome);
    // A name that is not listed fails the test and is printed. QVERIFY2 returns from this helper
    // only, so the calling test still runs on to its next line.
    QVERIFY2(r >= 0, qPrintable(nome));
    // visualRect gives viewport coordinates, which is why the click goes to the viewport and not
    // to the grid itself. The window has to be shown first, or the rows have no proper place yet.
    const QRect rect = w.DBGrid1->visualRect(w.DBGrid1->model()->index(r, 0));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
}

// An invalid index has row -1, so no current row gives -1 here.
int currentGridRow(const TFormManSen& w) { return w.DBGrid1->currentIndex().row(); }

} // namespace

// The users window: rights masks, passwords as hashes, the list, new users and deletions.
class TstManSen : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and around each row of a data
    // table, so no row sees users left by another.
    void init();
    void cleanup();

    void opensOnFirstUserWithTexts();
    void boxesFromMaskAndBack_data();
    void boxesFromMaskAndBack();
    void arrowsMoveTheBoxesWithTheUser();
    void confirmKeepsSavedUserCurrent();
    void newUserIdFromTabelaAndNoClearPassword();
    void newUserWithoutBoxesStoresZero();
    void passwordFieldNeverShowsStoredPassword_data();
    void passwordFieldNeverShowsStoredPassword();
    void typedPasswordReplacesUntouchedKeeps_data();
    void typedPasswordReplacesUntouchedKeeps();
    void rowChangePostsTypedPasswordAsHash();
    void failedSaveShowsDatabaseMessage();
    void deleteAsksAndDeletes_data();
    void deleteAsksAndDeletes();
    void lastMasterCannotBeDeleted();
    void lastMasterCannotBeDemoted();
    void demotingWithAnotherMasterWorks();
    void lastMasterKeptOnRowChange();
    void keyOnNovoGoesToName();
    void rightsBoxesByKeyboard();
    void newUserTypedKeepsTheOthersListed();
    void grabWindow();

private:
    // Held by pointer because one TstManSen object serves the whole run while the environment is
    // replaced for each test.
    std::unique_ptr<ts::Env> m_env;
};

void TstManSen::init()
{
    // The environment comes first and its modules second, and both before a TFormManSen is built,
    // since the window works through Tabela and LOGON.
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
}

void TstManSen::cleanup()
{
    // The windows are local to the test functions, so they are already destroyed when the
    // environment goes.
    m_env.reset();
}

void TstManSen::opensOnFirstUserWithTexts()
{
    // The list will have two rows: TOLVARO, who comes with the test database and is first, and
    // ANA. The window is not shown in this test, as texts and data can be read without that.
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    QCOMPARE(w.windowTitle(), QString("Manutenção de Senha"));
    QCOMPARE(w.DBEdit1->text(), QString("TOLVARO"));
    QCOMPARE(w.DBEdit3->text(), QString("S"));
    // TOLVARO has mask 127, which is 1+2+4+8+16+32+64, so all seven boxes are ticked.
    QCOMPARE(ticked(w), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w.DBGrid1->model()->columnCount(), 2);
    QCOMPARE(w.DBGrid1->cellText(1, 0), QString("ANA"));
    QCOMPARE(w.DBGrid1->cellText(1, 1), QString("N"));
    // The captions are compared letter by letter, so a text changed in the window has to be
    // changed here too. Entry i belongs to box i+1.
    const QStringList legendas{"Acesso Cadastro de Produtos", "Movimenta Estoque (Entrada/saida)",
                               "Imprimir Balnço do Estoque", "Imprimir Ficha do Estoque",
                               "Cadastro Cli/fornec/Grupos..)", "Cadastro de Kits", "Pedido de Compras"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(w.CheckBoxes[i]->text(), legendas[i]);
    QCOMPARE(w.BitBtn1->text(), QString("&Novo"));
    QCOMPARE(w.BitBtn2->text(), QString("&Confirmar"));
    QCOMPARE(w.BitBtn3->text(), QString("&Excluir"));
    QCOMPARE(w.BitBtn4->text(), QString("&Retornar"));
    QCOMPARE(w.Label4->text(), QString("Para que as alterações sejam reconhecidas pelo sistema. fazer novo Logon ao programa"));
    // Only the number of lines is checked, not their wording.
    QCOMPARE(w.Memo1->toPlainText().split('\n').size(), 7);
    QCOMPARE(w.EditSenha->echoMode(), QLineEdit::Password);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::boxesFromMaskAndBack_data()
{
    // A QVariant instead of an int, so that one row can pass an empty value, which is not the same
    // as 0 in the table.
    QTest::addColumn<QVariant>("codvend");
    QTest::addColumn<QList<int>>("boxes");     // ticked when the user becomes current
    QTest::addColumn<QList<int>>("toggle");    // boxes clicked before "&Confirmar"
    QTest::addColumn<int>("stored");
    // 19 is 1+2+16, hence boxes 1, 2 and 5. Clearing box 2 takes 2 away and leaves 17.
    QTest::newRow("19: boxes 1, 2, 5; clearing 2 stores 17") << QVariant(19) << QList<int>{1, 2, 5} << QList<int>{2} << 17;
    // 132 is 128+4, and 128 has no box. Saving builds the mask from the seven boxes, so that bit
    // is dropped even though nothing was clicked.
    QTest::newRow("128 + 4: box 3 alone, stores 4") << QVariant(132) << QList<int>{3} << QList<int>{} << 4;
    // Starting from no box, box 4 adds 8 and box 7 adds 64, which makes 72.
    QTest::newRow("empty: no box, ticking 4 and 7 stores 72") << QVariant(QMetaType(QMetaType::Int)) << QList<int>{}
                                                               << QList<int>{4, 7} << 72;
    QTest::newRow("127: all boxes, clearing all stores 0") << QVariant(127) << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                                           << QList<int>{1, 2, 3, 4, 5, 6, 7} << 0;
    // 6 is 2+4; box 6 adds 32 and gives 38.
    QTest::newRow("6: boxes 2, 3; ticking 6 stores 38") << QVariant(6) << QList<int>{2, 3} << QList<int>{6} << 38;
}

void TstManSen::boxesFromMaskAndBack()
{
    QFETCH(QVariant, codvend);
    QFETCH(QList<int>, boxes);
    QFETCH(QList<int>, toggle);
    QFETCH(int, stored);
    addUser("ANA", "A1", "N", codvend);
    TFormManSen w;
    ts::showAndActivate(&w);
    // TOLVARO is current when the window opens, so ANA has to be chosen before her boxes can be
    // checked.
    clickUser(w, "ANA");
    QCOMPARE(w.DBEdit1->text(), QString("ANA"));
    QCOMPARE(ticked(w), boxes);
    // The lists hold box numbers, hence b - 1. A number listed twice would tick the box and clear
    // it again.
    for (int b : toggle)
        ts::click(w.CheckBoxes[b - 1]);
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("CODVEND", "ANA").toInt(), stored);
    QCOMPARE(coluna("CODVEND", "TOLVARO").toInt(), 127);   // the other user untouched
    // The saved user stays current with the boxes as confirmed.
    QList<int> depois;
    // A box ends up ticked if exactly one of the two lists has it. For mask 19 with box 2 toggled,
    // box 2 is in both and goes off, while 1 and 5 are in one and stay on.
    for (int b = 1; b <= 7; ++b)
        if (boxes.contains(b) != toggle.contains(b))
            depois << b;
    QCOMPARE(ticked(w), depois);
    QCOMPARE(w.DBEdit1->text(), QString("ANA"));
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::arrowsMoveTheBoxesWithTheUser()
{
    addUser("ANA", "A1", "N", 19);
    addUser("BETO", "B1", "N", 4);
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    QCOMPARE(ticked(w), (QList<int>{1, 2, 5}));
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    QCOMPARE(w.DBEdit1->text(), QString("BETO"));
    QCOMPARE(ticked(w), QList<int>{3});   // the boxes follow the arrow
    // Confirming without a change must write BETO's own 4. If the boxes had stayed behind on ANA,
    // BETO would get 19.
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("CODVEND", "BETO").toInt(), 4);
    QCOMPARE(coluna("CODVEND", "ANA").toInt(), 19);
    // The key goes up from BETO, so this also shows that confirming left the list on the saved
    // row.
    QTest::keyClick(w.DBGrid1, Qt::Key_Up);
    QCOMPARE(w.DBEdit1->text(), QString("ANA"));
    QCOMPARE(ticked(w), (QList<int>{1, 2, 5}));
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::confirmKeepsSavedUserCurrent()
{
    addUser("ANA", "A1", "N", 1);
    addUser("BETO", "B1", "N", 2);
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "BETO");
    // CheckBoxes[3] is box 4, worth 8: BETO goes from 2 to 10.
    ts::click(w.CheckBoxes[3]);
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("CODVEND", "BETO").toInt(), 10);
    // Read afresh, still on BETO: the list, the fields and the boxes agree.
    QCOMPARE(w.DBEdit1->text(), QString("BETO"));
    // The dataset is checked beside the window, because the fields could show BETO while the
    // record behind them is another one.
    QCOMPARE(Tabela->TabSenha.value("NOME").toString(), QString("BETO"));
    QCOMPARE(currentGridRow(w), gridRowOf(w, "BETO"));
    QCOMPARE(ticked(w), (QList<int>{2, 4}));
    // A second press writes the same user again.
    ts::click(w.CheckBoxes[0]);
    // Box 1 adds 1, so 10 becomes 11. A save that had slipped to another user would leave BETO at
    // 10.
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("CODVEND", "BETO").toInt(), 11);
    QCOMPARE(coluna("CODVEND", "ANA").toInt(), 1);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::newUserIdFromTabelaAndNoClearPassword()
{
    TFormManSen w;
    ts::showAndActivate(&w);
    // LOGON and Tabela each have a QGeraId. This one gets a marker text that yields 0, so a new ID
    // drawn through the wrong query would show as changed SQL or as ID 0.
    LOGON->QGeraId.setSql("SELECT 0 AS teste FROM GeraID");   // must stay untouched
    ts::click(w.BitBtn1);
    QCOMPARE(ticked(w), QList<int>{});
    QVERIFY(w.DBEdit1->hasFocus());
    // The ID is already in the new row right after "&Novo", before anything has been typed.
    const int id = Tabela->TabSenha.value("ID").toInt();
    QCOMPARE(Tabela->QGeraId.sql(), QString("SELECT GEN_ID(SENHA,1) AS teste FROM GeraID"));
    QCOMPARE(Tabela->QGeraId.value("teste").toInt(), id);
    QCOMPARE(LOGON->QGeraId.sql(), QString("SELECT 0 AS teste FROM GeraID"));
    // GEN_ID with step 0 reads the generator without moving it. Being equal to id, it shows that
    // no further number was drawn.
    QCOMPARE(ts::scalar("SELECT GEN_ID(SENHA, 0) FROM GeraID").toInt(), id);
    // Typed in small letters but looked up below as JOAO: the field turns the name into capitals.
    // Return then leads from the name to the password and on to the master field.
    QTest::keyClicks(w.DBEdit1, "joao");
    QTest::keyClick(w.DBEdit1, Qt::Key_Return);
    QVERIFY(w.EditSenha->hasFocus());
    QTest::keyClicks(w.EditSenha, "abc1");
    QCOMPARE(w.EditSenha->text(), QString("ABC1"));
    QTest::keyClick(w.EditSenha, Qt::Key_Return);
    QVERIFY(w.DBEdit3->hasFocus());
    QTest::keyClicks(w.DBEdit3, "n");
    // Boxes 1 and 4 are worth 1 and 8, which gives the 9 expected in CODVEND.
    ts::click(w.CheckBoxes[0]);
    ts::click(w.CheckBoxes[3]);
    ts::click(w.BitBtn2);
    const auto r = ts::rows("SELECT ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH FROM TOLVARO WHERE NOME = 'JOAO'");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), id);
    QVERIFY(r[0][2].toString().isEmpty());
    QCOMPARE(r[0][3].toString(), QString("N"));
    QCOMPARE(r[0][4].toInt(), 9);
    QVERIFY(r[0][5].toString().startsWith("$argon2id$"));
    // The hash is made from the capital form shown in the field, so it is ABC1 that must verify,
    // not the abc1 that was typed.
    QVERIFY(pf::verifyPassword("ABC1", r[0][5].toString()));
    QVERIFY(senhaConfere("JOAO", "abc1"));
    // No clear password anywhere.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO WHERE SENHA CONTAINING 'ABC1' OR SENHAHASH CONTAINING 'ABC1'").toInt(), 0);
    // Creating a user writes no log row, so the password cannot have ended up there either.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM LOGS").toInt(), 0);
    QVERIFY(w.EditSenha->text().isEmpty());
    QCOMPARE(w.DBEdit1->text(), QString("JOAO"));   // the new user stays current
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::newUserWithoutBoxesStoresZero()
{
    TFormManSen w;
    ts::showAndActivate(&w);
    ts::click(w.BitBtn1);
    QTest::keyClicks(w.DBEdit1, "CAIO");
    ts::click(w.BitBtn2);
    // "&Novo" has to clear the boxes. TOLVARO was current before it, and without the clearing CAIO
    // would be saved with his 127.
    QCOMPARE(coluna("CODVEND", "CAIO"), QVariant(0));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), 2);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::passwordFieldNeverShowsStoredPassword_data()
{
    QTest::addColumn<bool>("legacy");   // the row still holds a clear SENHA
    QTest::newRow("hashed password") << false;
    QTest::newRow("old clear password") << true;
}

void TstManSen::passwordFieldNeverShowsStoredPassword()
{
    QFETCH(bool, legacy);
    // The old kind of row leaves out SENHAHASH and keeps the password readable in SENHA, so this
    // is the case where the field could show it most easily.
    if (legacy)
        ts::exec("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND) VALUES (GEN_ID(SENHA, 1), 'ANA', 'SEGREDO', 'N', 1)");
    else
        addUser("ANA", "SEGREDO", "N", 1);
    TFormManSen w;
    ts::showAndActivate(&w);
    QVERIFY(w.EditSenha->text().isEmpty());
    clickUser(w, "ANA");
    QVERIFY(w.EditSenha->text().isEmpty());
    QVERIFY(w.EditSenha->displayText().isEmpty());
    // Goes through the line edits of the whole window, so a password or hash shown in some other
    // field is caught as well, and the failure names that field.
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        QVERIFY2(!e->text().contains("SEGREDO") && !e->text().contains("$argon2"), qPrintable(e->objectName()));
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::typedPasswordReplacesUntouchedKeeps_data()
{
    QTest::addColumn<QString>("typed");   // "": the field untouched
    QTest::newRow("untouched keeps the hash") << "";
    QTest::newRow("typed replaces the hash") << "nova9";
}

void TstManSen::typedPasswordReplacesUntouchedKeeps()
{
    QFETCH(QString, typed);
    addUser("ANA", "VELHA", "N", 1);
    // Read before the window exists, so that the stored hash can be compared character by
    // character after the save.
    const QString antes = coluna("SENHAHASH", "ANA").toString();
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    // With the password untouched, the new name is what gives the save something to write, and the
    // hash has to survive that write.
    ts::typeInto(w.DBEdit1, "ANAS");   // the name changes in both cases
    if (!typed.isEmpty())
        ts::typeInto(w.EditSenha, typed);
    ts::click(w.BitBtn2);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO WHERE NOME = 'ANAS'").toInt(), 1);
    if (typed.isEmpty()) {
        QCOMPARE(coluna("SENHAHASH", "ANAS").toString(), antes);
        QVERIFY(senhaConfere("ANAS", "VELHA"));
    } else {
        QVERIFY(coluna("SENHAHASH", "ANAS").toString() != antes);
        // Logs in with nova9 as it was typed, although the password field works in capitals.
        QVERIFY(senhaConfere("ANAS", typed));
        QVERIFY(!senhaConfere("ANAS", "VELHA"));
    }
    QVERIFY(coluna("SENHA", "ANAS").toString().isEmpty());
    QVERIFY(w.EditSenha->text().isEmpty());
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::rowChangePostsTypedPasswordAsHash()
{
    addUser("ANA", "VELHA", "N", 1);
    addUser("BETO", "B1", "N", 2);
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    ts::typeInto(w.EditSenha, "troca");
    clickUser(w, "BETO");   // the list posts the typed row
    QCOMPARE(w.DBEdit1->text(), QString("BETO"));
    // The field has to be emptied on the way. If TROCA stayed in it, the next save would give it
    // to BETO.
    QVERIFY(w.EditSenha->text().isEmpty());
    QVERIFY(senhaConfere("ANA", "TROCA"));
    QVERIFY(!senhaConfere("ANA", "VELHA"));
    QVERIFY(senhaConfere("BETO", "B1"));   // BETO's password untouched
    QCOMPARE(coluna("CODVEND", "ANA").toInt(), 1);   // the boxes are written only by "&Confirmar"
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::failedSaveShowsDatabaseMessage()
{
    addUser("ANA", "A1", "N", 19);
    ts::exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
    // The trigger fires on updates only, so opening the window and choosing ANA still work and the
    // save alone fails.
    ts::exec("CREATE TRIGGER T_FALHA FOR TOLVARO BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END");
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    ts::typeInto(w.DBEdit1, "ANITA");
    ts::click(w.CheckBoxes[1]);
    ts::click(w.BitBtn2);
    QCOMPARE(m_env->door().messages.size(), 1);
    // The database adds its own words around the exception's text, so the message is searched for
    // the text and not compared whole.
    QVERIFY2(m_env->door().messages[0].text.contains("falha de teste"), qPrintable(m_env->door().messages[0].text));
    QCOMPARE(m_env->door().messages[0].icon, QMessageBox::Critical);
    // The error box was wanted here, so its entry among the door's failures is removed.
    m_env->door().failures.clear();
    // Nothing written; what was typed stays.
    QCOMPARE(coluna("CODVEND", "ANA").toInt(), 19);
    QCOMPARE(w.DBEdit1->text(), QString("ANITA"));
    // Mask 19 gave boxes 1, 2 and 5, and box 2 was cleared. The window keeps that choice while the
    // table still holds 19.
    QCOMPARE(ticked(w), (QList<int>{1, 5}));
    // Still in edit state, so the typed changes are neither lost nor taken for saved.
    QCOMPARE(Tabela->TabSenha.state(), pf::DataSet::State::Edit);
    QVERIFY(w.isVisible());
}

void TstManSen::deleteAsksAndDeletes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes deletes") << true;
    QTest::newRow("No keeps") << false;
}

void TstManSen::deleteAsksAndDeletes()
{
    QFETCH(bool, yes);
    addUser("ANA", "A1", "N", 19);
    addUser("BETO", "B1", "N", 4);
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    w.CheckBoxes[6]->setChecked(true);   // not saved: the boxes are refreshed after the question
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    m_env->door().expectMessage("Excluir Usuario?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w.BitBtn3);
    const auto& m = m_env->door().messages.last();
    QCOMPARE(m.caption, QString("Confirma"));
    QCOMPARE(m.icon, QMessageBox::Question);
    // With No as the default, pressing Enter by accident keeps the user.
    QCOMPARE(m.defaultButton, QMessageBox::No);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO WHERE NOME = 'ANA'").toInt(), yes ? 0 : 1);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), yes ? 2 : 3);
    // After a deletion the next user, BETO with mask 4, becomes current. After No, ANA stays and
    // her boxes are read again from 19, which drops the unsaved tick in box 7.
    if (yes) {
        QCOMPARE(w.DBEdit1->text(), QString("BETO"));
        QCOMPARE(ticked(w), QList<int>{3});
    } else {
        QCOMPARE(w.DBEdit1->text(), QString("ANA"));
        QCOMPARE(ticked(w), (QList<int>{1, 2, 5}));
    }
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::lastMasterCannotBeDeleted()
{
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    ts::showAndActivate(&w);
    QCOMPARE(w.DBEdit1->text(), QString("TOLVARO"));
    // The order matters: the question comes first, and the refusal only after the answer Yes.
    m_env->door().expectMessage("Excluir Usuario?", QMessageBox::Yes);
    m_env->door().expectMessage("Este é o único usuário MASTER: não pode ser excluído.");
    ts::click(w.BitBtn3);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO WHERE NOME = 'TOLVARO'").toInt(), 1);
    // A non-master goes on being deletable.
    clickUser(w, "ANA");
    m_env->door().expectMessage("Excluir Usuario?", QMessageBox::Yes);
    ts::click(w.BitBtn3);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), 1);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::lastMasterCannotBeDemoted()
{
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    ts::showAndActivate(&w);
    ts::typeInto(w.DBEdit3, "N");
    // The refusal comes at saving, not while typing, so it is expected just before "&Confirmar".
    m_env->door().expectMessage("Este é o único usuário MASTER: o tipo MASTER não pode ser retirado.");
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("MASTER", "TOLVARO").toString(), QString("S"));
    QCOMPARE(m_env->door().messages.last().icon, QMessageBox::Critical);
    QCOMPARE(w.DBEdit3->text(), QString("N"));   // what was typed stays
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::demotingWithAnotherMasterWorks()
{
    addUser("ANA", "A1", "s", 19);   // small letters read as master too
    TFormManSen w;
    ts::showAndActivate(&w);
    ts::typeInto(w.DBEdit3, "N");
    // This works only if ANA's small s counts as master. A check for the capital letter alone
    // would find no other master and refuse.
    ts::click(w.BitBtn2);
    QCOMPARE(coluna("MASTER", "TOLVARO").toString(), QString("N"));
    // Now ANA is the only master.
    clickUser(w, "ANA");
    m_env->door().expectMessage("Excluir Usuario?", QMessageBox::Yes);
    m_env->door().expectMessage("Este é o único usuário MASTER: não pode ser excluído.");
    ts::click(w.BitBtn3);
    // Both users are still there: the rule follows whoever is the last master now and is not tied
    // to TOLVARO.
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), 2);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::lastMasterKeptOnRowChange()
{
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    ts::showAndActivate(&w);
    ts::typeInto(w.DBEdit3, "N");
    m_env->door().expectMessage("Este é o único usuário MASTER: o tipo MASTER não pode ser retirado.");
    clickUser(w, "ANA");   // the list posts the row: refused, the row stays current
    QCOMPARE(coluna("MASTER", "TOLVARO").toString(), QString("S"));
    QCOMPARE(w.DBEdit1->text(), QString("TOLVARO"));
    // The refused row is still being edited, so the typed N waits in the window and has not
    // reached the table.
    QCOMPARE(Tabela->TabSenha.state(), pf::DataSet::State::Edit);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::keyOnNovoGoesToName()
{
    TFormManSen w;
    ts::showAndActivate(&w);
    w.BitBtn1->setFocus();
    // A plain letter, since Space would press the button. It moves the focus to the name and
    // starts no new user, as the count of 1 shows.
    QTest::keyClick(w.BitBtn1, Qt::Key_A);
    QVERIFY(w.DBEdit1->hasFocus());
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), 1);
    TS_VERIFY_DOOR(*m_env);
}

// After "Tipo Master" Tab reaches each box in turn and Space ticks or clears it; Tab goes on to
// "&Confirmar", which Space presses: the rights are set without the mouse.
void TstManSen::rightsBoxesByKeyboard()
{
    TFormManSen w;
    ts::showAndActivate(&w);
    w.DBEdit3->setFocus();
    QCOMPARE(ticked(w), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // TOLVARO starts with every box ticked, so Space clears. Skipping indexes 0, 1 and 4 leaves
    // boxes 1, 2 and 5, which is 1+2+16 = 19.
    for (int i = 0; i < 7; ++i) {
        // The key goes to whichever widget has the focus, so the real Tab order is followed and a
        // box out of turn fails the next check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.CheckBoxes[i]));
        if (i != 0 && i != 1 && i != 4)
            QTest::keyClick(w.CheckBoxes[i], Qt::Key_Space);
    }
    QCOMPARE(ticked(w), (QList<int>{1, 2, 5}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn2));
    QTest::keyClick(w.BitBtn2, Qt::Key_Space);
    QCOMPARE(coluna("CODVEND", "TOLVARO").toInt(), 19);
    TS_VERIFY_DOOR(*m_env);
}

// While a new user is typed the list keeps the others, with the new row after them.
void TstManSen::newUserTypedKeepsTheOthersListed()
{
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    ts::showAndActivate(&w);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QVERIFY(w.DBEdit1->hasFocus());
    QTest::keyClicks(w.DBEdit1, "ZE");
    QCOMPARE(w.DBGrid1->model()->rowCount(), 3);
    QCOMPARE(w.DBGrid1->cellText(0, 0), QString("TOLVARO"));
    QCOMPARE(w.DBGrid1->cellText(1, 0), QString("ANA"));
    QCOMPARE(w.DBGrid1->cellText(2, 0), QString());   // the new row, its name still in the field
    // The list counts from 0, so row 2 is the new one, after TOLVARO and ANA.
    QCOMPARE(currentGridRow(w), 2);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TOLVARO").toInt(), 3);
    QCOMPARE(coluna("CODVEND", "ZE").toInt(), 0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 3);
    // Searched by name and not by position, as the place of the saved row in the list is not part
    // of this test.
    QVERIFY(gridRowOf(w, "ZE") >= 0);
    TS_VERIFY_DOOR(*m_env);
}

void TstManSen::grabWindow()
{
    addUser("ANA", "A1", "N", 19);
    TFormManSen w;
    ts::showAndActivate(&w);
    clickUser(w, "ANA");
    // The picture is written only when this variable names a folder, which must exist already
    // because saving does not create it. Otherwise the test just checks that the window can be
    // drawn.
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PNG");
    const QImage img = w.grab().toImage();
    QVERIFY(!img.isNull());
    if (!keep.isEmpty())
        QVERIFY(img.save(keep + "/mansen.png"));
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstManSen)
#include "tst_mansen.moc"
