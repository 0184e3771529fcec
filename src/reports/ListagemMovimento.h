#pragma once
// The selection window the entry and exit listings share: a period, an invoice number
// ("0": all) and one query on ESTFIC, joined to the products, that the report layout runs over.
// Closes after the run.
#include "platform/data/Query.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The listing's movements with their product's columns. The statement reads the movement's ID
// and orders a movement's rows by the product's ID: of a code that two product rows share, the
// movement comes once, with the product of the lowest ID.
class TMovimentosListados : public pf::Query {
    Q_OBJECT
public:
    using pf::Query::Query;

protected:
    QVector<QVector<QVariant>> fetch() override;
};

class TFormListaMov : public QDialog {
    Q_OBJECT
public:
    ~TFormListaMov() override;

    QLabel* Label1;        // "Movimento " / "Movimento de Saida"
    QLineEdit* MaskEdit1;  // period start
    QLineEdit* MaskEdit2;  // period end
    QLineEdit* Edit1;      // "N.Fiscal N."
    QPushButton* BitBtn2;  // "&Imprimir"
    QPushButton* BitBtn3;  // "&Retorna"

    pf::Table TabEmpresa;
    TMovimentosListados QFic;   // the listing's rows, by date and invoice number

    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    QString textoPeriodo() const { return m_periodo; }

protected:
    struct Textos {
        QString objeto, titulo, rotulo, rotuloPeriodo;
    };
    TFormListaMov(const Textos& textos, QWidget* parent);
    // The statement of the kind's rows; umaNota: with the invoice condition first.
    virtual QString sqlListagem(bool umaNota) const = 0;
    // The period text the page header prints.
    virtual QString periodo(const QString& de, const QString& ate) const = 0;
    // Creates the layout over QFic and previews it.
    virtual void mostra() = 0;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_periodo;
    bool m_fechado = false;
};
