#pragma once
#include "stock/Lancamento.h"

#include <QVector>

// One component of a kit: the product's code and its quantity in one kit (KITPROD).
struct ComponenteKit {
    QString codProd;
    double quant = 0;
};

// The stored code of a kit typed as text: trimmed and cut to the 10 characters of the
// column, so a longer typed code finds the kit that holds its first 10 characters.
QString ChaveKit(const QString& texto);
// The kit code of a movement's product field ("/" and the code): from its second character,
// at most 15 characters, as ChaveKit stores it.
QString CodigoKitDoCampo(const QString& campo);

struct ResultadoLancamentoKit {
    enum Situacao { Lancado, SaidaRecusada, QuantidadeNegativa };
    Situacao situacao = Lancado;
    DadosLancamento campos;     // the fixed fields (CorrigeCampos)
    QVector<int> idsMovimento;  // the ESTFIC rows written, in the components' order
    QString componenteCurto;    // on a refusal: the first product that would go below zero
};

// Posts a kit entry or exit on its components in one transaction: per component, with
// Q = quantity x its QUANT, one LOGS row "Mov Prod Entrada Qt |Saida Qt " Q (0.000) " " and the
// name label, and one ESTFIC row of Q at the component's own CUSTO (0 for a product that is
// not registered). No MEDIO, CUSTO, ESTGERAL or supplier link is written. With SCL1 = 1 an
// exit is refused as a whole, writing nothing, when any product's stock minus the quantity
// that the kit takes of it would go below zero (each product row is taken before its stock is
// read). A negative quantity writes nothing. No components: nothing is written. One unit of work
// (ExecutaUnidade). A history or batch with a character the database cannot store is refused
// first, naming it. Throws pf::DbError (nothing written), and pf::EConvertError
// when SCL1 is 1 and the quantity of an exit does not read as a number.
ResultadoLancamentoKit LancamentoKit(pf::Connection& conn, const DadosLancamento& dados,
                                     const QVector<ComponenteKit>& componentes);
