#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The connection error window: abort, or go on with the local database.
class TFormErro : public QDialog {
    Q_OBJECT
public:
    explicit TFormErro(QWidget* parent = nullptr);
    bool Abortou() const { return m_abortou; }
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* BitBtn1;   // "Abortar"
    QPushButton* BitBtn2;   // "Conectar"
    void BitBtn1Click();
    void BitBtn2Click();
private:
    bool m_abortou = false;
};
