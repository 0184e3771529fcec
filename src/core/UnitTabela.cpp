#include "core/UnitTabela.h"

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
    if (!pf::Connection::isKnownGenerator(generator))
        throw pf::DbError(QStringLiteral("Unknown generator %1").arg(generator));
    QGeraId.close();
    // The generator's name comes from the fixed list of the schema.
    QGeraId.setSql(QStringLiteral("SELECT GEN_ID(%1,1) AS teste FROM GeraID").arg(generator));
    QGeraId.open();
    return QGeraId.fieldByName(QStringLiteral("teste")).asInteger();
}
