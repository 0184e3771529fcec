#pragma once
#include "platform/data/Connection.h"

#include <functional>

// Runs fn inside one Transaction on conn and commits it. When the database reports an update
// conflict or a deadlock (another desktop wrote the same row), everything is rolled back and
// fn runs again on fresh data, for up to 10 seconds. Returns the number of transactions
// started. Any other pf::DbError (and any other exception) rolls back and is thrown.
int EmTransacaoRepetida(pf::Connection& conn, const std::function<void()>& fn);
