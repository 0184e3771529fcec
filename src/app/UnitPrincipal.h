#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <map>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The logo: the picture centred, scaled down with its proportions when larger than the widget.
class TImagemLogo : public QWidget {
    Q_OBJECT
public:
    explicit TImagemLogo(QWidget* parent = nullptr);
    void setPicture(const QPixmap& p);
    QPixmap picture() const { return m_picture; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    QPixmap m_picture;
};

// Opens one window: create it, show it modally, free it. pai is the main window.
using Abridor = std::function<void(QWidget* pai)>;

// The usual opener: a window of class T with the main window as parent.
template <class T> void AbreModal(QWidget* pai);

// The rights gate of a menu item or tool button.
enum class Porta { Nenhuma, Bit, Master, Zera };

// The main window: the frame of the whole program, its menu, tool buttons and gates.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation steps: schema pass, title, date format, logo, date separator test, login,
    // status line, key handler. False when the program was ended (the caller returns at once).
    bool FormCreate();

    // The opener of a window by its class name ("TFormProd"); replaces the one of the table.
    void DefineAbridor(const QString& janela, Abridor abre);
    // Runs the gate and, when it lets through, the window's opener (none yet: nothing opens).
    void Executa(Porta porta, int bit, const QString& janela);
    // The gate alone: true when the operation may go on (the refusal message already shown).
    bool Autoriza(Porta porta, int bit);
    void AbreJanela(const QString& janela);

    // Menu steps of the main window itself.
    void AlteraLogo();      // "&X-Altera o Logo da Empresa"
    void MensagemBackup();  // both backup items
    // A logout, kill or Ctrl+C: ends as "Sair" does, without the reminder and without any
    // message (the exit row is written when the database still answers), with the status 128 + signal.
    void EncerraPorSinal(int sinal);
    void CarregaLogo();     // creation step 4

    TImagemLogo* Image1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QLabel* Label2;
    QFrame* Panel1;
    QPlainTextEdit* Memo1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void MontaMenu();
    void MontaBotoes();
    std::map<QString, Abridor> m_abridores;
    QObject* m_teclas = nullptr;
};

extern TForm1* Form1;

// The refusal of a gate.
QString MensagemAcessoNegado();

#include "platform/dialogs/Dialogs.h"
template <class T> void AbreModal(QWidget* pai)
{
    T janela(pai);
    pf::dialogs::showModal(janela);
}
