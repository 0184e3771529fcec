#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The label-printer window: a range of codes (compared as typed) over the shared product table
// of Tabela; "Confirmar" prints one label per product of the range, in code order, straight to
// the printer, and closes the window.
class TFormEtiqueta2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormEtiqueta2(QWidget* parent = nullptr);
    ~TFormEtiqueta2() override;

    QLineEdit* Edit1;             // first code
    QToolButton* SpeedButton1;    // picker for the first code
    QLineEdit* Edit2;             // last code
    QToolButton* SpeedButton2;    // picker for the last code
    QLabel* Image2;               // the EAN-13 sample
    QPushButton* BitBtn2;         // "Confirmar"
    QPushButton* BitBtn1;         // "Retornar"

    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

    // The fixed sample drawn on Image2.
    static QString amostraEAN13() { return QStringLiteral("7891234567895"); }
    // Shown when the range holds no product (nothing is printed).
    static QString mensagemFaixaVazia();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void escolhe(QLineEdit* campo);
    bool m_fechado = false;
};

extern TFormEtiqueta2* FormEtiqueta2;
