#include "platform/data/Unit.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <exception>

namespace pf {

namespace {
bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// Marks the connection while a unit runs again after a broken link.
class Repeating {
public:
    Repeating(Connection& c, bool on) : m_c(c), m_before(c.repeatingAfterLostLink()) { m_c.setRepeatingAfterLostLink(on); }
    ~Repeating() { m_c.setRepeatingAfterLostLink(m_before); }
private:
    Connection& m_c;
    bool m_before;
};
} // namespace

bool isConnectionLost(const QString& text)
{
    return containsAny(text, {"Error reading data from the connection", "Error writing data to the connection",
                              "connection shutdown", "connection lost to database",
                              "Unable to complete network request", "connection rejected by remote interface",
                              "invalid database handle", "Connection reset by peer", "Broken pipe"});
}

bool isUpdateConflict(const QString& text)
{
    return containsAny(text, {"update conflicts with concurrent update", "deadlock", "lock conflict on no wait"});
}

bool isUniqueViolation(const QString& text)
{
    return containsAny(text, {"violation of PRIMARY or UNIQUE KEY constraint"});
}

QString UnitFailure::sentence(Reason r)
{
    if (r == LinkLost)
        return QStringLiteral("Nada foi gravado: a ligação com o servidor do banco de dados caiu e não voltou.\n"
                              "Confira a rede e confirme de novo.");
    return QStringLiteral("Nada foi gravado: outro terminal está com estes registros em uso há muito tempo.\n"
                          "Confirme de novo em instantes.");
}

bool unitRepeatsAfterLostLink(const Connection& c)
{
    return c.repeatingAfterLostLink();
}

int runUnit(Connection& c, const std::function<void()>& work, const std::function<bool()>& committed,
            const UnitLimits& limits)
{
    if (c.inTransaction()) {
        work();
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    int links = 0;
    bool lostBefore = false;
    for (int attempt = 1;; ++attempt) {
        QString failure;
        std::exception_ptr error;
        try {
            Repeating mark(c, lostBefore);
            Transaction t(c);
            work();
            t.commit();
            return attempt;
        } catch (const DbError& e) {
            failure = e.text();
            error = std::current_exception();
        }
        // The transaction is rolled back (a broken one is dropped by the server).
        const bool lost = isConnectionLost(failure) || c.linkLost();
        if (lost) {
            lostBefore = true;
            for (;;) {
                if (++links > limits.linkTries)
                    throw UnitFailure(UnitFailure::LinkLost,
                                      UnitFailure::sentence(UnitFailure::LinkLost) + QStringLiteral("\n\n") + failure,
                                      failure);
                // The server may be restarting: wait a little longer each time.
                if (links > 1)
                    QThread::msleep(ulong(100 << qMin(links - 2, 4)));
                try {
                    c.reopen();
                    if (committed && committed())
                        return attempt;
                    break;
                } catch (const DbError& e) {
                    if (!isConnectionLost(e.text()) && !c.linkLost())
                        throw;
                    failure = e.text();
                    c.noteFailure(failure);
                }
            }
            continue;
        }
        if (lostBefore && committed) {
            // The lost attempt may have committed while this one ran: its rows stand in the way.
            bool done = false;
            try {
                done = committed();
            } catch (const DbError&) {
            }
            if (done)
                return attempt;
        }
        if (!isUpdateConflict(failure) || limits.conflictMs <= 0)
            std::rethrow_exception(error);
        if (clock.elapsed() > limits.conflictMs)
            throw UnitFailure(UnitFailure::Busy,
                              UnitFailure::sentence(UnitFailure::Busy) + QStringLiteral("\n\n") + failure, failure);
        // Another desktop holds or has just changed the same rows: begin again on fresh data after a
        // short random wait, longer as the collisions repeat.
        const int span = 2 + 4 * qMin(attempt, 12);
        QThread::msleep(ulong(QRandomGenerator::global()->bounded(1, span)));
    }
}

} // namespace pf
