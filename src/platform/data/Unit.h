#pragma once
#include "platform/data/Connection.h"

#include <functional>

namespace pf {

// What a database failure says, by the client library's and the engine's texts.
bool isConnectionLost(const QString& text);   // the link to the server broke (or the server went)
bool isUpdateConflict(const QString& text);   // update conflict, deadlock, lock conflict
bool isUniqueViolation(const QString& text);  // a primary or unique key already holds the value

// A unit of work that finally failed, for a reason the user can act on: nothing was written
// (LinkLost, Busy), or a commit was sent and the link never came back to tell (Unknown).
// text() is the program's own sentence, then the database's message.
class UnitFailure : public DbError {
public:
    enum Reason { LinkLost, Busy, Unknown };
    UnitFailure(Reason r, const QString& text, const QString& databaseText)
        : DbError(text), m_reason(r), m_databaseText(databaseText) {}
    Reason reason() const { return m_reason; }
    QString databaseText() const { return m_databaseText; }

    // The standard sentences for a failure of this reason.
    static QString sentence(Reason r);
private:
    Reason m_reason;
    QString m_databaseText;
};

// How long a unit keeps trying.
struct UnitLimits {
    int conflictMs = 20000;   // update conflicts: retried with a short random wait for this long
                              // (0: not retried, the database's error passes)
    int linkTries = 5;        // reconnections after one broken link, and attempts lost in a unit
};

// Runs work in one Transaction on c and commits it.
// - An update conflict or deadlock rolls back and runs work again on fresh data after a short
//   random wait, so that desktops stop colliding; past the limit, UnitFailure(Busy).
// - A broken link reconnects c, ends the attachment the link left on the server (and waits until
//   it is gone, so that its outcome is final and its locks free), and asks committed() (on the new
//   attachment, outside any transaction) whether the lost attempt had committed: true ends the
//   unit as done; false runs work again. After a reconnection a key violation also asks it.
//   No committed (null): the unit is run again (for units that are safe to repeat). Past the
//   limit, UnitFailure(LinkLost), or UnitFailure(Unknown) when the last attempt had sent its commit
//   and the link never came back to tell.
// - Any other DbError (and any other exception) rolls back and passes.
// Inside a caller's transaction work runs once, as part of it. Returns the attempts made.
int runUnit(Connection& c, const std::function<void()>& work, const std::function<bool()>& committed,
            const UnitLimits& limits = {});

} // namespace pf
