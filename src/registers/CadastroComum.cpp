#include "registers/CadastroComum.h"
#include "core/UnitLogON.h"
#include "platform/data/Connection.h"
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace cadastro {

QPushButton* botaoRapido(QWidget* parent, const QString& name, const QString& text, const QIcon& icon)
{
    auto* b = new QPushButton(icon, text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

void criaSetas(QWidget* parent, QBoxLayout* layout, QPushButton*& primeiro, QPushButton*& anterior,
               QPushButton*& proximo, QPushButton*& ultimo)
{
    QStyle* s = parent->style();
    primeiro = botaoRapido(parent, QStringLiteral("SpeedButtonPrimeiro"), {}, s->standardIcon(QStyle::SP_MediaSkipBackward));
    anterior = botaoRapido(parent, QStringLiteral("SpeedButtonAnterior"), {}, s->standardIcon(QStyle::SP_MediaSeekBackward));
    proximo = botaoRapido(parent, QStringLiteral("SpeedButtonProximo"), {}, s->standardIcon(QStyle::SP_MediaSeekForward));
    ultimo = botaoRapido(parent, QStringLiteral("SpeedButtonUltimo"), {}, s->standardIcon(QStyle::SP_MediaSkipForward));
    for (QPushButton* b : {primeiro, anterior, proximo, ultimo})
        layout->addWidget(b);
}

void preparaTabela(pf::Query& tab, pf::DataSource& fonte, const QString& sql, const QString& table,
                   const QString& generator)
{
    tab.setSql(sql);
    tab.setUpdateTable(table);
    tab.afterInsert = [generator](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(LOGON->NovoId(generator));
    };
    fonte.setDataSet(&tab);
}

} // namespace cadastro
