#include "platform/data/Unit.h"
#include "platform/data/Sql.h"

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
    if (r == Unknown)
        return QStringLiteral("Não foi possível saber se foi gravado: a ligação com o servidor do banco de dados caiu "
                              "durante a gravação e não voltou.\nConfira os lançamentos antes de confirmar de novo.");
    if (r == LinkLost)
        return QStringLiteral("Nada foi gravado: a ligação com o servidor do banco de dados caiu e não voltou.\n"
                              "Confira a rede e confirme de novo.");
    return QStringLiteral("Nada foi gravado: outro terminal está com estes registros em uso há muito tempo.\n"
                          "Confirme de novo em instantes.");
}

namespace {
// Ends the attachment a broken link left on the server and waits until it is gone: its
// transaction is then committed or rolled back for good, and its locks are free. (A server that
// has not noticed the broken link would keep them, and a commit it is still writing could land
// after the check.) Nothing to do for a local database, or when the server dropped it already.
void endLostAttachment(Connection& c, int attachment)
{
    if (attachment <= 0)
        return;
    const QString sql = QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?");
    const QVector<Param> id{Param{QString(), attachment}};
    QVector<QVector<QVariant>> rows;
    // Each look runs in a transaction of its own: the monitoring tables are a snapshot per transaction.
    if (!readOutsideTransaction(c, sql, id, nullptr, &rows) || rows.isEmpty())
        return;
    execSql(c, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment});
    QElapsedTimer clock;
    clock.start();
    do {
        QThread::msleep(10);
        rows.clear();
        readOutsideTransaction(c, sql, id, nullptr, &rows);
    } while (!rows.isEmpty() && clock.elapsed() < 10000);
}
} // namespace

int runUnit(Connection& c, const std::function<void()>& work, const std::function<bool()>& committed,
            const UnitLimits& limits)
{
    if (c.inTransaction()) {
        work();
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    int lostAttempts = 0;
    bool lostBefore = false;
    for (int attempt = 1;; ++attempt) {
        QString failure;
        std::exception_ptr error;
        bool committing = false;
        const int attachment = c.attachmentId();
        try {
            Repeating mark(c, lostBefore);
            Transaction t(c);
            work();
            committing = true;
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
            // Every lost attempt is followed by a reconnection and, when that works, by the answer
            // to whether it committed; only then is the unit run again, or given up.
            for (int tries = 1;; ++tries) {
                if (tries > limits.linkTries) {
                    // A commit that was sent and never answered may have landed: say so.
                    const UnitFailure::Reason r = committing ? UnitFailure::Unknown : UnitFailure::LinkLost;
                    throw UnitFailure(r, UnitFailure::sentence(r) + QStringLiteral("\n\n") + failure, failure);
                }
                // The server may be restarting: wait a little longer each time.
                if (tries > 1)
                    QThread::msleep(ulong(100 << qMin(tries - 2, 4)));
                try {
                    c.reopen();
                    endLostAttachment(c, attachment);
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
            if (++lostAttempts >= limits.linkTries)
                throw UnitFailure(UnitFailure::LinkLost,
                                  UnitFailure::sentence(UnitFailure::LinkLost) + QStringLiteral("\n\n") + failure,
                                  failure);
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
