#include "core/UnitTabela.h"
#include "core/UnitLogON.h"

TTabela* Tabela = nullptr;

TTabela::TTabela(pf::Connection& conn)
    : TabProd(QStringLiteral("PRODUTOS"), conn),
      TabSenha(QStringLiteral("TOLVARO"), conn),
      TabEmpresa(QStringLiteral("EMPRESA"), conn),
      TabkitMaster(QStringLiteral("KITMASTER"), conn),
      TabKitProd(QStringLiteral("KITPROD"), conn),
      QGeraId(conn)
{
    TabkitMaster.setOrderBy(QStringLiteral("CODIGO"));
    TabSenha.afterInsert = [this](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(NovoId(QStringLiteral("SENHA")));
    };
}

int TTabela::NovoId(const QString& generator)
{
    return IdPeloGerador(QGeraId, generator);
}
