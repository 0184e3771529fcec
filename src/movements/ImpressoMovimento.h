#pragma once
// Pieces shared by the printouts of orders and invoices.
#include "platform/report/Report.h"

#include <QString>

namespace impresso {

struct CamposBloco {
    QString empresa, endereco, cidade, estado, cnpj, inscricao;
};
inline CamposBloco camposEmpresa()
{
    return {QStringLiteral("EMPRESA"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
            QStringLiteral("ESTADO"), QStringLiteral("CNPJ"), QStringLiteral("IESTADUAL")};
}

// "EMPRESA", "ENDEREÇO", "CIDADE" with "ESTADO", "CNPJ" with "INSC ESTADUAL", each followed by
// its field of fonte, from y down; returns the y under the block.
double blocoEmpresa(pf::report::Band& banda, const pf::report::RowSource* fonte, const CamposBloco& campos,
                    double x, double y, const pf::report::Font& f);

// A4 portrait, 10 mm margins.
void paginaA4(pf::report::Layout& l);

} // namespace impresso
