/*
 * Sets up the shared person register for suppliers: table, captions, columns and behaviour
 * switches go into one structure, and the base class is built from it. TabForne is a reference to
 * the base's Tab, so whatever is done through one name is seen through the other.
 */
#include "registers/Unitforne.h"
#include "platform/dialogs/Dialogs.h"
#include "registers/UnitBuscaFor.h"

namespace {

CadastroPessoaConfig configForne()
{
    CadastroPessoaConfig c;
    c.objectName = QStringLiteral("FormForne");
    c.caption = QStringLiteral(".:  Cadastro de Fornecedor  :.");
    c.table = QStringLiteral("FORNECEDOR");
    c.sql = QStringLiteral("Select * from Fornecedor\norder by codigo");
    c.generator = QStringLiteral("Forne");
    c.naoCadastrado = QStringLiteral("Fornecedor Nao Cadastrado");
    // Each entry pairs a caption with a FORNECEDOR column; EMAIL and PAGINA alone set the third
    // value, the others keep its default.
    c.campos = {{QStringLiteral("Fornecedor"), QStringLiteral("NOME")},
                {QStringLiteral("Endereço"), QStringLiteral("ENDERECO")},
                {QStringLiteral("Cidade"), QStringLiteral("CIDADE")},
                {QStringLiteral("Estado"), QStringLiteral("ESTADO")},
                {QStringLiteral("CEP"), QStringLiteral("CEP")},
                {QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ")},
                {QStringLiteral("I Estadual/Identidade"), QStringLiteral("ESTADUAL")},
                {QStringLiteral("Telefone"), QStringLiteral("FONE")},
                {QStringLiteral("Fax"), QStringLiteral("FAX")},
                {QStringLiteral("Email"), QStringLiteral("EMAIL"), true},
                {QStringLiteral("homepage"), QStringLiteral("PAGINA"), true},
                {QStringLiteral("Contato"), QStringLiteral("CONTATO")}};
    c.grupo = QStringLiteral("Faturamento");
    c.rotuloOperador = QStringLiteral("Ultima Alteração feita por");
    c.confirma = QStringLiteral("Confirme");
    c.fechaSeNaoNumero = false;
    c.recusaZero = true;
    c.propoeProximo = true;
    c.editaAposCriar = true;
    c.codigoSempreDaLinha = true;
    c.enterParaProcura = false;
    c.confirmaSempreGrava = true;
    // Captures nothing, so it can be kept after this function returns. The search window lives on
    // the stack and is gone when the call ends.
    c.abreBusca = [](QWidget* parent) {
        TFormBuscaFor busca(parent);
        pf::dialogs::showModal(busca);
    };
    return c;
}

} // namespace

TFormForne::TFormForne(QWidget* parent) : TCadastroPessoa(configForne(), parent), TabForne(Tab)
{
    // configForne sets no dataset name, so it is given here, once the base has built Tab.
    Tab.setObjectName(QStringLiteral("TabForne"));
}
