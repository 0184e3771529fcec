/*
 * Sets up the datasets that several windows share, all on one connection, and offers the queries
 * built on them. The constructor fixes order, SQL and the source of each key; NovoId draws an ID
 * from a named generator through QGeraId. ComponentesDoKit relies on FiltraComponentes to reopen
 * TabKitProd for one kit, so calling either changes what other users of TabKitProd see.
 */
#include "core/UnitTabela.h"
#include "core/UnitLogON.h"

TTabela* Tabela = nullptr;

TTabela::TTabela(pf::Connection& conn)
    : TabProd(QStringLiteral("PRODUTOS"), conn),
      TabSenha(QStringLiteral("TOLVARO"), conn),
      TabEmpresa(QStringLiteral("EMPRESA"), conn),
      TabkitMaster(QStringLiteral("KITMASTER"), conn),
      TabKitProd(conn),
      QGeraId(conn)
{
    TabkitMaster.setOrderBy(QStringLiteral("CODIGO"));
    // The kit rows are inserted without an ID: the database's trigger draws it.
    TabkitMaster.setKeyFilledByDatabase(true);
    TabKitProd.setSql(QStringLiteral("select * from KITPROD where CODIGO = ? order by CODIGO, ID"));
    TabKitProd.setUpdateTable(QStringLiteral("KITPROD"));
    // Placeholder for the one "?" in the SQL; FiltraComponentes swaps it for the real kit code
    // before opening.
    TabKitProd.addBind(QString());
    TabKitProd.setKeyFilledByDatabase(true);
    // Unlike the kit tables, this one gets its ID here, as soon as a row is inserted, from the
    // generator SENHA.
    TabSenha.afterInsert = [this](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(NovoId(QStringLiteral("SENHA")));
    };
}

int TTabela::NovoId(const QString& generator)
{
    return IdPeloGerador(QGeraId, generator);
}

void TTabela::FiltraComponentes(const QString& codigoKit)
{
    // The old result is closed and its parameter removed first; otherwise the new code would be
    // added as a second value for a single "?".
    TabKitProd.close();
    TabKitProd.clearParams();
    TabKitProd.addBind(codigoKit);
    TabKitProd.open();
}

QVector<ComponenteKit> TTabela::ComponentesDoKit(const QString& codigoKit)
{
    FiltraComponentes(codigoKit);
    QVector<ComponenteKit> lista;
    for (int r = 0; r < TabKitProd.recordCount(); ++r) {
        const QVector<QVariant> v = TabKitProd.rowValues(r);
        // A null QUANT is listed as 0.0, so the component stays in the result.
        const QVariant quant = v.value(TabKitProd.indexOf(QStringLiteral("QUANT")));
        lista.append({v.value(TabKitProd.indexOf(QStringLiteral("CODPROD"))).toString(),
                      quant.isNull() ? 0.0 : quant.toDouble()});
    }
    return lista;
}
