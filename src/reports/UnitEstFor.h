#pragma once
#include "platform/data/Query.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Movements by supplier: for one supplier and a period, each product linked to it with its
// entries and exits of the period (of any supplier) and its value on a basis. Closes after the run.
class TFormEstFor : public QDialog {
    Q_OBJECT
public:
    explicit TFormEstFor(QWidget* parent = nullptr);
    ~TFormEstFor() override;

    QLineEdit* MaskEdit1;       // "Periodo"
    QLineEdit* MaskEdit2;       // "a "
    QComboBox* ComboBox1;       // "Fornecedores"
    TRadioGroup* RadioGroup4;   // "| Usar valores |"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabForne;
    TTabelaTrabalho TabCenCusto;

    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    // The supplier's products with their sums of the period and their rows, in one statement.
    static QString sqlLinhas(int base);   // base: the value radio's item (cost, sale, average)

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void geraLinhas(qint32 fornecedor, const QDate& de, const QDate& ate);
    bool m_fechado = false;
};

extern TFormEstFor* FormEstFor;
