#include "stock/ComandosProduto.h"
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

// ---------------------------------------------------------------- the window's commands

// Shows the initial-stock window for the code field's product, stores the product and reads it
// again. False when the product could not be stored (its message was shown).
bool TFormProd::pedeEstoqueInicial()
{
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
    // The click that left a field refusing its text does nothing else; a text put right
    // since then (the field not left again) is taken.
    if (m_recusado) {
        try {
            m_recusado->updateRecord();
            m_recusado.clear();
        } catch (const pf::EConvertError&) {
            return;
        }
    }
    BitBtn5->setEnabled(false);
    // The log row comes first, whatever happens to the product.
    pf::dialogs::guarded([this] { LOGON->GravaLog(QStringLiteral("Alt/Cad Produto ") + DBEdit2->text(), Operador); });
    if (!ProdutoCarregado())
        return;
    if (ProdutoNovo != QLatin1String("S")) {
        if (!GravaProduto())
            return;
        pf::forms::moveFocus(Edit1);
    } else if (!pedeEstoqueInicial()) {
        return;
    }
    if (ProdutoCarregado() && TabProd.fieldByName(QStringLiteral("ESTGERAL")).isNull()) {
        if (!pedeEstoqueInicial())
            return;
    }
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
    if (!pf::dialogs::guarded([this] {
            ExcluiProduto(LOGON->Logon, TabProd.fieldByName(QStringLiteral("ID")).asInteger(),
                          TabProd.fieldByName(QStringLiteral("CODIGO")).asString());
        }))
        return;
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
    bool copiado = false;
    if (!pf::dialogs::guarded([&] { copiado = CopiaProduto(LOGON->Logon, origem, TabProd); }) || !copiado)
        return;
    if (!GravaProduto())
        return;
    MostraProduto(ProdutoNovo == QLatin1String("S"));
    pf::forms::moveFocus(DBEdit15);
}

void TFormProd::SpeedButton6Click()
{
    Edit1->clear();
    LabelMedio->clear();
    QString proposta;
    if (!pf::dialogs::guarded([&] { proposta = ProximoCodigo(LOGON->Logon); }))
        return;
    Edit1->setText(proposta);
    pf::forms::moveFocus(Edit1);
    CalculaEstoque();
}
