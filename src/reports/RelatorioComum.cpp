/*
 * Gives the selection windows their closing and run steps, plus a button maker and a reader of row
 * text. Both ways of closing pass through FormClose before QDialog acts.
 */
#include "platform/forms/Kit.h"
#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>

// QDialog::closeEvent rejects a visible dialog, which reaches done, so FormClose can run twice for
// one close.
void TJanelaSelecao::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TJanelaSelecao::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TJanelaSelecao::rodaEFecha(QWidget* botao, const std::function<void()>& corrida)
{
    botao->setEnabled(false);
    const bool ok = molde::protegido(corrida);
    botao->setEnabled(true);
    if (ok)
        close();
}

namespace molde {

QPushButton* criaBotao(QWidget* parent, const QString& name, const QString& caption, bool imprimir)
{
    auto* b = new QPushButton(pf::forms::standardIcon(parent, imprimir ? QStyle::SP_FileDialogDetailedView
                                                                      : QStyle::SP_DialogCloseButton),
                              caption, parent);
    b->setObjectName(name);
    // Inside a QDialog push buttons are auto-default, and Enter in a field could click one.
    b->setAutoDefault(false);
    return b;
}

QString textoLido(const QVector<QVariant>& linha, int coluna)
{
    // The bounds are checked first because operator[] does not accept a column outside the row.
    if (coluna < 0 || coluna >= linha.size() || linha[coluna].isNull())
        return QString();
    QString s = linha[coluna].toString();
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    if (e < s.size())
        s.truncate(e);
    return s;
}

} // namespace molde
