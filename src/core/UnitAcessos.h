#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The authorisation window "Operação Restrita": another user authorises an operation.
// A match sets SenhaMaster and AcessoAutorizado; "Cancela" sets nothing.
class TFormAcessos : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcessos(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* EditNome;
    QLineEdit* EditSenha;
    QPushButton* BitBtn1;   // "&Ok"
    QPushButton* BitBtn2;   // "Cancela"
    void BitBtn1Click();
};
