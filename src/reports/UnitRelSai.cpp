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

// The exits alone: the product's name and sale price come from the products the window read
// once (a code with two product rows still gives its exit once; none: empty name, price 0).
QString TFormRelSai::sql(bool umaNota)
{
    return QStringLiteral("select CODIGO, DATA, ENTRADA, SAIDA, VALOR, NFISCAL, HISTORICO from ESTFIC where %1"
                          "SAIDA <> 0 and DATA between cast(? as date) and cast(? as date) "
                          "order by DATA, NFISCAL, ID")
        .arg(umaNota ? QStringLiteral("NFISCAL = ? and ") : QString());
}

QString TFormRelSai::periodo(const QString& de, const QString&) const
{
    return de;
}

void TFormRelSai::mostra()
{
    TFormSaiQui layout(*this);
    FormSaiQui = &layout;
    PeriodoSaida = textoPeriodo();
    layout.Preview(this);
    FormSaiQui = nullptr;
}
