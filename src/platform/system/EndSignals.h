#pragma once
#include <functional>

namespace pf {

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C) call onSignal(signal number) from the
// event loop, never from the signal handler itself. A second call replaces the function.
// Does nothing where the platform has no such signals.
void installEndSignals(std::function<void(int)> onSignal);

// The exit status of a program ended by signal: 128 + its number, as the shells report it.
inline int exitStatusForSignal(int signal) { return 128 + signal; }

} // namespace pf
