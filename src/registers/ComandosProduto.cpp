/*
 * Holds the product table's helper routines and the product window's command handlers that use
 * them. The free functions work on a connection and report trouble by throwing pf::DbError or
 * returning false, while the handlers catch the error and show its text. The handlers share
 * TabProd, the ProdutoNovo flag ("S" while the product is new) and CodigoSelecionado, through
 * which the initial-stock window learns its product. Storing goes through GravaProduto, and a
 * false result ends the command before the screen is refreshed.
 */
#include "registers/ComandosProduto.h"
#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"
#include "registers/UnitEstIni.h"
#include "registers/UnitProd.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

// Takes the length from the database's own column description. 14 is the fallback when the column
// is not listed, has no positive length or the description cannot be read.
int LarguraCodigo(pf::Connection& conn)
{
    try {
        for (const pf::ColumnInfo& c : conn.columns(QStringLiteral("PRODUTOS")))
            if (c.name == QLatin1String("CODIGO") && c.charLength > 0)
                return c.charLength;
    } catch (const pf::DbError&) {
    }
    return 14;
}

// Codes are text, so each one is parsed here and those that are not whole numbers are skipped.
// Starting from 0 makes an empty table give 0. Codes "12", "AB7" and "45" give 45.
qint64 MaiorCodigoNumerico(pf::Connection& conn)
{
    qint64 maior = 0;
    for (const auto& r : pf::selectRows(conn, QStringLiteral("select codigo from produtos"))) {
        if (r.isEmpty() || r[0].isNull())
            continue;
        if (const auto n = pf::parseInt(r[0].toString()))
            maior = qMax<qint64>(maior, *n);
    }
    return maior;
}

// One above the highest numeric code: 46 after 45, and 1 when no code is numeric.
QString ProximoCodigo(pf::Connection& conn)
{
    return pf::formatMask(QStringLiteral("#0"), double(MaiorCodigoNumerico(conn) + 1));
}

// ESTFIC rows hang on the product's code and the product row on its ID, so both are needed. One
// transaction covers the two deletes: if either throws, the commit is not reached.
void ExcluiProduto(pf::Connection& conn, int id, const QString& codigo)
{
    pf::Transaction t(conn);
    pf::execSql(conn, QStringLiteral("DELETE FROM ESTFIC WHERE CODIGO = ?"), {codigo});
    pf::execSql(conn, QStringLiteral("DELETE FROM PRODUTOS WHERE ID = ?"), {id});
    t.commit();
}

// Fills destino from the product with the given code but does not post it; the caller stores it.
// CODIGO and the stock columns are not copied, so the target keeps its own.
bool CopiaProduto(pf::Connection& conn, const QString& codigoOrigem, pf::DataSet& destino)
{
    // A code longer than the column could match no row, so it is refused before the query runs.
    if (codigoOrigem.isEmpty() || codigoOrigem.size() > LarguraCodigo(conn))
        return false;
    pf::Query origem(conn);
    origem.setSql(QStringLiteral("Select * from produtos where codigo = :CODIGO"));
    origem.bind(QStringLiteral("CODIGO"), codigoOrigem);
    origem.open();
    if (origem.isEmpty())
        return false;
    static const char* const textos[] = {"NOME", "REFERENCIA", "CLASSE", "UNIDADE", "IMPFISCAL",
                                         "LOCACAO", "COR", "GARANTIA", "NUMERO"};
    // Edit mode starts only once the source is found, so a false result leaves destino untouched.
    destino.edit();
    for (const char* c : textos) {
        const QString n = QString::fromLatin1(c);
        destino.fieldByName(n).setValue(origem.fieldByName(n).value());
    }
    // Values carried as text: one that does not convert back leaves the column as it was.
    const QString forne = origem.fieldByName(QStringLiteral("FORNECEDOR")).asString();
    if (const auto n = pf::parseInt(forne))
        destino.fieldByName(QStringLiteral("FORNECEDOR")).setAsInteger(*n);
    for (const char* c : {"CUSTO", "VALOR"}) {
        const QString n = QString::fromLatin1(c);
        if (const auto v = pf::parseNumber(origem.fieldByName(n).asString()))
            destino.fieldByName(n).setAsFloat(*v);
    }
    if (const auto d = pf::parseShortDate(origem.fieldByName(QStringLiteral("VALIDADE")).asString()))
        destino.fieldByName(QStringLiteral("VALIDADE")).setAsDate(*d);
    return true;
}

// ---------------------------------------------------------------- the window's commands

// Shows the initial-stock window for the code field's product, stores the product and reads it
// again. False when the product could not be stored (its message was shown).
bool TFormProd::pedeEstoqueInicial()
{
    // Must be set before the window runs, since its closing code locates the product by this
    // variable.
    CodigoSelecionado = Edit1->text();
    {
        TFormEstIni estIni(*this, this);
        pf::dialogs::showModal(estIni);
    }
    if (!GravaProduto())
        return false;
    CarregaProduto(pf::trim(Edit1->text()));
    return true;
}

void TFormProd::BitBtn1Click()
{
    BitBtn5->setEnabled(false);
    // The log row comes first, whatever happens to the product.
    try {
        LOGON->GravaLog(QStringLiteral("Alt/Cad Produto ") + DBEdit2->text(), Operador);
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
    if (!ProdutoCarregado())
        return;
    if (ProdutoNovo != QLatin1String("S")) {
        if (!GravaProduto())
            return;
        pf::forms::moveFocus(Edit1);
    } else if (!pedeEstoqueInicial()) {
        return;
    }
    // Catches an existing product that never had a stock figure, and a new one whose stock window
    // closed without writing because the quantity was not a number.
    if (ProdutoCarregado() && TabProd.fieldByName(QStringLiteral("ESTGERAL")).isNull()) {
        if (!pedeEstoqueInicial())
            return;
    }
    // Reached only when every step succeeded. An earlier return leaves "S" in place, so confirming
    // again still treats the product as new.
    ProdutoNovo = QStringLiteral("N");
    carregaLista();
    MostraProduto();
}

void TFormProd::SpeedButton3Click()
{
    BitBtn5->setEnabled(false);
    if (!ProdutoCarregado())
        return;
    if (!pf::dialogs::askYesNo(QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Excluir"))) {
        MostraProduto();
        return;
    }
    try {
        ExcluiProduto(LOGON->Logon, TabProd.fieldByName(QStringLiteral("ID")).asInteger(),
                      TabProd.fieldByName(QStringLiteral("CODIGO")).asString());
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    // The delete went straight to the table, so the dataset still holds the row. Its pending edit
    // is dropped, then its code is used to load again.
    TabProd.cancel();
    CarregaProduto(TabProd.fieldByName(QStringLiteral("CODIGO")).asString());
    MostraProduto();
}

void TFormProd::BitBtn5Click()
{
    if (!ProdutoCarregado())
        return;
    QInputDialog caixa(this);
    caixa.setObjectName(QStringLiteral("InputBox"));
    caixa.setWindowTitle(QStringLiteral("Clonar Codigo"));
    caixa.setLabelText(QStringLiteral("Digiteo Codigo a ser clonado.."));
    caixa.setTextValue(QString());
    if (pf::dialogs::showModal(caixa) != QDialog::Accepted)
        return;
    const QString origem = pf::trim(caixa.textValue());
    try {
        if (!CopiaProduto(LOGON->Logon, origem, TabProd))
            return;
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    // CopiaProduto only changed the fields of TabProd; this call is what stores them.
    if (!GravaProduto())
        return;
    MostraProduto(ProdutoNovo == QLatin1String("S"));
    pf::forms::moveFocus(DBEdit15);
}

void TFormProd::SpeedButton6Click()
{
    // Cleared before the query, so a failure leaves the code empty instead of showing the previous
    // product's.
    Edit1->clear();
    LabelMedio->clear();
    QString proposta;
    try {
        proposta = ProximoCodigo(LOGON->Logon);
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        return;
    }
    Edit1->setText(proposta);
    pf::forms::moveFocus(Edit1);
    CalculaEstoque();
}
