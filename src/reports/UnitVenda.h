#pragma once
#include "platform/data/Query.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// The sale-price table: the products of one group or of all, by group and name.
class TFormVenda : public QDialog {
    Q_OBJECT
public:
    explicit TFormVenda(QWidget* parent = nullptr);
    ~TFormVenda() override;

    QComboBox* ComboBox1;   // group list, under "Centro de Custo"
    QPushButton* BitBtn2;   // "&Imprimir"
    QPushButton* BitBtn3;   // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabTipos;
    TConsultaOrdenada QProd;   // sorted by Classe, nome

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    static QString sqlProdutos(bool todos);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_fechado = false;
};

extern TFormVenda* FormVenda;
