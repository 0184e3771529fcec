/*
 * Answers the system time, or a fixed moment while one is set; each access to that moment takes
 * the mutex.
 */
#include "platform/system/Clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace pf {

namespace {
QMutex clockMutex;
QDateTime fixedMoment; // invalid: the system time
} // namespace

QDateTime clockNow()
{
    QMutexLocker lock(&clockMutex);
    if (fixedMoment.isValid())
        return fixedMoment;
    return QDateTime::currentDateTime();
}

QDate clockToday()
{
    return clockNow().date();
}

void setClock(const QDateTime& moment)
{
    QMutexLocker lock(&clockMutex);
    // An invalid moment has the same effect as resetClock().
    fixedMoment = moment;
}

void resetClock()
{
    QMutexLocker lock(&clockMutex);
    fixedMoment = QDateTime();
}

} // namespace pf
