#pragma once
#include "reports/ListagemMovimento.h"

// The entry listing: the entries of a period (or of one invoice) with their unit cost.
class TFormEntrada : public TFormListaMov {
    Q_OBJECT
public:
    explicit TFormEntrada(QWidget* parent = nullptr);
    ~TFormEntrada() override;

    static QString sql(bool umaNota);

protected:
    QString sqlListagem(bool umaNota) const override { return sql(umaNota); }
    QString periodo(const QString& de, const QString& ate) const override;
    void mostra() override;
};

extern TFormEntrada* FormEntrada;
