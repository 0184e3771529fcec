/*
 * Feeds the shared label editor with its captions, starting values and settings file, then gives
 * two size fields a fallback if they are still empty once the base has filled them.
 */
#include "reports/UnitAjuEti1.h"

#include <QLineEdit>

QVector<etiqueta::CampoEditor> TFormAjuEti1::campos()
{
    // The order matters: FormCreate reaches the last two entries as Edits[6] and Edits[7], so a
    // line inserted before them would shift both.
    return {
        {QStringLiteral("Distância de uma etiqueta para outra (Vertical)"), QStringLiteral("69")},
        {QStringLiteral("Distância da Etiqueta margem para 1 (Horizontal)"), QStringLiteral("10")},
        {QStringLiteral("Distância da Etiqueta 1 para a 2 (Horizontal)"), QStringLiteral("180")},
        {QStringLiteral("Distância da Etiqueta 2 para a 3 (Horizontal)"), QStringLiteral("360")},
        {QStringLiteral("Distância da Etiqueta 3 para a 4 (Horizontal)"), QStringLiteral("536")},
        {QStringLiteral("Alinhamento do top da Etiqueta (Vertical)"), QStringLiteral("7")},
        {QStringLiteral("Tamanho da fonte Codigo de Barra"), QStringLiteral("20")},
        {QStringLiteral("Tamanho da fonte dos Caracteres"), QStringLiteral("6")},
    };
}

TFormAjuEti1::TFormAjuEti1(QWidget* parent)
    : etiqueta::TAjustaEtiqueta(QStringLiteral("FormAjuEti1"), QStringLiteral(".: Ajustar Etiqueta :."),
                                etiqueta::kArquivoGrande, campos(), parent)
{
    FormCreate();
}

void TFormAjuEti1::FormCreate()
{
    // Has to come first, as the checks below look at what it leaves in the edits; their 16 and 7
    // differ from the starting 20 and 6.
    etiqueta::TAjustaEtiqueta::FormCreate();
    if (Edits[6]->text().isEmpty())
        Edits[6]->setText(QStringLiteral("16"));
    if (Edits[7]->text().isEmpty())
        Edits[7]->setText(QStringLiteral("7"));
}
