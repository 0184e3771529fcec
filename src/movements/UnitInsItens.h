#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFormCompras;

// The item dialogs of the purchase-order window: they work on its TabProd, TabCompras and
// TabPedComp. The insertion dialog adds a row; the change dialog (UnitAltItens) changes the
// current one.
class TItensPedido : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Inserir, Alterar };
    TItensPedido(TFormCompras& compras, Modo modo, QWidget* parent = nullptr);

    QLineEdit* Edit1;          // "Produto"
    QToolButton* SpeedButton1;
    QLabel* Label4;            // the product's name
    QLabel* Label1;            // "Unidade.:" and the unit
    QLineEdit* Edit3;          // "Quantidade"
    QLineEdit* Edit2;          // "Custo"
    QLineEdit* Edit4;          // "Aliq ICMS"
    QLineEdit* Edit5;          // "Aliq IPI"
    QGroupBox* GroupBox1;      // "| Observação |"
    QLabel* Label12;           // the product's current cost ("Custo Anterior")
    QPushButton* BitBtn1;      // "Confirmar"
    QPushButton* BitBtn2;      // "Retornar"

    void Edit1Exit();
    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    TFormCompras& m_compras;
    Modo m_modo;

private:
    void mostraProduto();
};

class TFormInsItens : public TItensPedido {
    Q_OBJECT
public:
    explicit TFormInsItens(TFormCompras& compras, QWidget* parent = nullptr);
};
