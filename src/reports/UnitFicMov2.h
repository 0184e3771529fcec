#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The stock card: every movement of one product in a period, in the order they were recorded,
// with a running stock from the balance before the period; narrowed to a supplier and/or a
// client. It stays open after the preview.
class TFormFicMov2 : public TJanelaSelecao {
    Q_OBJECT
public:
    explicit TFormFicMov2(QWidget* parent = nullptr);
    ~TFormFicMov2() override;

    QLineEdit* Edit1;        // "Codigo Produto"
    QPushButton* BitBtn1;    // "&Localizar"
    QLineEdit* Edit2;        // "Nome"
    QLineEdit* Edit3;        // "Fornecedor"
    QLineEdit* Edit4;        // "Cliente"
    QLineEdit* MaskEdit1;    // "Periodo"
    QLineEdit* MaskEdit2;    // "a"
    QPushButton* BitBtn2;    // "&Imprimir"
    QPushButton* BitBtn3;    // "&Sair"
    QLabel* saldo;           // carries the opening balance to the layout; never shown

    pf::Query TabProd;       // CODIGO, NOME of PRODUTOS in code order
    pf::Table TabEmpresa;
    TTabelaTrabalho TabFicha;

    void FormCreate();
    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose() override;

    // The statements of a run (bound: code, start, end, then the supplier and the client where
    // they narrow). The opening balance sums the rows from 1 January 1980 to the day before.
    static QString sqlSaldo(bool fornecedor, bool cliente);
    static QString sqlMovimentos(bool fornecedor, bool cliente);

private:
    void criaFicha();
    void carregaProdutos();
};

extern TFormFicMov2* FormFicMov2;
