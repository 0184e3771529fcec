#pragma once
#include "platform/data/Query.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The movement window: one stock entry or exit of a single product (or a kit) is typed and posted.
class TFormMovEst2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormMovEst2(QWidget* parent = nullptr);
    ~TFormMovEst2() override;

    void done(int r) override;

    // Fields
    QLineEdit* Edit1;        // product code, or "/" and a kit code
    QToolButton* SpeedButton1;
    QLabel* Label2;          // name
    QLineEdit* Edit8;        // batch
    QLineEdit* MaskEdit1;    // date
    QLineEdit* Edit2;        // history
    QLineEdit* MaskEdit2;    // movement code
    QLabel* Label11;
    QLineEdit* Edit3;        // quantity
    QLineEdit* Edit4;        // cost
    QLineEdit* Edit6;        // supplier
    QToolButton* SpeedButton2;
    QComboBox* ComboBox2;    // the product's suppliers
    QLineEdit* Edit7;        // cost-centre code
    QComboBox* ComboBox1;    // cost centres
    QLabel* Label16;         // cost centre's name
    QLineEdit* Edit5;        // client
    QToolButton* SpeedButton3;
    QLabel* Label15;         // client's name
    QLabel* Label13;         // stock
    QLabel* Label20;         // batch stock
    QLabel* Label5;          // location
    QPushButton* BitBtn1;    // "Confirme"
    QPushButton* BitBtn2;    // "Retornar"
    QPushButton* BitBtn3;    // "Nao Confirmar"
    QPushButton* BitBtn4;    // "Entrada Varios Itens"
    QPushButton* BitBtn5;    // "Saida Varios Itens"

    pf::Query QProd;
    pf::Table TabGenero;

    void FormCreate();
    void Edit1Enter();
    void Edit1Exit();
    void Edit8Exit();
    void MaskEdit2Exit();
    void ComboBox1Enter();
    void ComboBox1Exit();
    void Edit7Exit();
    void Edit6Enter();
    void Edit6Exit();
    void Edit5Enter();
    void Edit5Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

private:
    pf::Connection& m_conn;
    void carregaProduto(const QString& codigo);
    void abreTabelas();
    void fechaTabelas();
    void fechaKits();
    void preencheFornecedores(const QString& codigo);
    void focoEm(QWidget* w);
    void focoNoProduto();
    void cauda();
};
