#pragma once
#include <QDate>
#include <QDateTime>

namespace pf {

// The one clock of the program: the system time, unless a test has set it.
QDateTime clockNow();
QDate clockToday();

// Fixes the clock at the given moment (it stands still there) until resetClock().
void setClock(const QDateTime& moment);
void resetClock();

} // namespace pf
