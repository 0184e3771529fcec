#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QDialog>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What sets a code-and-name register window apart from the other one.
struct CadastroSimplesConfig {
    QString objectName;     // of the window
    QString caption;
    QString table;          // update table
    QString sql;            // SELECT of the dataset
    QString dataSetName;    // objectName of the dataset
    QString nameField;      // the name column
    QString nameTitle;      // the list's title over the name column
    QString generator;      // of the new rows' ID
    bool codigoComZeros;    // opening, arrows and "Novo" show the code with six digits
    bool reordenaAoConfirmar;
};

// A register of whole-number codes with a name: two plain fields, a list, next-code proposal.
class TCadastroSimples : public QDialog {
    Q_OBJECT
public:
    TCadastroSimples(const CadastroSimplesConfig& config, QWidget* parent);

    pf::Query Tab;
    pf::DataSource DataSource1;

    QPushButton* SpeedButtonPrimeiro;
    QPushButton* SpeedButtonAnterior;
    QPushButton* SpeedButtonProximo;
    QPushButton* SpeedButtonUltimo;
    QPushButton* SpeedButton1;   // "Novo"
    QPushButton* SpeedButton3;   // "Excluir"
    QPushButton* SpeedButton7;   // "Retornar"
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;            // code
    QLineEdit* Edit2;            // name
    QPushButton* BitBtn1;        // "Confirme"
    pf::DBGrid* DBGrid1;

    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void BitBtn1Click();
    void DBGrid1Event();

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraLinha(bool comMascara);
    QString textoCodigo(qint64 codigo, bool comMascara) const;
    // Run under pf::dialogs::guarded when a step fails: the dataset's pending change is dropped.
    const std::function<void()> m_descarta = [this] { Tab.cancel(); };

    CadastroSimplesConfig m_cfg;
};
