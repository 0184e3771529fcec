#pragma once
#include "reports/MoldeEtiqueta.h"
#include "reports/MoldeRelatorio.h"

class TFormEtiqsimples;

// The small labels' report layout: the selection window's Table1 as a sheet of five labels a
// row; positions from etiqueta2.INI.
class TFormEtiqSimpQui : public TMoldeQui {
public:
    explicit TFormEtiqSimpQui(TFormEtiqsimples& selecao);
    ~TFormEtiqSimpQui() override;

    void FormCreate();
    bool QRSubDetail1BeforePrint(pf::report::Band& b);

    etiqueta::LayoutPequena Layout;   // as read at the creation

    pf::report::Item* QRLabelNome = nullptr;     // Arial 7, the first 15 characters
    pf::report::Item* QRLabelBarras = nullptr;   // 28 pt

private:
    etiqueta::Celulas m_celulas;
};

extern TFormEtiqSimpQui* FormEtiqSimpQui;
