/*
 * Supplies what is particular to the entry listing on top of TFormListaMov: its captions, its
 * query, its period wording and its preview.
 */
#include "reports/UnitEntrada.h"

#include "reports/UnitEntQui.h"

TFormEntrada* FormEntrada = nullptr;

TFormEntrada::TFormEntrada(QWidget* parent)
    : TFormListaMov({QStringLiteral("FormEntrada"), QStringLiteral("Listagem de Entrada no estoque"),
                     QStringLiteral("Movimento "), QStringLiteral("Periodo de ")},
                    parent)
{
    FormEntrada = this;
}

TFormEntrada::~TFormEntrada()
{
    if (FormEntrada == this)
        FormEntrada = nullptr;
}

// The entries with their product's name and location (none: both empty).
QString TFormEntrada::sql(bool umaNota)
{
    // With umaNota the invoice condition goes in ahead of the dates, so its value must be bound
    // first, then the two dates. Without it only the dates are bound.
    return QStringLiteral("select e.ID, e.CODIGO, e.DATA, p.NOME, p.LOCACAO, e.VALOR, e.ENTRADA "
                          "from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO where %1"
                          "e.ENTRADA <> 0 and e.DATA between cast(? as date) and cast(? as date) "
                          "order by e.DATA, e.NFISCAL, e.ID, p.ID")
        .arg(umaNota ? QStringLiteral("e.NFISCAL = ? and ") : QString());
}

QString TFormEntrada::periodo(const QString& de, const QString& ate) const
{
    return de + QStringLiteral(" a ") + ate;
}

void TFormEntrada::mostra()
{
    TFormEntQui layout(*this);
    FormEntQui = &layout;
    // Must be set before Preview, whose page header prints it.
    PeriodoEntrada = textoPeriodo();
    layout.Preview(this);
    FormEntQui = nullptr;
}
