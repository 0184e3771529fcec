#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The inventory: writes every product's stock on the chosen date into ESTGERAL (one
// transaction), then prints the products whose ESTGERAL is not 0, valued at a chosen basis.
// The window closes after the preview.
class TFormInve : public QDialog {
    Q_OBJECT
public:
    explicit TFormInve(QWidget* parent = nullptr);
    ~TFormInve() override;

    QLineEdit* MaskEdit2;       // "Data do Inventario"
    QComboBox* ComboBox1;       // "Centro de Custo"
    TRadioGroup* RadioGroup1;   // "Cusro Medio", "Custo Real", "Venda"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Query QProd;            // the printed rows, sorted by classe, nome
    pf::Table TabEmpresa;
    pf::Table TabTipos;

    enum Base { BaseMedio = 0, BaseCusto = 1, BaseVenda = 2 };

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool m_fechado = false;
};

extern TFormInve* FormInve;
