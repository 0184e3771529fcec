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

QString TFormEntrada::sql(bool umaNota)
{
    return QStringLiteral("select CODIGO, DATA, ENTRADA, SAIDA, VALOR, NFISCAL, HISTORICO from ESTFIC where %1"
                          "ENTRADA <> 0 and DATA between cast(? as date) and cast(? as date) "
                          "order by DATA, NFISCAL, ID")
        .arg(umaNota ? QStringLiteral("NFISCAL = ? and ") : QString());
}

QString TFormEntrada::periodo(const QString& de, const QString& ate) const
{
    return de + QStringLiteral(" a ") + ate;
}

void TFormEntrada::mostra()
{
    TFormEntQui layout(*this);
    FormEntQui = &layout;
    PeriodoEntrada = textoPeriodo();
    layout.Preview(this);
    FormEntQui = nullptr;
}
