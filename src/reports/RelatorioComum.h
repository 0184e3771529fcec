#pragma once
// Small pieces shared by the stock reports' selection windows, beside the kit of MoldeRelatorio.
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"

#include <QHash>
#include <QString>
#include <QVector>

class QPushButton;
class QWidget;

namespace molde {

// A push button that does not take Enter as the default ("&Imprimir", "&Retorna", ...).
QPushButton* criaBotao(QWidget* parent, const QString& name, const QString& caption, bool imprimir);

// The rows of a product dataset by their CODIGO (the first row of a repeated code).
QHash<QString, int> indicePorCodigo(const pf::DataSet& produtos);

// A column of a fetched row as text; "" for a missing column.
inline QString texto(const QVector<QVariant>& linha, int coluna)
{
    return coluna >= 0 ? linha.value(coluna).toString() : QString();
}

// Runs a handler; a database or conversion error is shown with its own text.
template <typename F> bool protegido(F&& fn)
{
    try {
        fn();
        return true;
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    } catch (const pf::EConvertError& e) {
        pf::dialogs::showError(e.text());
    }
    return false;
}

} // namespace molde
