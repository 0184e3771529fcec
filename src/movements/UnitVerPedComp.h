#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>

class QPushButton;

// The purchase-order picker: all orders in the table's order. However it closes (the button, a
// double click, any key typed in the grid, the close box) it leaves the CODIGO under the
// cursor in CodigoSelecionado ("" with no orders). There is no cancel.
class TFormVerPedComp : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerPedComp(QWidget* parent = nullptr);
    ~TFormVerPedComp() override;
    void done(int r) override;

    pf::Table TabCompras;
    pf::DataSource DataSource1;
    pf::DBGrid* DBGrid1;
    QPushButton* BitBtn1;   // "Retornar"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_entregue = false;
};
