#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>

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
    // The two icons are asked of the style once: every selection window has these buttons.
    // Never freed: a static icon would be destroyed after the application.
    static const QIcon* const imprime = new QIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    static const QIcon* const fecha = new QIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* b = new QPushButton(imprimir ? *imprime : *fecha, caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QHash<QString, int> indicePorCodigo(const pf::DataSet& produtos)
{
    QHash<QString, int> out;
    const int col = produtos.indexOf(QStringLiteral("CODIGO"));
    if (col < 0)
        return out;
    for (int r = 0; r < produtos.recordCount(); ++r) {
        const QString codigo = produtos.rowValues(r).value(col).toString();
        if (!out.contains(codigo))
            out.insert(codigo, r);
    }
    return out;
}

} // namespace molde
