#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFormProd;

// The initial stock of the product whose code is in CodigoSelecionado: on closing (by
// "&Confirme" or the close box) it writes the quantity as ESTGERAL and as an "Estoque Inicial"
// movement dated DataEstoqueInicial, both in one transaction, through the product window's
// datasets. Opened only by the product window's confirmation.
class TFormEstIni : public QDialog {
    Q_OBJECT
public:
    explicit TFormEstIni(TFormProd& produto, QWidget* parent = nullptr);

    void done(int r) override;

    QLineEdit* Edit2;       // "Estoque"
    QPushButton* BitBtn3;   // "&Confirme"
    QLineEdit* MaskEdit1;   // "Data"

    void BitBtn3Click();
    void FormClose();

private:
    TFormProd& m_prod;
    bool m_gravado = false;
};
