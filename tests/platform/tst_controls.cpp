/*
 * Drives the data-bound widgets and the form helpers with real key and mouse events on shown
 * windows. The database tests then compare the widget, the dataset behind it and the row read back
 * by SQL, so a change that stops halfway shows. In those tests ts::Env comes first, then the
 * table, its DataSource and the widgets, and destruction runs the other way round, so that no
 * widget outlives what it is bound to. The style tests replace the application's style, which all
 * slots share, and put it back by name at their end.
 */
#include "support/TestSupport.h"
#include "platform/data/DataControls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"
#include "platform/forms/Style.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>

using namespace pf;

// Data-aware controls and the form helpers, on a real window.
class TstControls : public QObject {
    Q_OBJECT
private slots:
    void editTypesIntoFieldAndPosts();
    void gridFollowsAndMovesCursor();
    void gridKeepsRowWhenPostFails_data();
    void gridKeepsRowWhenPostFails();
    void navigatorDeleteAsksFirst();
    void formHelpers();
    void standardIconsFollowTheStyle();
    void appendedItemsActAsTheComboBoxOwn_data();
    void appendedItemsActAsTheComboBoxOwn();
    void longListIsAsWideAsItsWidestText_data();
    void longListIsAsWideAsItsWidestText();
    void focusedButtonShowsAFrame_data();
    void focusedButtonShowsAFrame();
};

// Follows a value both ways between an edit and its field: typing goes through the dataset to the
// database, and a change made by the program comes back to the edit.
void TstControls::editTypesIntoFieldAndPosts()
{
    ts::Env env;
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 1, 'A')");
    Table t("TIPOS");
    t.open();
    DataSource src(&t);
    // Declared after the table and its source, so the window and the edits it owns are destroyed
    // while both still exist.
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* nome = new DBEdit(&w);
    auto* other = new QLineEdit(&w);
    lay->addWidget(nome);
    lay->addWidget(other);
    nome->bind(&src, "NOME");
    ts::showAndActivate(&w);
    QCOMPARE(nome->text(), QString("A"));
    // Nothing here sets a limit, and a plain QLineEdit allows 32767 characters: the 40 comes from
    // binding to NOME.
    QCOMPARE(nome->maxLength(), 40);
    ts::typeInto(nome, "NOVO NOME");
    // There was no call to edit(): the typing itself took the dataset out of browsing.
    QCOMPARE(t.state(), DataSet::State::Edit);
    t.post();   // the control writes what was typed before the post
    QCOMPARE(ts::scalar("SELECT NOME FROM TIPOS WHERE ID = 1").toString(), QString("NOVO NOME"));
    // The other direction: the field is set by code and the edit shows it at once, before any
    // post. The cancel then brings back the posted "NOVO NOME", not the "A" first read.
    t.edit();
    t.fieldByName("NOME").setAsString("DE FORA");
    QCOMPARE(nome->text(), QString("DE FORA"));
    t.cancel();
    QCOMPARE(nome->text(), QString("NOVO NOME"));
}

void TstControls::gridFollowsAndMovesCursor()
{
    ts::Env env;
    // ID and CODIGO both run from 1 to 3, so in CODIGO order the grid's row r holds the name "CC"
    // followed by r + 1.
    for (int i = 1; i <= 3; ++i)
        ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (?, ?, ?)", {i, i, QString("CC%1").arg(i)});
    Table t("GENERO");
    t.setOrderBy("CODIGO");
    t.open();
    DataSource src(&t);
    DBGrid grid;
    grid.bind(&src, {{"CODIGO", "Código", 50}, {"GENERO", "Nome", 100}});
    ts::showAndActivate(&grid);
    QCOMPARE(grid.model()->rowCount(), 3);
    // Row and column count from 0: (2, 1) is the third record's second bound column, GENERO.
    QCOMPARE(grid.cellText(2, 1), QString("CC3"));
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("Código"));
    // First the dataset moves and the grid follows, then the grid moves and the dataset follows.
    // Grid rows count from 0 and recNo() from 1, so row 0 is record 1.
    t.last();
    QCOMPARE(grid.currentIndex().row(), 2);
    grid.selectRow(0);
    QCOMPARE(t.recNo(), 1);
    QCOMPARE(t.fieldByName("GENERO").asString(), QString("CC1"));
}

// The two ways a user leaves a row. They enter the grid as different events, so each has to end in
// the same refused post.
void TstControls::gridKeepsRowWhenPostFails_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("click on another row") << true;
    QTest::newRow("arrow key") << false;
}

// Leaving an edited row posts it; a post the database refuses shows its message once and the
// grid and dataset stay on the edited row, still in edit state.
void TstControls::gridKeepsRowWhenPostFails()
{
    QFETCH(bool, byMouse);
    ts::Env env;
    for (int i = 1; i <= 3; ++i)
        ts::exec("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (?, ?, ?)", {i, i, QString("CC%1").arg(i)});
    // The refusal comes from a trigger inside the database, so the dataset can only learn of it
    // from the failed post itself.
    ts::exec("CREATE EXCEPTION E_RECUSA 'Alteracao recusada'");
    ts::exec("CREATE TRIGGER T_RECUSA FOR GENERO BEFORE UPDATE AS BEGIN "
             "IF (NEW.GENERO = 'RECUSADO') THEN EXCEPTION E_RECUSA; END");
    Table t("GENERO");
    t.setOrderBy("CODIGO");
    t.open();
    // The database's own text for the refused update.
    QString refused;
    // The same update is tried once with no grid bound, only to learn the error text. The cancel
    // then drops it, so the grid is bound to a dataset with no pending edit.
    t.edit();
    t.fieldByName("GENERO").setAsString("RECUSADO");
    try {
        t.post();
    } catch (const DbError& e) {
        refused = e.text();
    }
    t.cancel();
    // Had the post gone through, the text would still be empty and the test would stop here
    // instead of expecting an empty message.
    QVERIFY(refused.contains("Alteracao recusada"));

    DataSource src(&t);
    DBGrid grid;
    grid.bind(&src, {{"CODIGO", "Código", 50}, {"GENERO", "Nome", 100}});
    ts::showAndActivate(&grid);
    grid.setFocus();
    QCOMPARE(grid.currentIndex().row(), 0);
    t.edit();
    t.fieldByName("GENERO").setAsString("RECUSADO");
    // Registered before the event is sent, because the message comes up while the grid is handling
    // it.
    env.door().expectMessage(refused);
    // The click is aimed at the middle of the cell in row 2, in viewport coordinates, so it is
    // sent to the viewport. The key goes to the grid and would lead to row 1. Both leave row 0.
    if (byMouse)
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(2, 1)).center());
    else
        QTest::keyClick(&grid, Qt::Key_Down);
    // Lets whatever the grid left in the event queue run before the messages are counted.
    QCoreApplication::processEvents();
    // Exactly one: putting the grid back on its row changes the current row again, and that must
    // not start a second post.
    QCOMPARE(env.door().messages.size(), 1);
    TS_VERIFY_DOOR(env);
    // Current cell, selection and dataset are checked apart, since the grid could highlight one
    // row while the dataset stands on another. The typed "RECUSADO" is still in the field and the
    // database still holds "CC1".
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 0);
    QCOMPARE(t.recNo(), 1);
    QCOMPARE(t.state(), DataSet::State::Edit);
    QCOMPARE(t.fieldByName("GENERO").asString(), QString("RECUSADO"));
    QCOMPARE(ts::scalar("SELECT GENERO FROM GENERO WHERE ID = 1").toString(), QString("CC1"));

    // Once the edit is dropped, the grid moves the cursor again.
    t.cancel();
    grid.selectRow(2);
    QCOMPARE(t.recNo(), 3);
    // With no edit pending, leaving the row posts nothing, so the count has not grown.
    QCOMPARE(env.door().messages.size(), 1);
}

// The Delete button asks confirmDelete first, removes the row only on a true answer, and hands a
// failed removal to onError.
void TstControls::navigatorDeleteAsksFirst()
{
    ts::Env env;
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 1, 'A')");
    Table t("TIPOS");
    t.open();
    DataSource src(&t);
    DBNavigator nav;
    nav.bind(&src);
    bool answer = false;
    // The answer is captured by reference, so changing the variable later changes what the same
    // callback returns.
    nav.confirmDelete = [&] { return answer; };
    ts::click(nav.button(DBNavigator::Delete));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 1);
    answer = true;
    ts::click(nav.button(DBNavigator::Delete));
    QCOMPARE(ts::scalar("SELECT COUNT(*) FROM TIPOS").toInt(), 0);
    QString error;
    // The table is now empty and the answer is still yes, so it is the removal itself that fails;
    // its text arrives through the callback.
    nav.onError = [&](const QString& e) { error = e; };
    ts::click(nav.button(DBNavigator::Delete));   // nothing left to delete
    QVERIFY(!error.isEmpty());
}

// Types through three edits in the order a user would, so each helper is seen working together
// with the Enter order and the exit callback.
void TstControls::formHelpers()
{
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    auto* c = new QLineEdit(&w);
    for (auto* e : {a, b, c})
        lay->addWidget(e);
    forms::upperCase(a);
    forms::pointToComma(b);
    forms::dateMask(c);
    int exits = 0;
    forms::onExit(a, [&] { ++exits; });
    forms::setEnterOrder(&w, {a, b, c});
    ts::showAndActivate(&w);
    a->setFocus();
    QTest::keyClicks(a, "abc");
    QCOMPARE(a->text(), QString("ABC"));
    // Return moves the focus from the first edit to the second, and that loss of focus is the one
    // exit counted. Further down the keypad's Enter, a different key code in Qt, has to move on as
    // well.
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
    QCOMPARE(exits, 1);
    // The point is turned into a comma while it is typed, so "12.5" reads "12,5".
    QTest::keyClicks(b, "12.5");
    QCOMPARE(b->text(), QString("12,5"));
    QTest::keyClick(b, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c));
    // A masked edit keeps its separators when nothing is typed: its text is "//", not empty. That
    // is why emptiness is asked of dateFieldEmpty() and not of the text.
    QVERIFY(forms::dateFieldEmpty(c));
    QCOMPARE(c->text(), QString("//"));
    // With a mask the cursor's place decides which position a key fills. From 0, the six digits of
    // "010201" step over the separators and give "01/02/01".
    c->setCursorPosition(0);
    QTest::keyClicks(c, "010201");
    QCOMPARE(c->text(), QString("01/02/01"));
    QVERIFY(!forms::dateFieldEmpty(c));
}

// The kit's icons are the style's own, made once, and made again for another style.
void TstControls::standardIconsFollowTheStyle()
{
    // The name is kept, not the pointer: setStyle() deletes the style it replaces.
    const QString antes = QApplication::style()->name();
    QWidget w;
    // The cache key tells whether the very same icon came back; the pixels tell whether it is the
    // style's picture. The two are needed for different checks.
    const auto imagem = [](const QIcon& i) { return i.pixmap(16, 16).toImage(); };
    const QIcon a = forms::standardIcon(&w, QStyle::SP_DialogApplyButton);
    QCOMPARE(forms::standardIcon(&w, QStyle::SP_DialogApplyButton).cacheKey(), a.cacheKey());
    QCOMPARE(imagem(a), imagem(w.style()->standardIcon(QStyle::SP_DialogApplyButton)));
    // Another picture has to be another icon, so one kept icon cannot answer for all of them.
    QVERIFY(forms::standardIcon(&w, QStyle::SP_DialogCloseButton).cacheKey() != a.cacheKey());

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    const QIcon b = forms::standardIcon(&w, QStyle::SP_DialogApplyButton);
    QVERIFY(b.cacheKey() != a.cacheKey());
    QCOMPARE(imagem(b), imagem(w.style()->standardIcon(QStyle::SP_DialogApplyButton)));
    QApplication::setStyle(QStyleFactory::create(antes));
}

void TstControls::appendedItemsActAsTheComboBoxOwn_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("plainFirst");   // the plain model given before the list is editable
    QTest::newRow("list") << false << false;
    QTest::newRow("editable list") << true << false;
    QTest::newRow("editable list, plain model first") << true << true;
}

// A list filled at once answers the combo box's own calls as one filled item by item.
void TstControls::appendedItemsActAsTheComboBoxOwn()
{
    QFETCH(bool, editable);
    QFETCH(bool, plainFirst);
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* combo = new QComboBox(&w);
    lay->addWidget(combo);
    if (plainFirst)
        forms::useItemList(combo);
    combo->setEditable(editable);
    // Attached before the filling, so it shows that three items added at once give one change of
    // the current index.
    QSignalSpy mudou(combo, &QComboBox::currentIndexChanged);
    forms::appendItems(combo, {"00001 - ALFA", "00002 - BETA", "00003 - BETINA"}, {1, QVariant(), 3});
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentIndex(), 0);   // an empty list's first item is chosen, as addItem does
    QCOMPARE(combo->currentText(), QString("00001 - ALFA"));
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(combo->itemData(0).toInt(), 1);
    QVERIFY(!combo->itemData(1).isValid());
    QCOMPARE(combo->findData(3), 2);
    QCOMPARE(combo->findText("00002 - BETA"), 1);

    // Appended again, then item by item, edited and taken away.
    forms::appendItems(combo, {"00004 - GAMA"}, {4});
    combo->addItem("00005 - DELTA", 5);
    combo->insertItem(0, "00000 - Todos");
    combo->setItemText(2, "00002 - BETA NOVA");
    combo->setItemData(2, 22);
    combo->setItemData(3, QColor(Qt::red), Qt::ForegroundRole);
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->itemText(0), QString("00000 - Todos"));
    QCOMPARE(combo->currentIndex(), 1);   // the chosen item moved down with the insertion
    QCOMPARE(combo->itemText(2), QString("00002 - BETA NOVA"));
    QCOMPARE(combo->itemData(2).toInt(), 22);
    QCOMPARE(combo->itemData(5).toInt(), 5);
    // Removes ALFA, so the rest move up by one: BETA NOVA to 1, BETINA to 2 with its red colour,
    // GAMA to 3 with none.
    combo->removeItem(1);
    QCOMPARE(combo->itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));   // moved with its item
    QVERIFY(!combo->itemData(3, Qt::ForegroundRole).isValid());
    QCOMPARE(combo->itemText(1), QString("00002 - BETA NOVA"));

    if (editable) {
        // The completer looks through the appended items.
        ts::showAndActivate(&w);
        combo->setFocus();
        combo->lineEdit()->clear();
        // Five digits typed are completed in place to the whole text, which only happens if the
        // completer reads the same items as the list.
        QTest::keyClicks(combo->lineEdit(), "00003");
        QCOMPARE(combo->lineEdit()->text(), QString("00003 - BETINA"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(combo->currentIndex(), combo->findText("00003 - BETINA"));
    }

    // Emptying the list resets the index to -1, so the next append finds an empty list and picks
    // its first item again.
    combo->clear();
    QCOMPARE(combo->count(), 0);
    QCOMPARE(combo->currentIndex(), -1);
    forms::appendItems(combo, {"00009 - OUTRO"}, {9});
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentData().toInt(), 9);
}

// The counts lie on both sides of the 32 items the test takes as the limit of a short list. The
// long name makes a text of 50 characters, so a floor of 60 is above it and one of 20 below.
void TstControls::longListIsAsWideAsItsWidestText_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("widest");   // the item with the long name
    QTest::addColumn<int>("floor");    // the list's own minimum of characters
    QTest::addColumn<int>("before");   // items of short names filled first, then cleared, before the window shows
    QTest::newRow("a few items") << 3 << 1 << 0 << 0;
    QTest::newRow("long list, the long name last") << 1000 << 999 << 0 << 0;
    QTest::newRow("long list, the long name first") << 1000 << 0 << 0 << 0;
    QTest::newRow("long list, a floor above its texts") << 200 << 100 << 60 << 0;
    QTest::newRow("a long list filled again with a few") << 3 << 2 << 0 << 1000;
    QTest::newRow("a few filled again with a long list") << 1000 << 500 << 0 << 3;
    QTest::newRow("a long list filled again with a wider one") << 1000 << 500 << 20 << 1000;
}

// A list of many items takes the width of its widest text, as Qt's own measure of every item
// gives it, at most a few characters more; a list of a few is left to Qt. Until the window shows,
// the last filling is the one measured, as with Qt's own measure.
void TstControls::longListIsAsWideAsItsWidestText()
{
    QFETCH(int, items);
    QFETCH(int, widest);
    QFETCH(int, floor);
    QFETCH(int, before);
    QStringList texts;
    // The number is padded to five digits: i = 1 gives "00002 - ITEM".
    for (int i = 0; i < items; ++i)
        texts << QStringLiteral("%1 - %2").arg(i + 1, 5, 10, QLatin1Char('0'))
                     .arg(i == widest ? QStringLiteral("FORNECEDOR DE MATERIAIS DE CONSTRUCAO LTDA") : QStringLiteral("ITEM"));
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* ours = new QComboBox(&w);
    // The yardstick: a plain combo box with the same texts, floor and editable state, measured by
    // Qt alone.
    auto* qts = new QComboBox(&w);
    lay->addWidget(ours);
    lay->addWidget(qts);
    if (floor > 0) {
        ours->setMinimumContentsLength(floor);
        qts->setMinimumContentsLength(floor);
    }
    forms::useItemList(ours);
    ours->setEditable(true);
    qts->setEditable(true);
    // An earlier filling must leave no trace: after 1000 short items, a refill with 3 has to end
    // as a short list, and the reverse as a long one.
    if (before > 0) {
        QStringList first;
        for (int i = 0; i < before; ++i)
            first << QStringLiteral("%1 - ITEM").arg(i + 1, 5, 10, QLatin1Char('0'));
        forms::appendItems(ours, first);
        ours->clear();
    }
    forms::appendItems(ours, texts);
    qts->addItems(texts);
    w.show();   // Qt measures its items as the list is first shown
    QApplication::processEvents();
    QCOMPARE(ours->count(), items);
    const QFontMetrics fm = ours->fontMetrics();
    const int longest = fm.boundingRect(texts[widest]).width();
    // A short list keeps Qt's default policy and the floor it was given, so both boxes come out
    // equally wide.
    if (items <= 32) {
        QCOMPARE(ours->sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
        QCOMPARE(ours->minimumContentsLength(), floor);
        QCOMPARE(ours->sizeHint().width(), qts->sizeHint().width());
        return;
    }
    // Under this policy Qt works out the width from the minimum number of characters instead of
    // measuring each item.
    QCOMPARE(ours->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QVERIFY(ours->minimumContentsLength() >= floor);
    QVERIFY2(ours->sizeHint().width() >= qts->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(ours->sizeHint().width()).arg(qts->sizeHint().width())));
    // What that estimate may add: room for an icon with its 4 pixels, and up to one "X" from
    // rounding to whole characters. With a 16 pixel icon and an 8 pixel X that is 28 pixels.
    const int slack = ours->iconSize().width() + 4 + fm.horizontalAdvance(QLatin1Char('X'));
    QVERIFY2(ours->sizeHint().width() <= qts->sizeHint().width() + slack,
             qPrintable(QStringLiteral("%1 > %2 + %3").arg(ours->sizeHint().width()).arg(qts->sizeHint().width()).arg(slack)));
    QVERIFY(ours->sizeHint().width() > longest);
}

void TstControls::focusedButtonShowsAFrame_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("by Enter") << int(Qt::TabFocusReason);
    QTest::newRow("by the program") << int(Qt::OtherFocusReason);
    QTest::newRow("by a click") << int(Qt::MouseFocusReason);
}

// With the program's style a focused button has a frame in the highlight colour, however the
// focus came to it; the other button has none.
void TstControls::focusedButtonShowsAFrame()
{
    QFETCH(int, reason);
    const QString nomeAntes = QApplication::style()->name();
    forms::useProgramStyle();
    {
        // The inner block destroys the window before the former style is put back.
        QWidget w;
        auto* lay = new QHBoxLayout(&w);
        auto* campo = new QLineEdit(&w);
        auto* confirme = new QPushButton(QStringLiteral("Confirme"), &w);
        auto* retornar = new QPushButton(QStringLiteral("Retornar"), &w);
        lay->addWidget(campo);
        lay->addWidget(confirme);
        lay->addWidget(retornar);
        ts::showAndActivate(&w);
        campo->setFocus();
        // Qt sets this attribute once the keyboard moves the focus, and styles may draw their
        // focus mark only then. Cleared, it cannot be what brings the frame up.
        w.setAttribute(Qt::WA_KeyboardFocusChange, false);
        confirme->setFocus(Qt::FocusReason(reason));
        QApplication::processEvents();
        QVERIFY(confirme->hasFocus());
        const QColor destaque = confirme->palette().color(QPalette::Active, QPalette::Highlight);
        // The frame's left and right edges, at mid height, of each button.
        const auto moldura = [&](QPushButton* b) {
            const QImage img = b->grab().toImage();
            const int y = img.height() / 2;
            return img.pixelColor(2, y) == destaque && img.pixelColor(img.width() - 3, y) == destaque;
        };
        QVERIFY(moldura(confirme));
        QVERIFY(!moldura(retornar));
        // When the variable names a folder, each case also saves a picture of the window there,
        // numbered by its focus reason; a picture that cannot be saved fails the test.
        const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_PNG");
        if (!keep.isEmpty())
            QVERIFY(w.grab().save(keep + QStringLiteral("/botao-em-foco-%1.png").arg(reason)));
    }
    QApplication::setStyle(QStyleFactory::create(nomeAntes));
}

// The class is declared in a .cpp, so its moc output has to be included below, or its meta-object
// would be missing at link time.
QTEST_MAIN(TstControls)
#include "tst_controls.moc"
