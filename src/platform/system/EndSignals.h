#pragma once
#include <functional>

namespace pf {

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C) call onSignal(signal number) from the
// event loop, never from the signal handler itself. A second call replaces the function.
// Does nothing where the platform has no such signals.
void installEndSignals(std::function<void(int)> onSignal);

// For the program itself, first thing in main (before any thread starts, for the threads
// inherit it): the end signals are taken from every thread by one thread of its own, so that
// no library sees them (the embedded database engine would shut its attachments down on
// SIGTERM and SIGINT) and no thread is interrupted by them. From the first signal, or the loss
// of the display, the program ends within graceMs whatever it is doing, with status
// 128 + signal; so does an exit() that does not finish (status 1). Programs started through
// QProcess get the signals as usual (it clears the mask in the child).
void takeEndSignals(int graceMs = 3000);

// The exit status of a program ended by signal: 128 + its number, as the shells report it.
inline int exitStatusForSignal(int signal) { return 128 + signal; }

} // namespace pf
