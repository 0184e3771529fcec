#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"
#include "platform/data/MasterDetail.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

// Purchase orders: the header of the current order (COMPRAS), its items (COMPPED rows whose
// CODPED is the order's CODIGO), the totals, printing and deleting.
class TFormCompras : public QDialog {
    Q_OBJECT
public:
    explicit TFormCompras(QWidget* parent = nullptr);
    ~TFormCompras() override;
    void done(int r) override;

    pf::Table TabCompras;     // the orders; the current row is the current order
    pf::Query TabPedComp;     // the current order's items, with TOTAL, NOME and UNID
    pf::Table TabForne;
    pf::Query TabProd;        // the product last looked up (see carregaProduto)
    pf::Table TabEmpresa;
    pf::DataSource DSCompras;
    pf::DataSource DSPedComp;
    std::unique_ptr<pf::MasterDetail> Itens;

    pf::DBEdit* DBEdit5;      // "Pedido" (disabled)
    pf::DBEdit* DBEdit1;      // "Data pedido"
    pf::DBEdit* DBEdit3;      // "Data para entrega"
    pf::DBEdit* DBEdit4;      // "Prazo"
    pf::DBEdit* DBEdit2;      // "Fornecedor"
    QToolButton* SpeedButton1;
    QLabel* LabelNomeForne;   // NomeForne
    pf::DBEdit* DBEdit6;      // "Observação"
    pf::DBGrid* DBGrid1;
    QLabel* Label11;          // "Pedido"
    QLabel* Label15;          // "IPI"
    QLabel* Label16;          // "Total"
    QPushButton* BitBtn7;     // "&A-Novo Pedido"
    QPushButton* BitBtn8;     // "&B-Ver Pedidos"
    QPushButton* BitBtn9;     // "&C-Excluir Pedido"
    QPushButton* BitBtn6;     // "&D-Confirme"
    QPushButton* BitBtn1;     // "&E-Inserir"
    QPushButton* BitBtn2;     // "&F-Alterar"
    QPushButton* BitBtn3;     // "&G-Excluir"
    QPushButton* BitBtn5;     // "&P-Imprimir"
    QPushButton* BitBtn10;    // "&R-Retornar"

    void FormCreate();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn6Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void DBEdit2Exit();
    void SpeedButton1Click();

    // Loads TabProd with the product of this code (exact); true when there is one.
    bool carregaProduto(const QString& codigo);
    // Whether PRODUTOS.CODIGO can hold the code whole (length and characters).
    bool codigoCabe(const QString& codigo);
    // The current order's number, 0 when there is none.
    int pedidoAtual() const;
    // The three totals as computed (the labels hold them formatted).
    struct Totais {
        double pedido = 0, ipi = 0, total = 0;
    };
    Totais totais() const;
    void recalcula();
    // The item list again after a dialog wrote to it.
    void releItens();

private:
    bool semPedido() const;
    void mostraNomeForne();
    void dataSaida(pf::DBEdit* e);
    pf::Connection& m_conn;
};

extern TFormCompras* FormCompras;
