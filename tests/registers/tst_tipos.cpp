/*
 * Drives two register windows, product groups and cost centres, through one set of tests, with the
 * data row's kind ("grupos" or "ccustos") picking table, generator and window class. A test builds
 * its environment first, writes its rows by SQL, opens the window and then works the real buttons
 * and fields. Results are checked twice: in the window's fields and list, and by reading the table
 * again. Messages a click will raise are announced to the environment's door before that click.
 */
#include "CadastroTeste.h"
#include "registers/UnitCCustos.h"
#include "registers/UnitTipos.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The product groups and cost-centre windows, through the real windows, the same behaviours
// over both (one data row per window).
class TstTipos : public QObject {
    Q_OBJECT
private slots:
    void opensOnLowestCodeAndNavigates_data();
    void opensOnLowestCodeAndNavigates();
    void enterMovesCodeNameConfirm();
    void novoProposesNextCode_data();
    void novoProposesNextCode();
    void confirmInsertsWithGeneratorId_data();
    void confirmInsertsWithGeneratorId();
    void confirmUpdatesExistingCode_data();
    void confirmUpdatesExistingCode();
    void confirmRefusesCode_data();
    void confirmRefusesCode();
    void excluirAsksAndDeletes_data();
    void excluirAsksAndDeletes();
    void failedWriteShowsDatabaseMessage_data();
    void failedWriteShowsDatabaseMessage();
};

namespace {

// The names that differ between the two tables; they are placed into the SQL text by arg(), since
// a statement parameter can't stand for a table, column or generator.
struct Janela {
    QString table, nameField, generator;
};

// Anything other than "grupos" falls through to the cost centres, where the table and its name
// column are both called GENERO.
Janela janela(const QString& kind)
{
    if (kind == QLatin1String("grupos"))
        return {QStringLiteral("TIPOS"), QStringLiteral("NOME"), QStringLiteral("Tipo")};
    return {QStringLiteral("GENERO"), QStringLiteral("GENERO"), QStringLiteral("Genero")};
}

// Returns the window through the common base class, so one test body reaches the same fields in
// both. Callers insert their rows first, because they expect it to stand on the lowest code as
// soon as this returns.
std::unique_ptr<TCadastroSimples> abre(const QString& kind)
{
    std::unique_ptr<TCadastroSimples> w;
    if (kind == QLatin1String("grupos"))
        w = std::make_unique<TFormTipos>();
    else
        w = std::make_unique<TFormCCustos>();
    ts::showAndActivate(w.get());
    return w;
}

// A row written behind the window's back; the generator moves past its ID as the program's would.
void insere(const QString& kind, int id, int codigo, const QString& nome)
{
    const Janela j = janela(kind);
    ts::exec(QStringLiteral("INSERT INTO %1 (ID, CODIGO, %2) VALUES (?, ?, ?)").arg(j.table, j.nameField),
             {id, codigo, nome});
    // A step of 0 reads the generator without moving it.
    const int atual = ts::scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM GeraID").arg(j.generator)).toInt();
    // The generator only goes forward: with it at 50, an id of 51 steps it by 1, while an id of 50
    // or less leaves it alone. Without this, a record the window inserts later could draw an ID
    // already in the table.
    if (id > atual)
        ts::scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM GeraID").arg(j.generator).arg(id - atual));
}

// Tests index the result as 0 = ID, 1 = CODIGO, 2 = name. Ordering by ID puts a row created by the
// window after those written by insere, as its ID comes from the advanced generator.
QVector<QVector<QVariant>> linhas(const QString& kind)
{
    const Janela j = janela(kind);
    return ts::rows(QStringLiteral("SELECT ID, CODIGO, %1 FROM %2 ORDER BY ID").arg(j.nameField, j.table));
}

// Has to run before a data function adds its own columns, because newRow takes its values in
// column order and each row starts with the kind.
void kinds()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

void TstTipos::opensOnLowestCodeAndNavigates_data()
{
    kinds();
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nameTitle");
    // The same codes 4 and 9 are expected padded to six digits for the groups and plain for the
    // cost centres.
    QTest::newRow("grupos") << "grupos" << "000004" << "000009" << ".: Grupos / Família :." << "NOME";
    QTest::newRow("ccustos") << "ccustos" << "4" << "9" << ".: Centro de Custo :." << "Nomde do Centro de Custo";
}

void TstTipos::opensOnLowestCodeAndNavigates()
{
    QFETCH(QString, kind);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, caption);
    QFETCH(QString, nameTitle);
    ts::Env env;
    env.createModules();
    // IDs and codes run in opposite directions, ID 1 with code 9 and ID 2 with code 4, so opening
    // on QUATRO shows that the order is by code and not by ID.
    insere(kind, 1, 9, "NOVE");
    insere(kind, 2, 4, "QUATRO");
    auto w = abre(kind);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->GroupBox1->title(), QString("| Grupos / Famílias |"));
    QCOMPARE(w->Label1->text(), QString("Codigo"));
    QCOMPARE(w->Label2->text(), QString("SubIten"));
    QCOMPARE(w->SpeedButton1->text(), QString("Novo"));
    QCOMPARE(w->SpeedButton3->text(), QString("Excluir"));
    QCOMPARE(w->SpeedButton7->text(), QString("Retornar"));
    QCOMPARE(w->BitBtn1->text(), QString("Confirme"));
    QCOMPARE(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("CODIGO"));
    QCOMPARE(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), nameTitle);
    QCOMPARE(w->Edit1->text(), first);
    QCOMPARE(w->Edit2->text(), QString("QUATRO"));
    ts::click(w->SpeedButtonUltimo);
    QCOMPARE(w->Edit1->text(), last);
    QCOMPARE(w->Edit2->text(), QString("NOVE"));
    ts::click(w->SpeedButtonAnterior);
    QCOMPARE(w->Edit1->text(), first);
    // The list shows the code as plain digits, whichever window.
    regtest::clicaLinha(w->DBGrid1, 1);
    // Choosing in the list gives "9" for the groups too, where the navigation button gave
    // "000009"; the expected text is therefore fixed here and not taken from the data row.
    QCOMPARE(w->Edit1->text(), QString("9"));
    QCOMPARE(w->Edit2->text(), QString("NOVE"));
    w->DBGrid1->setFocus();
    // Moving with the keyboard must refresh the fields just as a mouse click does: from row 1 up
    // to row 0, code 4.
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    QCOMPARE(w->Edit1->text(), QString("4"));
    QCOMPARE(w->Edit2->text(), QString("QUATRO"));
    TS_VERIFY_DOOR(env);
}

void TstTipos::enterMovesCodeNameConfirm()
{
    ts::Env env;
    env.createModules();
    auto w = abre("grupos");
    // The focus checks need an active window, which abre has already seen to.
    w->Edit1->setFocus();
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Edit2);
    QTest::keyClick(w->Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->BitBtn1);
    TS_VERIFY_DOOR(env);
}

void TstTipos::novoProposesNextCode_data()
{
    kinds();
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("grupos empty") << "grupos" << QList<int>{} << "000001";
    // The proposal is the highest code plus one, 10 + 1 = 11. The order 10, 1, 2 rules out the
    // last row's code plus one (3) and the row count plus one (4).
    QTest::newRow("grupos 1 2 10") << "grupos" << QList<int>{10, 1, 2} << "000011";
    QTest::newRow("ccustos empty") << "ccustos" << QList<int>{} << "1";
    QTest::newRow("ccustos 1 2 10") << "ccustos" << QList<int>{10, 1, 2} << "11";
}

void TstTipos::novoProposesNextCode()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, codes);
    QFETCH(QString, proposal);
    ts::Env env;
    env.createModules();
    for (int i = 0; i < codes.size(); ++i)
        insere(kind, i + 1, codes[i], "X");
    auto w = abre(kind);
    // Leftover text, so that the empty name checked after "Novo" proves the button cleared it.
    w->Edit2->setText("RESTO");
    ts::click(w->SpeedButton1);
    QCOMPARE(w->Edit1->text(), proposal);
    QCOMPARE(w->Edit2->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w->Edit1);
    QCOMPARE(linhas(kind).size(), codes.size());   // nothing written yet
    TS_VERIFY_DOOR(env);
}

void TstTipos::confirmInsertsWithGeneratorId_data()
{
    kinds();
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("grupos capitals") << "grupos" << "filial norte" << "FILIAL NORTE";
    QTest::newRow("ccustos capitals") << "ccustos" << "manutencao" << "MANUTENCAO";
    // The typed name has 23 characters and the stored one keeps the first 20, ending in "COMP".
    QTest::newRow("ccustos cut to 20") << "ccustos" << "departamento de compras" << "DEPARTAMENTO DE COMP";
}

void TstTipos::confirmInsertsWithGeneratorId()
{
    QFETCH(QString, kind);
    QFETCH(QString, typedName);
    QFETCH(QString, storedName);
    ts::Env env;
    env.createModules();
    const Janela j = janela(kind);
    insere(kind, 1, 3, "TRES");
    // Read after insere, which may itself have moved the generator, and before the window opens,
    // so that any number drawn by the window shows up in the final comparison.
    const int genBefore = ts::scalar(QString("SELECT GEN_ID(%1, 0) FROM GeraID").arg(j.generator)).toInt();
    auto w = abre(kind);
    ts::click(w->SpeedButton1);
    QCOMPARE(w->Edit1->text(), kind == "grupos" ? QString("000004") : QString("4"));
    ts::typeInto(w->Edit2, typedName);
    // The field turns the text to capitals but does not cut it. For the 23-character name the
    // stored text is shorter (20), so the full capitals are expected here; in the other rows both
    // lengths match and the stored name serves.
    QCOMPARE(w->Edit2->text(), storedName.size() < typedName.size() ? typedName.toUpper() : storedName);
    ts::click(w->BitBtn1);
    const auto r = linhas(kind);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1][0].toInt(), genBefore + 1);
    QCOMPARE(r[1][1].toInt(), 4);
    QCOMPARE(r[1][2].toString(), storedName);
    // Exactly one number was drawn for the whole run, so neither opening the window nor "Novo" may
    // take one.
    QCOMPARE(ts::scalar(QString("SELECT GEN_ID(%1, 0) FROM GeraID").arg(j.generator)).toInt(), genBefore + 1);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    TS_VERIFY_DOOR(env);
}

void TstTipos::confirmUpdatesExistingCode_data()
{
    kinds();
    QTest::addColumn<QString>("typed");
    // Codes are matched as numbers: "000012" and "12" must both find code 12, in either window.
    QTest::newRow("grupos 000012") << "grupos" << "000012";
    QTest::newRow("grupos 12") << "grupos" << "12";
    QTest::newRow("ccustos 000012") << "ccustos" << "000012";
    QTest::newRow("ccustos 12") << "ccustos" << "12";
}

void TstTipos::confirmUpdatesExistingCode()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    ts::Env env;
    env.createModules();
    // The ID (50) is unlike the code (12), so the later check can tell an updated row from one
    // deleted and inserted anew.
    insere(kind, 50, 12, "VELHO");
    insere(kind, 51, 13, "OUTRO");
    auto w = abre(kind);
    // "Novo" is not pressed here; the typed code alone makes "Confirme" update the row instead of
    // adding a third.
    ts::typeInto(w->Edit1, typed);
    ts::typeInto(w->Edit2, "novo");
    ts::click(w->BitBtn1);
    const auto r = linhas(kind);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toInt(), 50);
    QCOMPARE(r[0][1].toInt(), 12);
    QCOMPARE(r[0][2].toString(), QString("NOVO"));
    QCOMPARE(r[1][2].toString(), QString("OUTRO"));
    TS_VERIFY_DOOR(env);
}

void TstTipos::confirmRefusesCode_data()
{
    kinds();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    for (const QString& kind : {QStringLiteral("grupos"), QStringLiteral("ccustos")}) {
        // Two kinds of refusal follow. Text that does not read as a 32-bit integer is replaced by
        // "0"; text that does read as one but is zero or negative stays exactly as typed, such as
        // "00" or "-000001".
        QTest::newRow(qPrintable(kind + " letters")) << kind << "ABC" << "0";
        QTest::newRow(qPrintable(kind + " fraction")) << kind << "1,5" << "0";
        QTest::newRow(qPrintable(kind + " empty")) << kind << "" << "0";
        // One more than 2147483647, the largest signed 32-bit value.
        QTest::newRow(qPrintable(kind + " beyond 32 bits")) << kind << "2147483648" << "0";
        QTest::newRow(qPrintable(kind + " 0")) << kind << "0" << "0";
        QTest::newRow(qPrintable(kind + " 00")) << kind << "00" << "00";
        QTest::newRow(qPrintable(kind + " 000000")) << kind << "000000" << "000000";
        QTest::newRow(qPrintable(kind + " -3")) << kind << "-3" << "-3";
        QTest::newRow(qPrintable(kind + " -000001")) << kind << "-000001" << "-000001";
    }
}

void TstTipos::confirmRefusesCode()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ts::Env env;
    env.createModules();
    insere(kind, 1, 1, "UM");
    // The whole table is kept for comparison, so a refused code may neither add a row nor touch
    // the existing one.
    const auto before = linhas(kind);
    auto w = abre(kind);
    ts::typeInto(w->Edit1, typed);
    ts::typeInto(w->Edit2, "NOME");
    ts::click(w->BitBtn1);
    QCOMPARE(w->Edit1->text(), shown);
    QCOMPARE(linhas(kind), before);
    // A refusal must not leave the dataset in the middle of an edit or insert.
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    TS_VERIFY_DOOR(env);
}

void TstTipos::excluirAsksAndDeletes_data()
{
    kinds();
    QTest::addColumn<bool>("yes");
    QTest::newRow("grupos yes") << "grupos" << true;
    QTest::newRow("grupos no") << "grupos" << false;
    QTest::newRow("ccustos yes") << "ccustos" << true;
    QTest::newRow("ccustos no") << "ccustos" << false;
}

void TstTipos::excluirAsksAndDeletes()
{
    QFETCH(QString, kind);
    QFETCH(bool, yes);
    ts::Env env;
    env.createModules();
    insere(kind, 1, 1, "UM");
    insere(kind, 2, 2, "DOIS");
    auto w = abre(kind);
    regtest::clicaLinha(w->DBGrid1, 1);
    // The answer is set up before the click, because the question appears while the click is still
    // being handled.
    env.door().expectMessage("Deseja Excluir Este Registro ?", yes ? QMessageBox::Yes : QMessageBox::No);
    ts::click(w->SpeedButton3);
    TS_VERIFY_DOOR(env);
    const auto& m = env.door().messages.last();
    QCOMPARE(m.caption, QString("Excluir"));
    QCOMPARE(m.icon, QMessageBox::Question);
    // With No as the default, pressing Enter by reflex keeps the record.
    QCOMPARE(m.defaultButton, QMessageBox::No);
    const auto r = linhas(kind);
    QCOMPARE(r.size(), yes ? 1 : 2);
    // Holds for both answers: row 1 of the list, code 2, was selected, so code 1 remains either
    // way.
    QCOMPARE(r[0][1].toInt(), 1);
    if (!yes)
        return;
    // The fields still show the deleted record; "Confirme" creates it again with a new ID.
    QCOMPARE(w->Edit1->text(), QString("2"));
    QCOMPARE(w->Edit2->text(), QString("DOIS"));
    ts::click(w->BitBtn1);
    const auto again = linhas(kind);
    QCOMPARE(again.size(), 2);
    QCOMPARE(again[1][1].toInt(), 2);
    // insere had moved the generator to at least 2, so the record made again gets an ID above that
    // of the deleted one.
    QVERIFY(again[1][0].toInt() > 2);
    TS_VERIFY_DOOR(env);
}

void TstTipos::failedWriteShowsDatabaseMessage_data()
{
    kinds();
    QTest::addColumn<QString>("op");
    for (const QString& kind : {QStringLiteral("grupos"), QStringLiteral("ccustos")})
        for (const QString& op : {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")})
            QTest::newRow(qPrintable(kind + " " + op)) << kind << op;
}

void TstTipos::failedWriteShowsDatabaseMessage()
{
    QFETCH(QString, kind);
    QFETCH(QString, op);
    ts::Env env;
    env.createModules();
    insere(kind, 1, 5, "CINCO");
    // Comes after insere, since from here on writes to the table are refused; the returned text is
    // what the window is expected to show.
    const QString erro = regtest::rejeitaGravacoes(janela(kind).table);
    QVERIFY(erro.contains("falha de teste"));
    const auto before = linhas(kind);
    auto w = abre(kind);
    if (op == "delete") {
        // Two messages in this order: the question, answered Yes, and then the database's refusal.
        env.door().expectMessage("Deseja Excluir Este Registro ?", QMessageBox::Yes);
        env.door().expectMessage(erro);
        ts::click(w->SpeedButton3);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
        QCOMPARE(w->Edit1->text(), kind == "grupos" ? QString("000005") : QString("5"));
    } else {
        env.door().expectMessage(erro);
        // Only code 5 exists, so typing 6 leads "Confirme" to an insert and typing 5 to an update.
        const QString code = op == "insert" ? "6" : "5";
        ts::typeInto(w->Edit1, code);
        ts::typeInto(w->Edit2, "digitado");
        ts::click(w->BitBtn1);
        // What the user typed survives the failure and can be confirmed again without retyping.
        QCOMPARE(w->Edit1->text(), code);
        QCOMPARE(w->Edit2->text(), QString("DIGITADO"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
        // The list must still show the stored name, not the DIGITADO of the failed write.
        QCOMPARE(w->DBGrid1->cellText(0, 1), QString("CINCO"));
    }
    QCOMPARE(w->Tab.state(), pf::DataSet::State::Browse);
    QCOMPARE(linhas(kind), before);
    TS_VERIFY_DOOR(env);
    // The last message is the database's in all three operations, also after the delete question,
    // whose icon is Question.
    QCOMPARE(env.door().messages.last().icon, QMessageBox::Critical);
}

QTEST_MAIN(TstTipos)
#include "tst_tipos.moc"
