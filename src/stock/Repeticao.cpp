/*
 * Repeats fn in a new transaction until it commits, letting ConflitoDeAtualizacao judge from the
 * error text whether another attempt makes sense.
 */
#include "stock/Repeticao.h"
#include "stock/Lancamento.h"

#include <QElapsedTimer>

int EmTransacaoRepetida(pf::Connection& conn, const std::function<void()>& fn)
{
    const int maxTentativas = 200;
    const qint64 limiteMs = 10000;
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 1;; ++tentativa) {
        try {
            pf::Transaction t(conn);
            fn();
            t.commit();
            return tentativa;
        } catch (const pf::DbError& e) {
            // The time is tested only after a failure, so a running attempt is not interrupted.
            if (!ConflitoDeAtualizacao(e.text()) || tentativa >= maxTentativas || relogio.elapsed() > limiteMs)
                throw;
        }
    }
}
