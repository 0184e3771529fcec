#pragma once
#include "platform/report/Layout.h"

// The page header's firm block of every report, with the report's own title above it.
struct BlocoFirma {
    pf::report::Item* titulo = nullptr;
    double altura = 0;   // mm used from the band's top
};

// The title (in its font) at the top of the band and, under it, one line each: EMPRESA,
// ENDEREÇO, CIDADE (ESTADO further right on the same line) and CNPJ, each followed by the
// field of the firm's row read from firma.
BlocoFirma MontaCabecalhoFirma(pf::report::Band& banda, const pf::report::RowSource* firma, const QString& titulo,
                               const pf::report::Font& fonteTitulo, const pf::report::Font& fonte, double y = 0);
