#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QDialog>

class QPushButton;

// Lists every supplier link of products (FORNEPROD) and deletes them.
class TFormforpro : public QDialog {
    Q_OBJECT
public:
    explicit TFormforpro(QWidget* parent = nullptr);

    pf::Table TabForProd;
    pf::DataSource DataSource1;
    pf::DBGrid* DBGrid1;
    QPushButton* BitBtn1;   // "&Excluir"
    QPushButton* BitBtn2;   // "&Retornar"

    void FormCreate();
    void BitBtn1Click();
    void done(int r) override;
};
