#pragma once
#include "reports/MoldeEtiqueta.h"

// The large labels' layout editor: the eight lines of etiqueta1.INI.
class TFormAjuEti1 : public etiqueta::TAjustaEtiqueta {
    Q_OBJECT
public:
    explicit TFormAjuEti1(QWidget* parent = nullptr);
    // The defaults, then the file; an empty bar-code size becomes "16", an empty text size "7".
    void FormCreate() override;
    static QVector<etiqueta::CampoEditor> campos();
};
