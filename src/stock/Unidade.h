#pragma once
#include "platform/data/Connection.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

// The IDs a unit of work gives its new rows. Each is drawn from its generator the first time the
// unit asks for it (generators stand outside transactions) and handed out again, in the same
// order, on every later attempt: a unit run twice writes the same rows, so the row of its first
// ID tells whether an attempt whose answer was lost had committed.
class IdsDaUnidade {
public:
    explicit IdsDaUnidade(pf::Connection& conn) : m_conn(conn) {}
    // The next ID of the generator (one of the schema's) in this attempt.
    int novo(const QString& gerador);
    // The next attempt hands the IDs out again from the first.
    void recomeca() { m_usados.clear(); }
    // Whether the row of the first ID drawn is in the database (false when none was drawn).
    bool primeiraGravada();

private:
    pf::Connection& m_conn;
    QHash<QString, QVector<int>> m_porGerador;
    QHash<QString, int> m_usados;
    QString m_primeiroGerador;
    int m_primeiroId = 0;
};

// Runs unidade as one transaction on conn and commits it (pf::runUnit): an update conflict or a
// deadlock runs it again on fresh data after a short random wait; a broken link reconnects and,
// when the lost attempt had committed (the row of its first ID is there), ends as done, else runs
// it again with the same IDs. unidade may run more than once: it sets its results anew each time.
// Throws pf::UnitFailure, in the program's words, when the link does not come back or other
// desktops hold the rows for too long; any other pf::DbError passes (nothing written).
// Returns the number of attempts.
int ExecutaUnidade(pf::Connection& conn, const std::function<void(IdsDaUnidade&)>& unidade);
