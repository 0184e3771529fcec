#pragma once
#include "platform/data/Connection.h"
#include "platform/data/DataControls.h"
#include "platform/data/DataSet.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The bits of the seven rights boxes, top to bottom.
inline constexpr std::array<int, 7> kBitsDosDireitos{1, 2, 4, 8, 16, 32, 64};

// True when the user of this ID is the only one whose MASTER reads "S". Throws pf::DbError.
bool UnicoMaster(pf::Connection& conn, int id);

// The users window "Manutenção de Senha": names, passwords, master flag and rights masks of
// TOLVARO, on the shared TabSenha of Tabela. The password field is never filled from the
// database: text typed into it replaces the stored hash when the row is posted.
class TFormManSen : public QDialog {
    Q_OBJECT
public:
    explicit TFormManSen(QWidget* parent = nullptr);
    ~TFormManSen() override;

    pf::DataSource DataSource1;
    pf::DBEdit* DBEdit1;          // "Nome"
    QLineEdit* EditSenha;         // "Senha"
    pf::DBEdit* DBEdit3;          // "Tipo Master"
    pf::DBGrid* DBGrid1;
    std::array<QCheckBox*, 7> CheckBoxes{};   // CheckBox1 .. CheckBox7
    QPushButton* BitBtn1;         // "&Novo"
    QPushButton* BitBtn2;         // "&Confirmar"
    QPushButton* BitBtn3;         // "&Excluir"
    QPushButton* BitBtn4;         // "&Retornar"
    QLabel* Label4;               // the note on the next login
    QPlainTextEdit* Memo1;        // the help text

    // The boxes from the current user's CODVEND (empty reads as 0).
    void RefrescaCaixas();
    // The mask of the ticked boxes.
    int MascaraDasCaixas() const;
    void BitBtn1Click();   // "&Novo"
    void BitBtn2Click();   // "&Confirmar"
    void BitBtn3Click();   // "&Excluir"

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AntesDeGravar(pf::DataSet& ds);
    pf::Table& m_tab;
    std::function<void(pf::DataSet&)> m_antesDeGravar;   // the hook of TabSenha before this window
    bool m_senhaDigitada = false;
};

extern TFormManSen* FormManSen;
