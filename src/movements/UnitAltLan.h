#pragma once
#include "platform/data/DataSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Altera Lançamento": the product and a MASTER user's name and password; on success the
// product's movement rows are listed in TFormAltLan2 for change or deletion.
class TFormAltLan : public QDialog {
    Q_OBJECT
public:
    explicit TFormAltLan(QWidget* parent = nullptr);
    ~TFormAltLan() override;

    pf::Query QFic;         // the product's ESTFIC rows, written back by ID
    QLineEdit* Edit1;       // "Codigo Produto"
    QPushButton* BitBtn1;   // "&Localizar"
    QLineEdit* Edit2;       // "Nome"
    QLineEdit* Edit3;       // user name
    QLineEdit* Edit4;       // password
    QPushButton* BitBtn2;   // "&Confirma"
    QPushButton* BitBtn3;   // "&Sair"

    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void done(int r) override;
};

// The texts of the window's checks.
QString MensagemUsuarioNaoAutorizado();
