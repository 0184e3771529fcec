#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QRadioButton;

// The product picker: finds a product by part of its name or reference. However it closes,
// it leaves the code under the list's cursor in CodigoSelecionado ("" for an empty list) and
// the shared Tabela->TabProd open on that code. Open it with pf::dialogs::showModal.
class TFormLcPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormLcPro(QWidget* parent = nullptr);
    ~TFormLcPro() override;

    void done(int r) override;

    pf::Query TabProd;
    pf::DataSource DataSource1;
    QLineEdit* Edit1;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioGroup1Nome;        // "Nome Produto"
    QRadioButton* RadioGroup1Referencia;  // "Referência"
    pf::DBGrid* DBGrid1;

    void FormShow();
    void Edit1Change();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void entregaCodigo();
    QString m_ultimaConsulta;
    bool m_aberto = false;
    bool m_entregue = false;
};
