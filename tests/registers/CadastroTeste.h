#pragma once
// Helpers shared by the register tests.
#include "support/TestSupport.h"
#include "platform/data/DataControls.h"

#include <QTest>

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

} // namespace regtest
