#pragma once
#include "reports/MoldeEtiqueta.h"
#include "reports/MoldeRelatorio.h"

class TFormEtiqueta;

// The large labels' report layout: the selection window's Table1 as a sheet of labels, the
// labels-per-row choice given at creation; positions and sizes from etiqueta1.INI.
class TFormEtiqBar : public TMoldeQui {
public:
    // porLinha: the selected item of the labels-per-row choice, 0 to 3 for 1 to 4 labels.
    TFormEtiqBar(TFormEtiqueta& selecao, int porLinha);
    ~TFormEtiqBar() override;

    void FormCreate();
    bool QRSubDetail1BeforePrint(pf::report::Band& b);

    etiqueta::LayoutGrande Layout;   // as read at the creation
    int PorLinha = 4;                // labels per row, 1 to 4

    // The three texts of one label: name, code line, bar code.
    pf::report::Item* QRLabelNome = nullptr;
    pf::report::Item* QRLabelCodigo = nullptr;
    pf::report::Item* QRLabelBarras = nullptr;

private:
    TFormEtiqueta& m_selecao;
    etiqueta::Celulas m_celulas;
};

extern TFormEtiqBar* FormEtiqBar;
