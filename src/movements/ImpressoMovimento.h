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

// A number field in the general format; null prints nothing.
QString numeroGeral(const QVariant& v);

// The entry and exit orders: A4 over the item list, no export, a title band framed on all
// sides with the design title (Arial 18) and the firm block; y is the first free line under it.
struct CabecalhoOrdem {
    pf::report::Band* banda = nullptr;
    pf::report::Item* titulo = nullptr;
    double y = 0;
};
CabecalhoOrdem cabecalhoOrdem(pf::report::Layout& l, pf::report::RowSource* itens, const pf::report::RowSource* empresa,
                              pf::report::PreviewZoom zoom);

} // namespace impresso
