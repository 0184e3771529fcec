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

// The product's name and sale price beside each exit (none: nulls); a code with two product
// rows still gives its exit once.
QString TFormRelSai::sql(bool umaNota)
{
    return QStringLiteral("select a.CODIGO, a.DATA, a.ENTRADA, a.SAIDA, a.VALOR, a.NFISCAL, a.HISTORICO, "
                          "(select first 1 b.NOME from PRODUTOS b where b.CODIGO = a.CODIGO) as NOME, "
                          "(select first 1 b.VALOR from PRODUTOS b where b.CODIGO = a.CODIGO) as VENDA "
                          "from ESTFIC a where %1a.SAIDA <> 0 and a.DATA between cast(? as date) and cast(? as date) "
                          "order by a.DATA, a.NFISCAL, a.ID")
        .arg(umaNota ? QStringLiteral("a.NFISCAL = ? and ") : QString());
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
