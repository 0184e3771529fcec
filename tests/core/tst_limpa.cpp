/*
 * Drives the window that empties groups of tables and compares the row counts of the listed tables
 * before and after. Fields, questions and groups share one index from 0 to 4: a field marked S
 * raises the question of that index, and only Yes empties the group. The expected questions and
 * their answers are registered on the door first, then run() fills the fields and confirms. Groups
 * run in field order, so a failure leaves earlier groups emptied, undoes its own and keeps later
 * ones from starting.
 */
#include "support/TestSupport.h"
#include "core/UnitLimpa.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Closes a run that met no error, even one in which nothing was marked or each question was
// answered No.
const QString Concluido = QStringLiteral("|       Processo Concluindo       |");

// In the order of the window's fields, since tests pick a question by field index: a mark at index
// 2 raises the one about purchases.
const QStringList Perguntas{
    QStringLiteral("Tem Certeza que deseja Excluir cadastro de Produtos ?"),
    QStringLiteral("Tem Certeza que deseja Excluir Ficha de MovimentoProdutos ?"),
    QStringLiteral("Tem Certeza que deseja Excluir Controle de Compras ?"),
    QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Clientes ?"),
    QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Fornecedores ?"),
};

// Every table of the schema with rows; the reset may touch only those of the chosen groups.
const QStringList Tabelas{"PRODUTOS", "ESTFIC", "COMPRAS", "COMPPED", "CLIENTES", "FORNECEDOR", "FORNEPROD",
                          "TIPOS", "GENERO", "KITMASTER", "KITPROD", "FOTOS", "LOGS", "TOLVARO", "EMPRESA"};

// Gives each group's tables at least one row, so that emptying them shows. The ESTGERAL values 5
// and -3 are non-zero and of both signs, so a reset to 0 is visible in both products, and the
// supplier codes 7 and 8 match the FORNECEDOR rows.
void fixture()
{
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, ESTGERAL, FORNECEDOR) VALUES (1, '000001', 'PREGO', 5, 7)");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, ESTGERAL, FORNECEDOR) VALUES (2, '000002', 'PARAFUSO', -3, 8)");
    for (int i = 1; i <= 3; ++i)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SDATA) VALUES (?, '000001', ?, 1, '0')",
                 {i, QDate(2026, 1, i)});
    ts::exec("INSERT INTO COMPRAS (ID, CODIGO, FORNE) VALUES (1, 1, 7)");
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT) VALUES (1, 1, '000001', 2)");
    ts::exec("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT) VALUES (2, 1, '000002', 4)");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (1, 1, 'CLIENTE UM')");
    ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (2, 2, 'CLIENTE DOIS')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (1, 7, 'ACO SA')");
    ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (2, 8, 'METAL SA')");
    ts::exec("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME) VALUES (1, 7, '000001', 'ACO SA')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (1, 1, 'OFICINA')");
    ts::exec("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES ('K1', 'KIT UM', 10)");
    ts::exec("INSERT INTO KITPROD (CODIGO, CODPROD, QUANT, NOME) VALUES ('K1', '000001', 2, 'PREGO')");
    ts::exec("INSERT INTO FOTOS (ID, CODIGO) VALUES (1, '000001')");
    ts::exec("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (1, '01/01/26 10:00:00', 'Entrou', 'TOLVARO')");
}

// The name is joined into the statement because SQL takes no parameter for a table name. The
// result is a map, so two states can be compared whole or table by table.
QMap<QString, int> counts()
{
    QMap<QString, int> m;
    for (const QString& t : Tabelas)
        m[t] = ts::scalar("SELECT COUNT(*) FROM " + t).toInt();
    return m;
}

// Marks the fields with the letters of marks ("SNNNN") and confirms, answering each question.
void run(TFormLimpa& w, const QString& marks)
{
    // marks needs one letter for each of the five fields. The answers are not given here: they
    // come from the messages that the caller has already registered on the door.
    for (int i = 0; i < 5; ++i)
        ts::typeInto(w.Edits[i], marks.mid(i, 1));
    // Takes the focus off the last field first, so that the rule applied on leaving a field has
    // run before the click.
    ts::leaveTo(w.BitBtn1);
    ts::click(w.BitBtn1);
}

} // namespace

// The reset of tables: groups, questions, one transaction per group, nothing else touched.
class TstLimpa : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test and around each row of a data table, so
    // what one row deletes is there again for the next.
    void init();
    void cleanup();

    void opensWithTexts();
    void fieldInput_data();
    void fieldInput();
    void enterOrder();
    void groupsEmptyExactlyTheirTables_data();
    void groupsEmptyExactlyTheirTables();
    void failedGroupRollsBackAndStops();
    void retornaWritesNothing();
    void grabWindow();

private:
    // Held by pointer so that it can be destroyed and built anew between rows.
    std::unique_ptr<ts::Env> m_env;
};

void TstLimpa::init()
{
    m_env = std::make_unique<ts::Env>();
    // Comes after the environment, whose database receives the rows.
    fixture();
}

void TstLimpa::cleanup()
{
    // The test's window is a local variable and is already gone at this point, so it never
    // outlives the environment.
    m_env.reset();
}

void TstLimpa::opensWithTexts()
{
    TFormLimpa w;
    QCOMPARE(w.windowTitle(), QString(".: Inicializa os Arquivos"));
    QCOMPARE(w.Label1->text(), QString("Marque  S para os arquivos que deseja zerar"));
    const QStringList rotulos{"Arquivo de Produtos", "Ficha de Movimento do estoque", "Controle de Compras",
                              "Cadastro Clientes", "Cadastro fornecedores"};
    for (int i = 0; i < 5; ++i) {
        // All fields start at N, so confirming at once would empty nothing.
        QCOMPARE(w.Edits[i]->text(), QString("N"));
        // Label1 is the heading, so the text for field i is in Label(i + 2): Label2 for the first
        // field and Label6 for the last.
        QCOMPARE(w.findChild<QLabel*>(QString("Label%1").arg(i + 2))->text(), rotulos[i]);
    }
    QCOMPARE(w.BitBtn1->text(), QString("Confirmar"));
    QCOMPARE(w.BitBtn2->text(), QString("Retornar"));
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::fieldInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // as typed
    QTest::addColumn<QString>("left");    // after leaving the field
    QTest::newRow("small s") << "s" << "S" << "S";
    // While typing, a letter is only turned into a capital; on leaving the field, whatever is not
    // S becomes N. So "x" shows as X and ends as N.
    QTest::newRow("X") << "x" << "X" << "N";
    QTest::newRow("n") << "n" << "N" << "N";
    QTest::newRow("blank") << " " << " " << "N";
    QTest::newRow("empty") << "" << "" << "N";
}

void TstLimpa::fieldInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    TFormLimpa w;
    ts::showAndActivate(&w);
    w.Edits[2]->setFocus();
    // Removes the N the field starts with; otherwise the row that types nothing would not test an
    // empty field.
    w.Edits[2]->clear();
    // Sent as key events, one for each character, so the field's own input handling takes part.
    QTest::keyClicks(w.Edits[2], typed);
    QCOMPARE(w.Edits[2]->text(), shown);
    ts::leaveTo(w.Edits[3]);
    QCOMPARE(w.Edits[2]->text(), left);
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::enterOrder()
{
    TFormLimpa w;
    ts::showAndActivate(&w);
    w.Edits[0]->setFocus();
    for (int i = 1; i < 5; ++i) {
        // Each key goes to whatever has the focus, so every step starts from where the one before
        // ended: four keys lead from the first field to the fifth, and one more to the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edits[i]));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BitBtn1));
    QVERIFY(w.isVisible());   // the key was consumed, nothing ran
    QCOMPARE(counts()["PRODUTOS"], 2);
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::groupsEmptyExactlyTheirTables_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("answers");      // one letter per question asked: Y or N
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<bool>("estgeralZero");    // the remaining products' ESTGERAL set to 0
    QTest::newRow("nothing marked") << "NNNNN" << "" << QStringList{} << false;
    // The movement rows go together with the products they belong to.
    QTest::newRow("products") << "SNNNN" << "Y" << QStringList{"PRODUTOS", "ESTFIC"} << false;
    // The only group that writes to a table it does not empty: products stay, with their stock set
    // to 0.
    QTest::newRow("movement card") << "NSNNN" << "Y" << QStringList{"ESTFIC"} << true;
    QTest::newRow("purchases") << "NNSNN" << "Y" << QStringList{"COMPRAS", "COMPPED"} << false;
    QTest::newRow("clients") << "NNNSN" << "Y" << QStringList{"CLIENTES"} << false;
    QTest::newRow("suppliers") << "NNNNS" << "Y" << QStringList{"FORNECEDOR", "FORNEPROD"} << false;
    // The last column is false here because no product is left whose ESTGERAL could be checked.
    QTest::newRow("all, Yes to all") << "SSSSS" << "YYYYY"
                                     << QStringList{"PRODUTOS", "ESTFIC", "COMPRAS", "COMPPED", "CLIENTES",
                                                    "FORNECEDOR", "FORNEPROD"} << false;
    QTest::newRow("all, No to all") << "SSSSS" << "NNNNN" << QStringList{} << false;
    // Three fields are marked, so three questions come: No keeps the movement card, Yes empties
    // the purchases, No keeps the clients. As the card stays, ESTGERAL remains 5 and -3.
    QTest::newRow("No skips one group only") << "NSSSN" << "NYN" << QStringList{"COMPRAS", "COMPPED"} << false;
    QTest::newRow("card and suppliers") << "NSNNS" << "YY" << QStringList{"ESTFIC", "FORNECEDOR", "FORNEPROD"} << true;
}

void TstLimpa::groupsEmptyExactlyTheirTables()
{
    QFETCH(QString, marks);
    QFETCH(QString, answers);
    QFETCH(QStringList, emptied);
    QFETCH(bool, estgeralZero);
    const QMap<QString, int> antes = counts();
    // Counts questions, not fields, so answers needs one letter for each S: with "NSNNS" and "YY",
    // field 1 takes the first letter and field 4 the second.
    int a = 0;
    for (int i = 0; i < 5; ++i)
        if (marks.at(i) == 'S')
            m_env->door().expectMessage(Perguntas[i], answers.at(a++) == 'Y' ? QMessageBox::Yes : QMessageBox::No);
    m_env->door().expectMessage(Concluido);
    TFormLimpa w;
    ts::showAndActivate(&w);
    run(w, marks);
    // Only as many messages as there are answers; the closing message after them is not a
    // question.
    for (const auto& m : m_env->door().messages.mid(0, answers.size())) {
        QCOMPARE(m.caption, QString("Excluir"));
        QCOMPARE(m.icon, QMessageBox::Question);
        QCOMPARE(m.defaultButton, QMessageBox::No);
    }
    const QMap<QString, int> depois = counts();
    // Each table must be either empty or unchanged, so rows lost outside the chosen groups fail
    // the test too.
    for (const QString& t : Tabelas)
        QCOMPARE(depois[t], emptied.contains(t) ? 0 : antes[t]);
    // With the products deleted, the query would give no rows and the indexes below would be out
    // of range.
    if (!emptied.contains("PRODUTOS")) {
        const auto estgeral = ts::rows("SELECT ESTGERAL FROM PRODUTOS ORDER BY ID");
        QCOMPARE(estgeral[0][0].toDouble(), estgeralZero ? 0.0 : 5.0);
        QCOMPARE(estgeral[1][0].toDouble(), estgeralZero ? 0.0 : -3.0);
        // The codes that other tables hold stay.
        QCOMPARE(ts::scalar("SELECT FORNECEDOR FROM PRODUTOS WHERE ID = 1").toInt(), 7);
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::failedGroupRollsBackAndStops()
{
    ts::exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
    // Fires for each deleted row, so it relies on the fixture's COMPPED rows. It makes the
    // purchases group fail while the products group, which does not touch COMPPED, goes through.
    ts::exec("CREATE TRIGGER T_FALHA FOR COMPPED BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END");
    const QMap<QString, int> antes = counts();
    m_env->door().expectMessage(Perguntas[0], QMessageBox::Yes);
    m_env->door().expectMessage(Perguntas[2], QMessageBox::Yes);
    TFormLimpa w;
    ts::showAndActivate(&w);
    // Products, purchases and clients are marked, but only two questions are registered: the error
    // in purchases must come before the clients' question. Two questions and the error make the
    // three messages.
    run(w, "SNSSN");
    // The error is the database's; the clients' question never came.
    QCOMPARE(m_env->door().messages.size(), 3);
    QVERIFY2(m_env->door().messages[2].text.contains("falha de teste"), qPrintable(m_env->door().messages[2].text));
    QCOMPARE(m_env->door().messages[2].icon, QMessageBox::Critical);
    QCOMPARE(m_env->door().failures.size(), 1);
    // The door also notes the database error as a failure; it is expected here, so it is removed
    // before TS_VERIFY_DOOR.
    m_env->door().failures.clear();
    const QMap<QString, int> depois = counts();
    QCOMPARE(depois["PRODUTOS"], 0);                    // the products group ran before
    QCOMPARE(depois["ESTFIC"], 0);
    QCOMPARE(depois["COMPRAS"], antes["COMPRAS"]);      // rolled back with COMPPED
    QCOMPARE(depois["COMPPED"], antes["COMPPED"]);
    QCOMPARE(depois["CLIENTES"], antes["CLIENTES"]);    // not run
    QVERIFY(w.isVisible());
    // The window stays open, but with the button disabled it cannot confirm a second time.
    QVERIFY(!w.BitBtn1->isEnabled());
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::retornaWritesNothing()
{
    const QMap<QString, int> antes = counts();
    TFormLimpa w;
    ts::showAndActivate(&w);
    // With each field marked, a confirmation would raise five questions; none is registered, and
    // none may come.
    for (QLineEdit* e : w.Edits)
        ts::typeInto(e, "S");
    ts::click(w.BitBtn2);
    QVERIFY(!w.isVisible());
    QCOMPARE(counts(), antes);
    TS_VERIFY_DOOR(*m_env);
}

void TstLimpa::grabWindow()
{
    TFormLimpa w;
    ts::showAndActivate(&w);
    const QImage img = w.grab().toImage();
    QVERIFY(!img.isNull());
    // When set, names an existing folder; a picture that cannot be saved there fails the test.
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PNG");
    if (!keep.isEmpty())
        QVERIFY(img.save(keep + "/limpa.png"));
    TS_VERIFY_DOOR(*m_env);
}

QTEST_MAIN(TstLimpa)
#include "tst_limpa.moc"
