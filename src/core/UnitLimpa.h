#pragma once
#include "platform/data/Connection.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The groups of the reset, in the order they run.
enum class GrupoLimpeza { Produtos, Ficha, Compras, Clientes, Fornecedores };

struct DefinicaoGrupo {
    GrupoLimpeza grupo;
    QString rotulo;        // the label of the group's field
    QString pergunta;      // asked before the group runs
    QStringList tabelas;   // emptied in this order
};

// The five groups with their labels, questions and tables (a fixed list: no other table is
// ever emptied).
const std::array<DefinicaoGrupo, 5>& GruposDeLimpeza();

// Empties the group's tables (one DELETE each; the movement card also sets every product's
// ESTGERAL to 0) in one transaction: all or nothing. Throws pf::DbError.
void ZeraGrupo(pf::Connection& conn, GrupoLimpeza grupo);

// The reset window ".: Inicializa os Arquivos": the user marks groups with "S" and confirms.
class TFormLimpa : public QDialog {
    Q_OBJECT
public:
    explicit TFormLimpa(QWidget* parent = nullptr);

    QLabel* Label1;
    std::array<QLineEdit*, 5> Edits{};   // Edit1 .. Edit5, in the groups' order
    QPushButton* BitBtn1;                // "Confirmar"
    QPushButton* BitBtn2;                // "Retornar"

    void BitBtn1Click();
};
