#pragma once
// Helpers shared by the register tests.
#include "support/TestSupport.h"
#include "platform/data/DataControls.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QTest>
#include <memory>
#include <utility>

namespace regtest {

// Makes every insert, update and delete of the table fail with a database exception;
// returns the message the database gives for it.
inline QString rejeitaGravacoes(const QString& table)
{
    ts::exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'falha de teste'"));
    ts::exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR %1 BEFORE INSERT OR UPDATE OR DELETE AS "
                            "BEGIN EXCEPTION E_TESTE; END").arg(table));
    try {
        ts::exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (-1)").arg(table));
    } catch (const pf::DbError& e) {
        return e.text();
    }
    return QString();
}

// A mouse click on a cell of the grid (the window must be shown).
inline void clicaLinha(pf::DBGrid* grid, int row, int col = 0)
{
    const QModelIndex idx = grid->model()->index(row, col);
    grid->scrollTo(idx);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(idx).center());
}

// A register table and the generator that numbers its IDs.
struct Tabela {
    QString nome;
    QString gerador;

    // A row written behind the window's back; the generator moves past its ID as the program's would.
    void insere(int id, int codigo, const QString& nomeLinha, const QString& fone = QString()) const
    {
        ts::exec(QStringLiteral("INSERT INTO %1 (ID, CODIGO, NOME, FONE) VALUES (?, ?, ?, ?)").arg(nome),
                 {id, codigo, nomeLinha, fone});
        const int atual = geradorAtual();
        if (id > atual)
            ts::scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM GeraID").arg(gerador).arg(id - atual));
    }

    int geradorAtual() const
    {
        return ts::scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM GeraID").arg(gerador)).toInt();
    }

    int contagem() const
    {
        return ts::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(nome)).toInt();
    }
};

// A register window, shown and active.
template <class W>
std::unique_ptr<W> abre()
{
    auto w = std::make_unique<W>();
    ts::showAndActivate(w.get());
    return w;
}

// The bound field of a register window for a column, or null.
template <class W>
pf::DBEdit* campo(W* w, const QString& field)
{
    for (pf::DBEdit* e : w->DBEdits)
        if (e->dataField() == field)
            return e;
    return nullptr;
}

// The caption of each widget that has a label pointing at it.
inline QHash<QWidget*, QString> rotulos(const QWidget* w)
{
    QHash<QWidget*, QString> r;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy())
            r[l->buddy()] = l->text();
    return r;
}

// Checks every bound field's caption and column in the Enter order, Enter going from each to the
// next and from the last to the confirm button; with a group, each field must lie inside it.
template <class W>
void verificaOrdemEnter(W* w, const QList<std::pair<QString, QString>>& esperado, const QWidget* grupo = nullptr)
{
    const QHash<QWidget*, QString> r = rotulos(w);
    QCOMPARE(w->DBEdits.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        pf::DBEdit* e = w->DBEdits[i];
        QCOMPARE(r.value(e), esperado[i].first);
        QCOMPARE(e->dataField(), esperado[i].second);
        if (grupo)
            QVERIFY(grupo->isAncestorOf(e));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), i + 1 < esperado.size() ? static_cast<QWidget*>(w->DBEdits[i + 1])
                                                                       : static_cast<QWidget*>(w->BitBtn1));
    }
}

// Rows "yes" / "no" for a test that answers a question both ways.
inline void simNao_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Closes a search window the way named: "enter" in the field, "listenter" in the list,
// "double" click on the second row of the list, or "close" by the close box.
template <class B>
void fechaBusca(B& b, const QString& how)
{
    if (how == QLatin1String("enter")) {
        QTest::keyClick(b.Edit1, Qt::Key_Return);
    } else if (how == QLatin1String("listenter")) {
        b.DBGrid1->setFocus();
        QTest::keyClick(b.DBGrid1, Qt::Key_Return);
    } else if (how == QLatin1String("double")) {
        const QRect r = b.DBGrid1->visualRect(b.DBGrid1->model()->index(1, 1));
        QTest::mouseClick(b.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(b.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        b.close();
    }
}

} // namespace regtest
