#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The first-access help: the default user of a new database.
class TFormAjuAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TFormAjuAcesso(QWidget* parent = nullptr);
    QLabel* Label1;   // "Senha padrão"
    QLabel* Label2;   // "Nome  TOLVARO"
    QLabel* Label3;   // "Senha " and the default password while the first user still has it
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* BitBtn1;   // "Fechar"
};

// The installation's default password: the first line of "SenhaPadrao.ini", trimmed.
QString SenhaPadraoDaInstalacao();
