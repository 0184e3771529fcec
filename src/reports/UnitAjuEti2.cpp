/*
 * Gives the shared label editor the captions, starting values and settings file of the small
 * labels, and leaves the filling of the fields to the base, whose FormCreate is not overridden
 * here.
 */
#include "reports/UnitAjuEti2.h"

QVector<etiqueta::CampoEditor> TFormAjuEti2::campos()
{
    // The seven horizontal values climb from 4 to 640 in steps of 104 to 109, so they read as
    // running positions across the row, not as gaps between neighbours.
    return {
        {QStringLiteral("Distância de uma etiqueta para outra (Vertical)"), QStringLiteral("57")},
        {QStringLiteral("Distância da Etiqueta margem para 1 (Horizontal)"), QStringLiteral("4")},
        {QStringLiteral("Distância da Etiqueta 1 para a 2 (Horizontal)"), QStringLiteral("109")},
        {QStringLiteral("Distância da Etiqueta 2 para a 3 (Horizontal)"), QStringLiteral("213")},
        {QStringLiteral("Distância da Etiqueta 3 para a 4 (Horizontal)"), QStringLiteral("322")},
        {QStringLiteral("Distância da Etiqueta 4 para a 5 (Horizontal)"), QStringLiteral("428")},
        {QStringLiteral("Distância da Etiqueta 5 para a 6 (Horizontal)"), QStringLiteral("534")},
        {QStringLiteral("Distância da Etiqueta 6 para a 7 (Horizontal)"), QStringLiteral("640")},
        {QStringLiteral("Alinhamento do top da Etiqueta (Vertical)"), QStringLiteral("12")},
    };
}

TFormAjuEti2::TFormAjuEti2(QWidget* parent)
    : etiqueta::TAjustaEtiqueta(QStringLiteral("FormAjuEti2"), QStringLiteral(".: Ajusta Etiqueta :."),
                                etiqueta::kArquivoPequena, campos(), parent)
{
    FormCreate();
}
