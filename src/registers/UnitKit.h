#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>
#include <memory>

namespace pf {
class MasterDetail;
}

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;

// The kit window: kits (KITMASTER) with their components (KITPROD) on the shared datasets of
// Tabela, the cost of the kit on show from its products' current costs, and the kit reports.
class TFormKit : public QDialog {
    Q_OBJECT
public:
    explicit TFormKit(QWidget* parent = nullptr);
    ~TFormKit() override;

    void done(int r) override;

    QMenuBar* MainMenu1;
    QAction* AVisualizarArquivos1;   // "&A-Visualizar Arquivos"
    QAction* ZSairdoKits1;           // "&Z-Sair do Kits" (Manutenção)
    QAction* ARelatoriosdosKits1;    // "&A-Relatorios dos Kits"
    QAction* BImprimirComposicao1;   // "&B-Imprimir Composição"
    QAction* ZSairdoKits2;           // "&Z-Sair do Kits" (Sair)

    pf::DataSource DataSource1;      // Tabela->TabkitMaster
    pf::DataSource DataSource2;      // Tabela->TabKitProd
    pf::DBText* DBText1;             // CODIGO
    pf::DBEdit* DBEdit2;             // NOME
    pf::DBEdit* DBEdit6;             // VALOT
    QPushButton *SpeedButtonPrimeiro, *SpeedButtonAnterior, *SpeedButtonProximo, *SpeedButtonUltimo;
    QLabel* LabelCusto;              // the kit's cost, "0.00" in 12 characters
    QPushButton* BitBtn1;            // "Novo Kit"
    QPushButton* BitBtn2;            // "Excluir" (the kit)

    pf::DBGrid* DBGrid1;             // the components
    QLineEdit* Edit2;                // "Cod Produto"
    QToolButton* SpeedButton1;       // the product picker
    QLineEdit* Edit3;                // "Nome do Produto"
    QLineEdit* Edit4;                // "Quantidade"
    QPushButton* BitBtn3;            // "Novo Prod"
    QPushButton* BitBtn4;            // "Confirma"
    QPushButton* BitBtn5;            // "Excluir" (the component)

    QFrame* Panel1;                  // the new-kit panel
    QLineEdit* Edit5;                // "Codigo"
    QLineEdit* Edit6;                // "Nome"
    QLineEdit* Edit7;                // "Valor"
    QPushButton* BitBtn6;            // "Retornar"
    QPushButton* BitBtn7;            // "Confirmar"

    void FormCreate();
    void MostraKit();                // the components of the kit on show and its cost
    void CalculaCusto();
    void SpeedButtonPrimeiroClick();
    void SpeedButtonAnteriorClick();
    void SpeedButtonProximoClick();
    void SpeedButtonUltimoClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void Edit2Enter();
    void Edit2Exit();
    void SpeedButton1Click();
    void AVisualizarArquivos1Click();
    void ARelatoriosdosKits1Click();
    void BImprimirComposicao1Click();

    // CUSTO of the product of that code in the shared product table (located there); a product
    // that is no longer registered costs 0.
    static double CustoDoProduto(pf::DataSet& produtos, const QString& codProd);

    // The components follow the kit on show.
    std::unique_ptr<pf::MasterDetail> Componentes;

private:
    void move(void (pf::DataSet::*passo)());
    QString codigoDoKit() const;
};

// The kit picker: a grid over the shared kit table; it leaves the kit under its cursor as the
// current row of Tabela->TabkitMaster.
class TFormVerKits : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerKits(QWidget* parent = nullptr);

    pf::DataSource DataSource1;
    pf::DBGrid* DBGrid1;
    QPushButton* BitBtn1;   // "Retorna"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
