#pragma once
#include "reports/ListagemMovimento.h"

// The exit listing: the exits of a period (or of one invoice) with the product's sale price
// and the movement's unit cost.
class TFormRelSai : public TFormListaMov {
    Q_OBJECT
public:
    explicit TFormRelSai(QWidget* parent = nullptr);
    ~TFormRelSai() override;

    static QString sql(bool umaNota);

protected:
    QString sqlListagem(bool umaNota) const override { return sql(umaNota); }
    QString periodo(const QString& de, const QString& ate) const override;
    void mostra() override;
};

extern TFormRelSai* FormRelSai;
