#pragma once
#include "movements/JanelaNota.h"

class QComboBox;

// Invoice exit: many items leaving the stock in one go, for a client and a cost centre,
// booked with "&Processar Saida".
class TFormNFSaida : public TJanelaNota {
    Q_OBJECT
public:
    explicit TFormNFSaida(QWidget* parent = nullptr);

    QLineEdit* Edit9;        // cost-centre code
    QComboBox* ComboBox1;    // cost centres
    QLabel* Label16;         // cost centre's name
    QLabel* Label4;          // client's name
    QPushButton* BitBtn5;    // "&Imprimir"
    pf::Table TabGenero;

    void ComboBox1Enter();
    void ComboBox1Exit();
    void Edit9Exit();
    void Edit6Exit();
    void SpeedButton2Click();
    void BitBtn3Click();
    void BitBtn5Click();
};

extern TFormNFSaida* FormNFSaida;
