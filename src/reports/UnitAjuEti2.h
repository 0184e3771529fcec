#pragma once
#include "reports/MoldeEtiqueta.h"

// The small labels' layout editor: the nine lines of etiqueta2.INI.
class TFormAjuEti2 : public etiqueta::TAjustaEtiqueta {
    Q_OBJECT
public:
    explicit TFormAjuEti2(QWidget* parent = nullptr);
    static QVector<etiqueta::CampoEditor> campos();
};
