#pragma once
#include "platform/data/DataSet.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

// The program configuration: SCL1 of EMPRESA, 1 when an exit beyond the stock is refused.
class TFormCFG : public QDialog {
    Q_OBJECT
public:
    explicit TFormCFG(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;   // "Nao Permite saida no estoque Negativo"
    QPushButton* BitBtn1;   // "Confirmar"
    pf::Query Empresa;      // its SQL is set before each use

    void FormCreate();
    void BitBtn1Click();
};
