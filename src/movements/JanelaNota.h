#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
struct DadosNota;

// What the invoice entry and exit windows share: the header fields that both have, the item
// being typed (product, quantity, cost, sale price), the in-memory item list TabPedido with
// its grid and total, "&Confirme", "&Estornar" and the product picker.
class TJanelaNota : public QDialog {
    Q_OBJECT
public:
    // vendaInteira: the sale price of a listed item is a whole number (exit).
    TJanelaNota(bool vendaInteira, QWidget* parent);
    ~TJanelaNota() override;
    void done(int r) override;

    QLineEdit* Edit7;        // document
    QLineEdit* MaskEdit1;    // date
    QLineEdit* Edit2;        // remark
    QLineEdit* Edit6;        // supplier / client
    QToolButton* SpeedButton2;
    QLineEdit* Edit8;        // "Pedido Numero"
    QLineEdit* Edit1;        // product
    QToolButton* SpeedButton1;
    QLabel* Label2;          // product name
    QLabel* Label15;         // "Estoque..: "
    QLineEdit* Edit3;        // quantity
    QLineEdit* Edit5;        // cost
    QLineEdit* Edit4;        // sale price
    QLabel* Label11;         // "Total Custo"
    pf::DBGrid* DBGrid1;
    QPushButton* BitBtn1;    // "&Confirme"
    QPushButton* BitBtn4;    // "&Estornar"
    QPushButton* BitBtn3;    // processing
    QPushButton* BitBtn2;    // "&Retornar"

    pf::MemTable TabPedido;  // Codigo, Nome, Quantidade, Valor, Vendedor, Tot
    pf::DataSource DSPedido;
    pf::Table TabEmpresa;

    void Edit1Enter();
    void Edit1Exit();
    void Edit5Exit();
    void SpeedButton1Click();
    void BitBtn1Click();
    void BitBtn4Click();

    // Adds an item to the list (venda null: none).
    void adicionaItem(const QString& codigo, const QString& nome, double quantidade, double valor,
                      const QVariant& venda);
    void recalcula();
    double total() const;
    // The fields and the list as the run takes them; fixes the date (today), the order
    // number ("0") of the fields as the runs do.
    void preencheNota(DadosNota& nota);
    // After a run: the list emptied, the total "0,00", the typed fields cleared.
    void limpaAposProcessar();

protected:
    QGridLayout* m_cabecalho;   // header rows, filled by the window
    QHBoxLayout* m_botoes;      // buttons beside "&Confirme" and "&Estornar"
    pf::Connection& m_conn;
    QString m_fornecedorDoProduto;   // FORNECEDOR of the product last looked up or picked
    void criaLista();
    void focoNoProduto();
    void primeiroProduto();

private:
    bool m_vendaInteira;
    double m_venda = 0;   // VENDA of the firm's row, read at opening
};
