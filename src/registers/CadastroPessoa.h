#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One bound field of a client or supplier window, in the order of the Enter key.
struct CampoPessoa {
    QString rotulo;
    QString campo;
    bool minusculas = false;   // typed text becomes small letters (else capitals)
};

// What sets the client window and the supplier window apart.
struct CadastroPessoaConfig {
    QString objectName;
    QString caption;
    QString table;
    QString sql;
    QString generator;
    QString naoCadastrado;          // question when a typed code is new
    QList<CampoPessoa> campos;
    QString grupo;                  // caption of the frame around the fields; empty: none
    QString rotuloOperador;         // read-only OPERADOR under this label; empty: none
    QString rotuloQuantidade;       // count label text before the number; empty: none
    QString confirma;               // caption of the confirm button
    bool fechaSeNaoNumero = false;  // a code that is not a number closes the window (else back to the field)
    bool recusaZero = false;        // code 0 is refused
    bool propoeProximo = false;     // "Novo" proposes the highest code + 1
    bool editaAposCriar = false;    // a new row goes back into edit mode
    bool codigoSempreDaLinha = false; // leaving the field ends with the current row's code shown
    bool enterParaProcura = false;  // Enter in the code field goes to "Procura" (else the first field)
    bool confirmaSempreGrava = false; // confirm puts the row into edit mode first
    // Tooltips (empty: none).
    QString dicaNovo, dicaExcluir, dicaLocalizar, dicaCodigo, dicaConfirma;
    // Opens the search window modally; it leaves the chosen code in CodigoSelecionado.
    std::function<void(QWidget*)> abreBusca;
};

// The client / supplier register: a code field, fields bound to the current row, lookup by code.
class TCadastroPessoa : public QDialog {
    Q_OBJECT
public:
    TCadastroPessoa(const CadastroPessoaConfig& config, QWidget* parent);

    pf::Query Tab;
    pf::DataSource DataSource1;

    QPushButton* SpeedButtonPrimeiro;
    QPushButton* SpeedButtonAnterior;
    QPushButton* SpeedButtonProximo;
    QPushButton* SpeedButtonUltimo;
    QPushButton* SpeedButton1;   // "Novo"
    QPushButton* SpeedButton2;   // "Alterar"
    QPushButton* SpeedButton3;   // "Excluir"
    QPushButton* SpeedButton4;   // "Localizar"
    QPushButton* SpeedButton7;   // "Retornar"
    QLabel* LabelQuant = nullptr;
    QLineEdit* Edit1;            // code
    QPushButton* BitBtn2;        // "Procura"
    pf::DBText* DBText1 = nullptr;   // OPERADOR
    QList<pf::DBEdit*> DBEdits;  // DBEdit1, DBEdit2, ... in the Enter order
    QPushButton* BitBtn1;        // confirm

    void FormCreate();
    void Edit1Exit();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void BitBtn1Click();
    void navega(void (pf::DataSet::*passo)());

    void done(int r) override;

private:
    void mostraCodigo();
    void mostraQuantidade();
    // An integral number within the code column's range; "1,5" is not one.
    std::optional<int> codigoDigitado() const;

    CadastroPessoaConfig m_cfg;
};

// What sets the two search windows apart.
struct BuscaPessoaConfig {
    QString objectName;
    QString caption;
    QString sql;
    bool ordemNome = false;          // the list in name order (else code order)
    bool fechaDuploClique = false;
    QString dicaEdit;
};

// Finds a row by the beginning of its name; every close hands the current row's code back in
// CodigoSelecionado as plain digits (empty when there is no row).
class TBuscaPessoa : public QDialog {
    Q_OBJECT
public:
    TBuscaPessoa(const BuscaPessoaConfig& config, QWidget* parent);

    pf::Query Tab;
    pf::DataSource DataSource1;
    QLabel* Label1;
    QLineEdit* Edit1;
    pf::DBGrid* DBGrid1;

    void Edit1Change();
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void abre();
    BuscaPessoaConfig m_cfg;
    bool m_entregue = false;   // the code was handed back for this showing
};
