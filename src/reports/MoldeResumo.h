#pragma once
// What the summaries by supplier, cost centre and client share: the list of registered codes,
// the period check and the print button that comes back on every way out of a run.
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace resumo {

// Fills the editable list: one item per row of the dataset in its order, the code formatted
// with the mask, the separator and the name (cut to largNome characters when > 0); the code
// itself is the item's data. Selects the first item.
void preencheCodigos(QComboBox* lista, pf::DataSet& tabela, const QString& mascara, const QString& separador,
                     const QString& colunaNome, int largNome = 0);

// The code the list names: the chosen item's own code while its text stands unchanged; else
// the whole number at the start of the typed text. pf::EConvertError when there is none.
qint32 codigoEscolhido(const QComboBox* lista);

// Enter moves from the period start to the period end, to the list and to the print button.
void ordemEnter(QWidget* janela, QLineEdit* inicio, QLineEdit* fim, QComboBox* lista, QWidget* imprimir);

// The period of two date fields (end first, then start, as converted); on a bad date shows
// "      data informada errada...      " and returns false.
bool lePeriodo(const QLineEdit* inicio, const QLineEdit* fim, QDate& de, QDate& ate);
QString mensagemDataErrada();

// A figure with the mask padded with blanks in front to 12 characters (FormataAlinhado, not trimmed).
pf::report::Item* figuraAlinhada(pf::report::Band& banda, double x, double y, double largura, const QString& mascara,
                                 const pf::report::Font& fonte);

// Disables a button for a run and enables it again whichever way the run ends.
class BotaoOcupado {
public:
    explicit BotaoOcupado(QWidget* botao);
    ~BotaoOcupado();
    BotaoOcupado(const BotaoOcupado&) = delete;
    BotaoOcupado& operator=(const BotaoOcupado&) = delete;

private:
    QWidget* m_botao;
};

} // namespace resumo
