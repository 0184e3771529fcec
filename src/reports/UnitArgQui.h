#pragma once
#include "reports/MoldeRelatorio.h"

// The label-printer's report layout: one label a page (110.33125 x 63.5 mm, 5 mm margins)
// for each row of the shared product table of Tabela, with the firm's name of its firm table.
class TFormArgQui : public TMoldeQui {
public:
    TFormArgQui();
    ~TFormArgQui() override;

    void FormCreate();
    bool QRSubDetail1BeforePrint(pf::report::Band& b);

    pf::report::Item* QRLabelEmpresa = nullptr;   // Arial 12 bold, the first 25 characters
    pf::report::Item* QRLabelNome = nullptr;      // Arial 12, the first 35 characters
    pf::report::Item* QRLabelCodigo = nullptr;    // Arial 12, trimmed
    pf::report::Item* QRLabelBarras = nullptr;    // 40 pt

private:
    std::unique_ptr<pf::report::DataSetSource> m_produtos;
};

extern TFormArgQui* FormArgQui;
