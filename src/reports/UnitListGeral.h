#pragma once
#include "platform/data/DataSet.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// The general product listing: the products of one group or of all, by group and then by
// code or name.
class TFormListGeral : public QDialog {
    Q_OBJECT
public:
    explicit TFormListGeral(QWidget* parent = nullptr);
    ~TFormListGeral() override;

    TRadioGroup* RadioGroup1;   // "| Ordem de Impressao |"
    QComboBox* ComboBox1;       // "Grupo / Família"
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabTipos;
    pf::Query QProd;

    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    static QString sqlProdutos(bool todos, bool alfabetica);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_fechado = false;
};

extern TFormListGeral* FormListGeral;
