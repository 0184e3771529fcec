/*
 * Feeds the shared movement window with the query for exits and previews the result. The period
 * text travels to the layout through the global PeriodoSaida, and FormSaiQui points at the layout
 * only while it exists.
 */
#include "reports/UnitRelSai.h"

#include "reports/UnitSaiQui.h"

TFormRelSai* FormRelSai = nullptr;

TFormRelSai::TFormRelSai(QWidget* parent)
    : TFormListaMov({QStringLiteral("FormRelSai"), QStringLiteral("Relatorio de Saida"),
                     QStringLiteral("Movimento de Saida"), QStringLiteral("Periodo ")},
                    parent)
{
    FormRelSai = this;
}

TFormRelSai::~TFormRelSai()
{
    if (FormRelSai == this)
        FormRelSai = nullptr;
}

// The exits with their product's name and sale price (none: empty name, price 0).
QString TFormRelSai::sql(bool umaNota)
{
    // Bind order follows the text: with umaNota the invoice number comes first, then the two
    // dates; without it, only the dates.
    return QStringLiteral("select e.ID, e.CODIGO, e.DATA, p.NOME, p.VALOR as VENDA, e.VALOR, e.SAIDA "
                          "from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO where %1"
                          "e.SAIDA <> 0 and e.DATA between cast(? as date) and cast(? as date) "
                          "order by e.DATA, e.NFISCAL, e.ID, p.ID")
        .arg(umaNota ? QStringLiteral("e.NFISCAL = ? and ") : QString());
}

QString TFormRelSai::periodo(const QString& de, const QString&) const
{
    return de;
}

void TFormRelSai::mostra()
{
    TFormSaiQui layout(*this);
    FormSaiQui = &layout;
    // Must be filled before Preview, because the page header reads it while printing.
    PeriodoSaida = textoPeriodo();
    layout.Preview(this);
    FormSaiQui = nullptr;
}
