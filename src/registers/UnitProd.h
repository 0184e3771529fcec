#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "S" from the creation of a product in the code field until it is confirmed or another
// product is loaded; "N" otherwise.
extern QString ProdutoNovo;
// The default date of the initial stock: set whenever the product window opens.
extern QDateTime DataEstoqueInicial;

// The product register. The caller creates it, shows it with pf::dialogs::showModal and
// frees it; it needs LOGON (and Tabela for the picker).
class TFormProd : public QDialog {
    Q_OBJECT
public:
    explicit TFormProd(QWidget* parent = nullptr);
    ~TFormProd() override;

    void done(int r) override;

    // Datasets.
    pf::Query TabProd;       // the loaded product: one row or none
    pf::Query TabForProd;    // the loaded product's supplier links
    pf::Query TabEstFic;     // new ESTFIC rows (opened empty)
    pf::Table TabTipos;
    pf::Table TabForne;
    pf::Query QFicha;
    pf::Query GridProduto;   // code and name of every product
    pf::DataSource DataSource1;   // TabProd
    pf::DataSource DataSource2;   // GridProduto
    pf::DataSource DataSource3;   // TabForne

    // Fields.
    QLineEdit* Edit1;             // the product code (not bound)
    pf::DBEdit* DBEdit15;         // REFERENCIA
    QComboBox* DBComboBox1;       // CLASSE
    pf::DBEdit* DBEdit2;          // NOME
    pf::DBEdit* DBEdit7;          // EXTENDIDA
    pf::DBEdit* DBEdit1;          // COR
    pf::DBEdit* DBEdit10;         // NCM
    pf::DBEdit* DBEdit4;          // UNIDADE
    pf::DBEdit* DBEdit11;         // MINIMO
    pf::DBEdit* DBEdit5;          // MAXIMO
    pf::DBEdit* DBEdit12;         // IMPFISCAL
    pf::DBEdit* DBEdit6;          // IPI
    pf::DBEdit* DBEdit14;         // LOCACAO
    pf::DBEdit* DBEdit17;         // COR ("Serie")
    pf::DBEdit* DBEdit16;         // GARANTIA
    pf::DBEdit* DBEdit19;         // VALIDADE
    pf::DBEdit* DBEdit18;         // NUMERO
    pf::DBEdit* DBEdit9;          // CUSTO
    pf::DBEdit* DBEdit8;          // VALOR
    pf::DBEdit* DBEdit3;          // MEMO
    pf::DBEdit* DBEdit13;         // TIPO, never shown
    QComboBox* ComboBox2;         // the product's suppliers
    pf::DBGrid* DBGrid1;          // the product list
    pf::DBGrid* DBGrid2;          // the supplier register, hidden until called
    QLabel* Image3;               // the photograph box

    QLabel* LabelMedio;           // "Custo Medio"
    QLabel* LabelMargem;          // "Margem"
    QLabel* LabelEstoque;         // "Estoque ->"
    QLabel* LabelTotal;           // "Prod Cadastrado.:nnn"

    // Buttons.
    QPushButton* BitBtn1;         // "&Confirme/Atualizar"
    QPushButton* BitBtn2;         // "&Retornar"
    QPushButton* BitBtn5;         // "Copiar/Clonar Reg"
    QPushButton* BitBtn7;         // "Cad/Alt &Foto"
    QToolButton* SpeedButton1;    // "&Novo"
    QToolButton* SpeedButton2;    // "&Loc p/Nome"
    QToolButton* SpeedButton3;    // "&Excluir"
    QToolButton* SpeedButton6;    // "Novo numeração" / "&Automatico"
    QToolButton* SpeedButton9;    // calls the supplier grid

    // Handlers.
    void FormShow();
    void Edit1Enter();
    int entradasNoCodigo() const { return m_entradasNoCodigo; }   // times the code field was entered
    void Edit1Exit();
    void SpeedButton1Click();     // new code
    void SpeedButton2Click();     // product picker
    void BitBtn1Click();          // confirmation
    void SpeedButton3Click();     // deletion
    void BitBtn5Click();          // cloning
    void BitBtn7Click();          // the photograph
    void SpeedButton6Click();     // automatic numbering
    void SpeedButton9Click();     // supplier grid
    void DBGrid2Exit();
    void DBGrid1Escolhe();

    // The display step of every way of loading a product; criado keeps ProdutoNovo.
    void MostraProduto(bool criado = false);
    void CalculaEstoque();
    bool ProdutoCarregado() const;
    // Re-runs TabProd for the code; false when no product has it.
    bool CarregaProduto(const QString& codigo);
    // Posts the loaded product; on failure shows the message and keeps what was typed.
    bool GravaProduto();
    // The text of every bound field as it stands on screen, written to the record or not.
    QVector<QString> TextosNaTela() const;
    // Reads the loaded product again and puts back the values of `digitado` that differ
    // from the stored ones as pending changes, and the texts of `tela` (TextosNaTela)
    // as typed (after a failed write).
    void RecarregaMantendo(const QVector<QVariant>& digitado, const QVector<QString>& tela = {});

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaJanela();
    void carregaGrupos();
    void carregaLista();
    void contaProdutos();
    void calculaMedioMargem();
    void preencheFornecedores();
    void abreForProd();
    bool pedeEstoqueInicial();
    void gravaCombo();
    void formataDecimais(pf::DBEdit* e);
    bool m_mostrado = false;
    bool m_listaContada = false;   // the list was just read: its rows are the count
    int m_entradasNoCodigo = 0;
    bool m_fechando = false;
    bool m_comboSujo = false;
    bool m_carregandoCombo = false;
    QList<pf::DBEdit*> camposLigados() const;
    QPointer<pf::DBEdit> m_recusado;   // the field whose leave refused its text
};
