#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The network set-up window: the database server address in "SetupRede.Ini" of the settings
// folder. Saving it ends the program; the next start connects through the new address.
class TFormSetupRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupRede(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;         // "Endereco IP"
    QPushButton* BitBtn1;     // "&C-Confirmar"
    QPushButton* BitBtn2;     // "&R-Retornar"
    QPlainTextEdit* Memo1;    // the note for the server
    QStringList Lista;        // the file's lines

    void FormCreate();
    void BitBtn1Click();

    static QString ArquivoSetup();   // the settings file's path
};
