/*
 * Configures the client register: configCliente describes the table, fields, texts and behaviour
 * switches, and TCadastroPessoa runs the window from them. The search is supplied as a callback,
 * so the base class needs no knowledge of TFormBusca.
 */
#include "registers/UnitCliente.h"
#include "platform/dialogs/Dialogs.h"
#include "registers/UnitBusca.h"

namespace {

CadastroPessoaConfig configCliente()
{
    CadastroPessoaConfig c;
    c.objectName = QStringLiteral("FormCliente");
    c.caption = QStringLiteral(".:  Cadastro de Cliente  :.");
    c.table = QStringLiteral("CLIENTES");
    c.sql = QStringLiteral("Select * from Clientes\norder by codigo");
    c.generator = QStringLiteral("CLIENTE");
    c.naoCadastrado = QStringLiteral("Cliente Nao Cadastrado");
    // Each pair is a label and the column behind it. The two can differ: "CPF" is stored in CNPJ
    // and "Identitade" in ESTADUAL, so a column must not be renamed to suit its label.
    c.campos = {{QStringLiteral("Cliente"), QStringLiteral("NOME")},
                {QStringLiteral("Endereço"), QStringLiteral("ENDERECO")},
                {QStringLiteral("Cidade"), QStringLiteral("CIDADE")},
                {QStringLiteral("Estado"), QStringLiteral("ESTADO")},
                {QStringLiteral("CEP"), QStringLiteral("CEP")},
                {QStringLiteral("CPF"), QStringLiteral("CNPJ")},
                {QStringLiteral("Identitade"), QStringLiteral("ESTADUAL")},
                {QStringLiteral("Fone"), QStringLiteral("FAX")}};
    c.rotuloQuantidade = QStringLiteral("Quant Clientes.: ");
    c.confirma = QStringLiteral("Confirma / Alterar");
    c.fechaSeNaoNumero = true;
    c.recusaZero = false;
    c.propoeProximo = false;
    c.editaAposCriar = false;
    c.codigoSempreDaLinha = false;
    c.enterParaProcura = true;
    c.confirmaSempreGrava = false;
    c.dicaNovo = QStringLiteral("Click aqui para inserir novo cliente");
    c.dicaExcluir = QStringLiteral("Click aqui para deletar o cliente");
    c.dicaLocalizar = QStringLiteral("Localiza cliente pelo Nome");
    c.dicaCodigo = QStringLiteral("Digite o Codigo  e tecle ENTER, para cadastrar cliente tecle en NOVO");
    c.dicaConfirma = QStringLiteral("Confirma ");
    // The search window lives only for this call and nothing is returned; the chosen code is left
    // in CodigoSelecionado.
    c.abreBusca = [](QWidget* parent) {
        TFormBusca busca(parent);
        pf::dialogs::showModal(busca);
    };
    return c;
}

} // namespace

// TabCliente is a reference to the base's Tab, which is constructed first, so both names reach the
// same rows.
TFormCliente::TFormCliente(QWidget* parent) : TCadastroPessoa(configCliente(), parent), TabCliente(Tab)
{
    Tab.setObjectName(QStringLiteral("TabCliente"));
}
