/*
 * Builds the arrow buttons and ties an editable query to its data source for the register windows.
 * criaSetas creates and places the buttons but connects no clicks, and preparaTabela does not open
 * the query: both are left to the calling constructor.
 */
#include "registers/CadastroComum.h"
#include "core/UnitLogON.h"
#include "platform/data/Connection.h"
#include "platform/data/DataControls.h"
#include "platform/data/Query.h"
#include "platform/forms/Kit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace cadastro {

void criaSetas(QWidget* parent, QBoxLayout* layout, QPushButton*& primeiro, QPushButton*& anterior,
               QPushButton*& proximo, QPushButton*& ultimo)
{
    primeiro = pf::forms::quickButton(parent, QStringLiteral("SpeedButtonPrimeiro"), {}, pf::forms::standardIcon(parent, QStyle::SP_MediaSkipBackward));
    anterior = pf::forms::quickButton(parent, QStringLiteral("SpeedButtonAnterior"), {}, pf::forms::standardIcon(parent, QStyle::SP_MediaSeekBackward));
    proximo = pf::forms::quickButton(parent, QStringLiteral("SpeedButtonProximo"), {}, pf::forms::standardIcon(parent, QStyle::SP_MediaSeekForward));
    ultimo = pf::forms::quickButton(parent, QStringLiteral("SpeedButtonUltimo"), {}, pf::forms::standardIcon(parent, QStyle::SP_MediaSkipForward));
    for (QPushButton* b : {primeiro, anterior, proximo, ultimo})
        layout->addWidget(b);
}

void preparaTabela(pf::Query& tab, pf::DataSource& fonte, const QString& sql, const QString& table,
                   const QString& generator)
{
    tab.setSql(sql);
    tab.setUpdateTable(table);
    // The generator name is captured by value because the callback runs on later inserts, long
    // after this function's reference arguments may be gone. A caller that appends a row therefore
    // sets its code and name but not its ID.
    tab.afterInsert = [generator](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(LOGON->NovoId(generator));
    };
    fonte.setDataSet(&tab);
}

} // namespace cadastro
