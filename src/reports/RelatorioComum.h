#pragma once
// Small pieces shared by the stock reports' selection windows, beside the kit of MoldeRelatorio.
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVector>
#include <utility>

#include <functional>

class QPushButton;
class QWidget;

// A report's selection window. FormClose (closing its datasets; may run more than once) runs
// when the window closes; the derived window's destructor calls it too.
class TJanelaSelecao : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormClose() = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    // A run that closes the window after its report: the button is disabled while it runs and
    // enabled again however it ends; an error is shown and the window stays open.
    void rodaEFecha(QWidget* botao, const std::function<void()>& corrida);
};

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

// A column of a row as the reader gives it, as text the way a dataset holds it: trailing blanks
// dropped; "" for a missing or null column.
QString textoLido(const QVector<QVariant>& linha, int coluna);

// Runs a handler; a database or conversion error is shown with its own text. False on an error.
template <typename F> bool protegido(F&& fn)
{
    return pf::dialogs::guarded(std::forward<F>(fn));
}

} // namespace molde
