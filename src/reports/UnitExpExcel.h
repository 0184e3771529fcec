#pragma once
#include "platform/data/Query.h"
#include "platform/forms/Kit.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

// Writes the products or the suppliers to a semicolon-separated file in the settings folder's
// parent and has the shell open it. The window stays open for further exports.
class TFormExpExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFormExpExcel(QWidget* parent = nullptr);
    ~TFormExpExcel() override;

    QPushButton* BitBtn1;   // "Exportar Arquivo de Produtos"
    QPushButton* BitBtn2;   // "Exportar Arquivo de Fornecedores"
    QPushButton* BitBtn3;   // "Retornar"
    QProgressBar* ProgressBar1;
    pf::forms::HiddenMemo* ImpMemo;   // the lines of the file, hidden; saved from there

    pf::Query Table2;   // PRODUTOS, the exported columns in their order
    pf::Query Table3;   // FORNECEDOR

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

    // The file an export at this moment writes: the parent folder, the prefix, the two digits
    // of the second and ".csv".
    static QString nomeArquivo(const QString& prefixo, const QDateTime& agora);
    // The header and the record line of the table's current row.
    static QString linhaCabecalho(const pf::DataSet& tabela);
    static QString linhaRegistro(pf::DataSet& tabela);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Exporta(pf::Query& tabela, const QString& prefixo);
};

extern TFormExpExcel* FormExpExcel;
