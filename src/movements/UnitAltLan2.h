#pragma once
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>

class QPushButton;

// "Altera Lancamento": the product's movement rows of TFormAltLan's QFic; one row's date,
// history, entry, exit and cost centre changed, or the row deleted. Costs, ESTGERAL and the
// log are never touched.
class TFormAltLan2 : public QDialog {
    Q_OBJECT
public:
    TFormAltLan2(pf::Query& qFic, QWidget* parent = nullptr);
    ~TFormAltLan2() override;

    pf::DataSource DataSource1;
    pf::DBGrid* DBGrid1;
    pf::DBEdit* DBEdit1;   // "Codigo" (read-only)
    pf::DBEdit* DBEdit2;   // "Data"
    pf::DBEdit* DBEdit3;   // "Historico"
    pf::DBEdit* DBEdit4;   // "Entrada"
    pf::DBEdit* DBEdit5;   // "Saida"
    pf::DBEdit* DBEdit6;   // "C. Custo"
    pf::DBNavigator* DBNavigator1;
    QPushButton* BitBtn4;   // "&Alterar Lanc."
    QPushButton* BitBtn1;   // "&Confirma"
    QPushButton* BitBtn2;   // "&Excluir"
    QPushButton* BitBtn3;   // "&Retornar"

    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();

    double entradaLembrada() const { return m_entrada; }
    double saidaLembrada() const { return m_saida; }

private:
    void habilitaCampos(bool sim);
    void descarta();   // back to browsing, the unconfirmed change dropped
    QList<pf::DBEdit*> campos() const;

    pf::Query& QFic;
    double m_entrada = 0;
    double m_saida = 0;
};
