#pragma once
// The selection window the entry and exit listings share: a period, an invoice number
// ("0": all) and one query on ESTFIC that the report layout runs over. Closes after the run.
#include "platform/data/Query.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;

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
    pf::Query QProd;       // Codigo, Nome, locacao of every product
    pf::Query QFic;        // the listing's rows, by date and invoice number

    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    // The values of a code's product row in QProd (the first one: CODIGO, NOME, LOCACAO, VALOR),
    // or none.
    QVector<QVariant> produto(const QString& codigo) const;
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
    void carregaProdutos();
    QHash<QString, int> m_produtos;
    QString m_periodo;
    bool m_fechado = false;
};
