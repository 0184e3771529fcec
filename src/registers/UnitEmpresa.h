#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>

class QPushButton;

// The firm's record: name, address, city and state shown, the two tax numbers editable.
// "Retornar" stores CNPJ and IESTADUAL alone and refreshes NomeEmpresa; any other close
// stores nothing.
class TFormEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmpresa(QWidget* parent = nullptr);
    ~TFormEmpresa() override;

    pf::Table TabEmpresa;
    pf::DataSource DataSource1;
    pf::DBEdit* DBEdit1;    // "Empresa"
    pf::DBEdit* DBEdit2;    // "Endereço"
    pf::DBEdit* DBEdit3;    // "Cidade"
    pf::DBEdit* DBEdit4;    // "Estado"
    pf::DBEdit* DBEdit5;    // "CNPJ"
    pf::DBEdit* DBEdit6;    // "I Estadual"
    QPushButton* BitBtn1;   // "Retornar"

    void FormCreate();
    void BitBtn1Click();

protected:
    void done(int r) override;
};

// Stores the firm's two tax numbers in the one EMPRESA row, touching no other column.
// Throws pf::DbError (also when the table has no row).
void GravaDadosFiscais(pf::Connection& conn, const QString& cnpj, const QString& iestadual);
