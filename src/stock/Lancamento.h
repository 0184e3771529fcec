#pragma once
#include "platform/data/Connection.h"

#include <QDate>
#include <QString>

// The fields of the movement window as they stand when "Confirme" is pressed.
struct DadosLancamento {
    QString codigo;           // product code, already normalised (not a kit)
    QString lote;             // batch field
    QString data;             // date field (dd/mm/yy)
    QString historico;        // history field
    QString codMovimento;     // "0" exit, "1" entry with supplier link, anything else entry
    QString quantidade;       // quantity field
    QString custo;            // cost field
    QString centroCusto;      // cost-centre code field
    QString cliente;          // client field
    QString fornecedor;       // supplier field
    QString nomeMostrado;     // the name label
    QString estoqueMostrado;  // the stock label
    QString operador;         // the logged-in user
};

// The window's fields after the posting's own fixes: batch trimmed, a date that does not read
// becomes today, numbers that do not read become "0", a stock label that does not read "0".
DadosLancamento CorrigeCampos(const DadosLancamento& d);

struct ResultadoLancamento {
    enum Situacao { Lancado, ProdutoNaoLocalizado, SaidaRecusada, QuantidadeNegativa, CustoNegativo };
    Situacao situacao = Lancado;
    DadosLancamento campos;   // the fixed fields (CorrigeCampos)
    QString avisoMinimo;      // the minimum-stock warning to show, or empty
    int idMovimento = 0;      // ID of the ESTFIC row written
    int tentativas = 0;       // transactions started (more than 1 after update conflicts)
};

// Posts one single-product entry or exit in one transaction on conn: the log row, the ESTFIC
// row, for an entry MEDIO (from the stock and MEDIO read in the transaction) and CUSTO, and
// for movement code "1" the supplier link, as one unit of work (ExecutaUnidade: retried on an
// update conflict, posted exactly once across a broken link).
// Nothing is written for a product that is not registered (or a code longer than the column),
// an exit refused by SCL1 = 1 (the product row is taken before the stock is read, so the check
// holds against other desktops), a negative quantity, or a negative cost of an entry.
// An entry's MEDIO weighs the stock on hand at the product's MEDIO, or at its CUSTO when MEDIO is
// empty. Throws pf::DbError (nothing written; pf::UnitFailure when the link does not come back or
// other desktops hold the product too long), and pf::EConvertError
// when SCL1 is 1 and the quantity of an exit does not read as a number.
ResultadoLancamento Lancamento(pf::Connection& conn, const DadosLancamento& dados);

// The texts of the refusal and of the minimum-stock warning.
QString MensagemSaidaRecusada();
QString MensagemEstoqueMinimo(double minimo, double estoqueFinal);
QString MensagemQuantidadeNegativa();
QString MensagemCustoNegativo();
