#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login window: borderless, left only through its buttons.
class TFormProtecao : public QDialog {
    Q_OBJECT
public:
    explicit TFormProtecao(QWidget* parent = nullptr);

    // True when a button of this window ended the program (the caller returns at once).
    bool Encerrou() const { return m_encerrou; }

    QLabel* Label1;          // "Controle de Estoque"
    QLabel* Label2;          // the version
    QLineEdit* EditNome;
    QLineEdit* EditSenha;
    QPushButton* BitBtn4;    // confirm
    QPushButton* BitBtn2;    // exit
    QToolButton* SpeedButton1; // first-access help

    void BitBtn4Click();
    void BitBtn2Click();
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_encerrou = false;
};
