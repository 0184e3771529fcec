#pragma once
#include <QIcon>
#include <QString>

namespace pf {
class DataSource;
class Query;
} // namespace pf
class QBoxLayout;
class QPushButton;
class QWidget;

// Pieces shared by the register windows of codes and names, clients and suppliers.
namespace cadastro {

// A button that takes no focus when clicked and is never the default one.
QPushButton* botaoRapido(QWidget* parent, const QString& name, const QString& text, const QIcon& icon = {});

// The four arrow buttons (first, previous, next, last), added to the layout left to right.
void criaSetas(QWidget* parent, QBoxLayout* layout, QPushButton*& primeiro, QPushButton*& anterior,
               QPushButton*& proximo, QPushButton*& ultimo);

// An editable query over the whole table, shown through the source; new rows draw their ID
// from the generator.
void preparaTabela(pf::Query& tab, pf::DataSource& fonte, const QString& sql, const QString& table,
                   const QString& generator);

} // namespace cadastro
