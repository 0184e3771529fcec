#pragma once
#include "platform/data/Query.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Exits by cost centre: the exits of a period booked to one cost centre (or to any, "000000"),
// one line per product with its value on a basis, grouped by product group. Stays open.
class TFormBalCen : public QDialog {
    Q_OBJECT
public:
    explicit TFormBalCen(QWidget* parent = nullptr);
    ~TFormBalCen() override;

    QLineEdit* MaskEdit1;       // "Periodo"
    QLineEdit* MaskEdit2;       // "a "
    QComboBox* ComboBox1;       // "Centro de Custo"
    TRadioGroup* RadioGroup4;   // "| Usar valores |"
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn2;       // "&Imprimir"
    QPushButton* BitBtn3;       // "&Retorna"

    pf::Table TabEmpresa;
    pf::Table TabGenero;
    pf::Table TabTipos;
    TTabelaTrabalho TabCenCusto;

    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    // The grouped statement of a run; todos: no cost-centre condition; base: the value the run
    // prices by (0 cost, 1 sale, 2 average).
    static QString sqlSaidas(bool todos, int base);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void geraLinhas(bool todos, qint32 centro, const QDate& de, const QDate& ate);
    bool m_fechado = false;
};

extern TFormBalCen* FormBalCen;
