#pragma once
#include "movements/JanelaNota.h"

// Invoice entry: the items of a supplier's invoice (typed, or taken from a purchase order)
// booked as stock entries with "&Processar entrada".
class TFormNFEntrada : public TJanelaNota {
    Q_OBJECT
public:
    explicit TFormNFEntrada(QWidget* parent = nullptr);

    QPushButton* BitBtn6;   // "Ver Pedidos"
    QPushButton* BitBtn5;   // "Importar Pedido"
    QPushButton* BitBtn7;   // "Imprimir Saida"

    void Edit6Exit();
    void SpeedButton2Click();
    void BitBtn6Click();
    void BitBtn5Click();
    void BitBtn3Click();
    void BitBtn7Click();
};

extern TFormNFEntrada* FormNFEntrada;
