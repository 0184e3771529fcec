// A new database made by the database tool, checked against Firebird's system tables.
#include "dbtool.h"
#include "platform/system/PasswordHash.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <stdexcept>
#include <utility>

namespace {

// Both strings are compared as text with what the database reports. The name must be in upper
// case, as Firebird keeps unquoted names, and the type must be spelled just as describeType builds
// it, such as "VARCHAR(14)".
struct Column {
    const char* name;
    const char* type;
};

// An initializer_list points at its elements without owning them, so a Table must not outlive the
// list it was built from. The ones in Schema are constants at namespace scope and last for the
// whole run.
struct Table {
    const char* name;
    std::initializer_list<Column> columns;
};

// The suffix matches the one describeType appends when the null flag is 1, so type and nullability
// are checked by one string comparison.
constexpr const char* NotNullInt = "INTEGER NOT NULL";
// describeType produces this text from sub type 1, precision 15 and scale -3; the system tables
// hold the scale as a negative number.
constexpr const char* Num = "NUMERIC(15,3)";
constexpr const char* Dbl = "DOUBLE PRECISION";

// The expected schema: every table with its columns in order.
const std::initializer_list<Table> Schema = {
    {"PRODUTOS", {{"ID", NotNullInt}, {"CODIGO", "VARCHAR(14)"}, {"NOME", "VARCHAR(40)"}, {"PESO", Dbl},
                  {"CUBAGEM", Dbl}, {"IPI", Dbl}, {"CLAS", "VARCHAR(4)"}, {"CLASSE", "VARCHAR(6)"},
                  {"VALOR", Dbl}, {"UNIDADE", "VARCHAR(2)"}, {"ESTOQUE", Dbl}, {"CUSTO", Dbl},
                  {"MEDIO", Dbl}, {"FORNECEDOR", "INTEGER"}, {"MINIMO", Dbl}, {"MEMO", "VARCHAR(60)"},
                  {"COMPOSICAO", "VARCHAR(1)"}, {"IMPFISCAL", "VARCHAR(4)"}, {"TIPO", "VARCHAR(1)"},
                  {"LOCACAO", "VARCHAR(5)"}, {"CCUSTO", Dbl}, {"REFERENCIA", "VARCHAR(15)"},
                  {"COR", "VARCHAR(10)"}, {"NUMERO", "VARCHAR(5)"}, {"GARANTIA", "VARCHAR(15)"},
                  {"VALIDADE", "DATE"}, {"CONTROLE", "FLOAT"}, {"ENTRADA", "FLOAT"}, {"SAIDA", "FLOAT"},
                  {"ESTGERAL", Dbl}, {"MAXIMO", Dbl}, {"COMPL", "BLOB SUB_TYPE 0"},
                  {"NCM", "VARCHAR(10)"}, {"EXTENDIDA", "VARCHAR(80)"}}},
    {"ESTFIC", {{"ID", NotNullInt}, {"CODIGO", "VARCHAR(14)"}, {"DATA", "DATE"}, {"HISTORICO", "VARCHAR(30)"},
                {"ENTRADA", Num}, {"SAIDA", Num}, {"NFISCAL", "INTEGER"}, {"PEDIDO", "INTEGER"},
                {"VENDEDOR", "INTEGER"}, {"VALOR", Num}, {"CLIENTE", "INTEGER"}, {"CCUSTO", "INTEGER"},
                {"SDATA", "VARCHAR(9)"}, {"EMPRESA", "INTEGER"}}},
    {"EMPRESA", {{"EMPRESA", "VARCHAR(40)"}, {"ENDERECO", "VARCHAR(40)"}, {"CIDADE", "VARCHAR(20)"},
                 {"ESTADO", "VARCHAR(2)"}, {"CNPJ", "VARCHAR(20)"}, {"IESTADUAL", "VARCHAR(20)"},
                 {"NUMERADOR", "INTEGER"}, {"FISCAL", "VARCHAR(1)"}, {"DATAFATURA", "DATE"},
                 {"VENDA", "INTEGER"}, {"SCL1", "INTEGER"}, {"SCL2", "INTEGER"}, {"SCL3", "INTEGER"},
                 {"SCL4", "INTEGER"}, {"SCL5", "INTEGER"}, {"SCC1", "INTEGER"}, {"SCC2", "INTEGER"},
                 {"SCC3", "INTEGER"}, {"SCC4", "INTEGER"}, {"SCC5", "INTEGER"}, {"CANHOTO", "VARCHAR(1)"},
                 {"IMPSIMPLES", "VARCHAR(1)"}, {"CHAVE", "VARCHAR(240)"}}},
    {"TIPOS", {{"ID", NotNullInt}, {"CODIGO", "INTEGER"}, {"NOME", "VARCHAR(40)"}, {"QUANT", Num}, {"VALOR", Num}}},
    {"GENERO", {{"ID", NotNullInt}, {"CODIGO", "INTEGER"}, {"GENERO", "VARCHAR(20)"}}},
    {"CLIENTES", {{"ID", NotNullInt}, {"CODIGO", "INTEGER"}, {"NOME", "VARCHAR(40)"}, {"ENDERECO", "VARCHAR(50)"},
                  {"CIDADE", "VARCHAR(20)"}, {"ESTADO", "VARCHAR(2)"}, {"CEP", "VARCHAR(9)"},
                  {"FONE", "VARCHAR(18)"}, {"FAX", "VARCHAR(18)"}, {"VEDEDOR", "INTEGER"},
                  {"SIMBAHIA", "VARCHAR(1)"}, {"ULTFATURA", "DATE"}, {"LIMITE", Dbl},
                  {"CENDERECO", "VARCHAR(50)"}, {"CCIDADE", "VARCHAR(20)"}, {"CESTADO", "VARCHAR(2)"},
                  {"CCEP", "VARCHAR(9)"}, {"CNPJ", "VARCHAR(18)"}, {"ESTADUAL", "VARCHAR(18)"},
                  {"CCNPJ", "VARCHAR(18)"}, {"CESTADUAL", "VARCHAR(18)"}, {"OPERADOR", "VARCHAR(20)"},
                  {"CONSUMO", "VARCHAR(1)"}, {"BLOQUEIO", "VARCHAR(1)"}, {"OBS", "VARCHAR(60)"},
                  {"REF", "VARCHAR(50)"}, {"NUMPEDIDO", "INTEGER"}, {"CAPITAL", Dbl}, {"FUNDACAO", "DATE"},
                  {"FILIAIS", "INTEGER"}, {"CANCELADO", "INTEGER"}, {"TROCA", "INTEGER"}, {"NASC", "DATE"},
                  {"DEPEN1", "VARCHAR(40)"}, {"DEPEN2", "VARCHAR(40)"}, {"DEPEN3", "VARCHAR(40)"},
                  {"DEPEN4", "VARCHAR(40)"}, {"DEPEN5", "VARCHAR(40)"}, {"EMAIL", "VARCHAR(40)"},
                  {"PAGINA", "VARCHAR(40)"}, {"CONTATO", "VARCHAR(40)"}}},
    {"FORNECEDOR", {{"ID", NotNullInt}, {"CODIGO", "INTEGER"}, {"NOME", "VARCHAR(40)"}, {"ENDERECO", "VARCHAR(40)"},
                    {"CIDADE", "VARCHAR(20)"}, {"ESTADO", "VARCHAR(2)"}, {"CEP", "VARCHAR(9)"},
                    {"FONE", "VARCHAR(18)"}, {"FAX", "VARCHAR(18)"}, {"ESTADUAL", "VARCHAR(18)"},
                    {"OPERADOR", "VARCHAR(20)"}, {"CNPJ", "VARCHAR(20)"}, {"EMAIL", "VARCHAR(40)"},
                    {"PAGINA", "VARCHAR(40)"}, {"CONTATO", "VARCHAR(40)"}}},
    {"FORNEPROD", {{"ID", NotNullInt}, {"FORNE", "INTEGER"}, {"PROD", "VARCHAR(14)"}, {"NOME", "VARCHAR(30)"},
                   {"DATA", "DATE"}}},
    {"FOTOS", {{"ID", NotNullInt}, {"CODIGO", "VARCHAR(14)"}, {"FOTO", "BLOB SUB_TYPE 0"}}},
    {"COMPRAS", {{"ID", NotNullInt}, {"CODIGO", "INTEGER"}, {"FORNE", "INTEGER"}, {"DATA", "DATE"},
                 {"ENTREGA", "DATE"}, {"PRAZO", "VARCHAR(15)"}, {"OBS", "VARCHAR(60)"}}},
    {"COMPPED", {{"ID", NotNullInt}, {"CODPED", "INTEGER"}, {"CODIGO", "VARCHAR(14)"}, {"QUANT", Num},
                 {"CUSTO", Num}, {"IPI", "INTEGER"}, {"ICM", "INTEGER"}}},
    {"KITMASTER", {{"ID", NotNullInt}, {"CODIGO", "VARCHAR(10)"}, {"NOME", "VARCHAR(30)"}, {"VALOT", "FLOAT"},
                   {"IMPFISCAL", "VARCHAR(1)"}}},
    {"KITPROD", {{"ID", NotNullInt}, {"CODIGO", "VARCHAR(10)"}, {"CODPROD", "VARCHAR(14)"}, {"QUANT", Num},
                 {"NOME", "VARCHAR(25)"}}},
    {"LOGS", {{"ID", NotNullInt}, {"DATA", "VARCHAR(18)"}, {"HISTORICO", "VARCHAR(40)"}, {"USUARIO", "VARCHAR(15)"}}},
    {"TOLVARO", {{"ID", NotNullInt}, {"NOME", "VARCHAR(15)"}, {"SENHA", "VARCHAR(10)"}, {"MASTER", "VARCHAR(1)"},
                 {"CODVEND", "INTEGER"}, {"SENHAHASH", "VARCHAR(128)"}}},
    {"GERAID", {{"ID", NotNullInt}}},
};

const QString FirstPassword = QStringLiteral("4321");
// The outer blanks and lower case letters let oldFormKeepsClearPassword see both changes. A
// password of digits alone would pass there even if neither was made.
const QString OldPassword = QStringLiteral(" ab12 "); // stored trimmed and capitalised

// Turns one row of the system tables back into the SQL type text used in Schema. The record must
// hold type, sub type, precision, scale, character length and null flag in that order, as
// columnType selects them. A type code not known here becomes "type N", so the comparison fails
// with the number in view.
QString describeType(const QSqlRecord& r)
{
    // Values that don't apply to a type can be NULL in the system tables, and toInt turns those
    // into 0. A plain INTEGER therefore has sub type 0 and misses the NUMERIC branch.
    const int type = r.value(0).toInt();
    const int subType = r.value(1).toInt();
    const int precision = r.value(2).toInt();
    const int scale = r.value(3).toInt();
    const int length = r.value(4).toInt();
    QString text;
    // This test must come before the plain integer ones, because Firebird stores NUMERIC and
    // DECIMAL as scaled integers under the same type codes. Type 16 with sub type 1, precision 15
    // and scale -3 gives "NUMERIC(15,3)"; tested later, it would come out as BIGINT.
    if ((type == 7 || type == 8 || type == 16) && (subType == 1 || subType == 2))
        text = QStringLiteral("%1(%2,%3)").arg(subType == 1 ? "NUMERIC" : "DECIMAL").arg(precision).arg(-scale);
    else if (type == 7) text = QStringLiteral("SMALLINT");
    else if (type == 8) text = QStringLiteral("INTEGER");
    else if (type == 16) text = QStringLiteral("BIGINT");
    else if (type == 10) text = QStringLiteral("FLOAT");
    else if (type == 27) text = QStringLiteral("DOUBLE PRECISION");
    else if (type == 12) text = QStringLiteral("DATE");
    else if (type == 35) text = QStringLiteral("TIMESTAMP");
    else if (type == 14) text = QStringLiteral("CHAR(%1)").arg(length);
    else if (type == 37) text = QStringLiteral("VARCHAR(%1)").arg(length);
    else if (type == 261) text = QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    else text = QStringLiteral("type %1").arg(type);
    if (r.value(5).toInt() == 1)
        text += QStringLiteral(" NOT NULL");
    return text;
}

// Prepares and runs sql with the bound values.
bool execute(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    // Must be set before the query is prepared. Rows can then only be read onwards with next(),
    // which is how the tests read them, and Qt need not cache them.
    q.setForwardOnly(true);
    // Nothing is bound or run after a failed prepare, so the error stays in q for QUERY to print
    // through lastError().
    if (!q.prepare(sql))
        return false;
    // Values are bound by position: the first one fills the first question mark, and so on.
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// QUERY(q, db, sql[, values...]): q holds the result; the test fails with the database's message.
#define QUERY(q, db, sql, ...)                                                                     \
    QSqlQuery q(db);                                                                               \
    QVERIFY2(execute(q, sql, {__VA_ARGS__}),                                                       \
             qPrintable(q.lastError().text() + QStringLiteral(" in ") + (sql)))

// SCALAR(v, db, sql[, values...]): v is the first column of the first row.
#define SCALAR(v, db, sql, ...)                                                                    \
    QVariant v;                                                                                    \
    {                                                                                              \
        QUERY(q_, db, sql, __VA_ARGS__);                                                           \
        QVERIFY2(q_.next(), qPrintable(QStringLiteral("no row from ") + (sql)));                  \
        v = q_.value(0);                                                                           \
    }

} // namespace

// The tests share two databases, built once in initTestCase and reached through the connections
// "full" and "old". Rows inserted by a test stay there for the later ones. The row counts are
// therefore taken on GeraID, EMPRESA and TOLVARO, which no test inserts into, while the inserting
// tests look up their own rows by CODIGO.
class tst_Schema : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The database made with startupColumns left at its default. Schema describes this one.
    QString fullPath;
    // The database made with startupColumns off. It lacks some columns of Schema and keeps its
    // user's password in clear.
    QString oldPath;

    // Opens path as the connection name; the message says why it failed.
    static QString open(const QString& name, const QString& path)
    {
        // The connection is registered under its name and stays open after this local handle is
        // gone. full(), old() and cleanupTestCase find it again by that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        // The server password comes from the environment, the same variable initTestCase passes to
        // createDatabase. If it is unset, an empty password is used.
        db.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
        // Text crosses the connection as UTF-8 and the server converts it to the character set of
        // the column. accentedTextRoundTrips depends on this, and the option must be set before
        // open().
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        return db.open() ? QString() : db.lastError().text();
    }
    // The handle is fetched anew on each call and not kept in a member, because a connection must
    // have no handle in use when removeDatabase is called.
    static QSqlDatabase full() { return QSqlDatabase::database(QStringLiteral("full")); }
    static QSqlDatabase old() { return QSqlDatabase::database(QStringLiteral("old")); }

private slots:
    // Qt Test runs this before the other slots and skips the tests if it fails, so they can take
    // both databases as built and open.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        fullPath = dir.filePath(QStringLiteral("NOVO.FDB"));
        oldPath = dir.filePath(QStringLiteral("ANTIGO.FDB"));

        dbtool::CreateOptions opt;
        opt.firstUserPassword = FirstPassword;
        opt.adminPassword = qEnvironmentVariable("ISC_PASSWORD");
        // createDatabase reports failure by throwing. The catch turns the exception's text into
        // the test's failure message.
        try {
            dbtool::createDatabase(fullPath, opt);
            // The same options object is used again, so the old form differs from the full one
            // only in its columns and its first password; adminPassword carries over.
            opt.startupColumns = false;
            opt.firstUserPassword = OldPassword;
            dbtool::createDatabase(oldPath, opt);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }

        // The names must match those used in full(), old() and cleanupTestCase. A failed open
        // leaves the slot at once through QVERIFY2, with the driver's message.
        for (const auto& [name, path] : {std::pair{QStringLiteral("full"), fullPath},
                                         std::pair{QStringLiteral("old"), oldPath}}) {
            const QString problem = open(name, path);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    void cleanupTestCase()
    {
        for (const char* name : {"full", "old"}) {
            // The false argument stops database() from reopening a closed connection. The
            // temporary handle dies at the end of this statement, so none is in use when the
            // connection is removed on the next line. Closing here also releases the files before
            // the temporary directory is deleted.
            QSqlDatabase::database(QLatin1String(name), false).close();
            QSqlDatabase::removeDatabase(QLatin1String(name));
        }
    }

    // The default set applies to text columns that name none of their own. accentedTextRoundTrips
    // checks its effect in stored bytes.
    void defaultCharacterSetIsWin1252()
    {
        // The names in the system tables are fixed-width CHAR values and can come back padded with
        // blanks, hence the trimming here and in the other tests that read them.
        SCALAR(name, full(), QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"));
        QCOMPARE(name.toString().trimmed(), QStringLiteral("WIN1252"));
    }

    // One test row per table, so a wrong table is reported under its own name and the rest are
    // still checked.
    void tableHasExactlyItsColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        for (const Table& t : Schema) {
            QStringList names;
            for (const Column& c : t.columns)
                names << QLatin1String(c.name);
            QTest::newRow(t.name) << QString::fromLatin1(t.name) << names;
        }
    }
    void tableHasExactlyItsColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        // The bound name needs no padding, since SQL ignores trailing blanks when it compares CHAR
        // values.
        QUERY(q, full(), QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                        "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"), table);
        QStringList found;
        while (q.next())
            found << q.value(0).toString().trimmed();
        // Comparing whole lists catches a missing, an extra and a misplaced column alike. A
        // missing table gives an empty list and fails too.
        QCOMPARE(found, columns);
    }

    // Covers the direction the per-table test can't: a table the database has but Schema does not.
    // Views are listed in RDB$RELATIONS as well, so a user view would also fail here.
    void noOtherUserTables()
    {
        QUERY(q, full(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        QStringList found;
        while (q.next())
            found << q.value(0).toString().trimmed();
        QStringList expected;
        for (const Table& t : Schema)
            expected << QLatin1String(t.name);
        // Schema is written in an order of its own while the query sorts by name, so the expected
        // names are sorted before the comparison.
        expected.sort();
        QCOMPARE(found, expected);
    }

    // One test row per column. The tag joins table and column, because names such as CODIGO occur
    // in many tables.
    void columnType_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        for (const Table& t : Schema)
            for (const Column& c : t.columns)
                QTest::addRow("%s.%s", t.name, c.name)
                    << QString::fromLatin1(t.name) << QString::fromLatin1(c.name) << QString::fromLatin1(c.type);
    }
    void columnType()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        // Firebird keeps a column's type in RDB$FIELDS, reached through RDB$FIELD_SOURCE. NOT NULL
        // may be set on the column or on that field entry, so the first flag that isn't NULL
        // counts, and 0 if neither is set. The order of the selected values is the one
        // describeType reads.
        QUERY(q, full(), QStringLiteral(
            "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, "
            "F.RDB$CHARACTER_LENGTH, COALESCE(R.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) "
            "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
            "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"), table, column);
        QVERIFY2(q.next(), "column missing");
        QCOMPARE(describeType(q.record()), type);
    }

    void primaryKeyOnId_data()
    {
        QTest::addColumn<QString>("table");
        // Only EMPRESA is left out, as its first column is not ID. The test on the first element
        // needs every table in Schema to have at least one column.
        for (const Table& t : Schema)
            if (QLatin1String(t.columns.begin()->name) == QLatin1String("ID"))
                QTest::newRow(t.name) << QString::fromLatin1(t.name);
    }
    void primaryKeyOnId()
    {
        QFETCH(QString, table);
        // The way goes from the constraint to its index and on to the index's columns. A table
        // with no primary key gives an empty list and a composite key gives several names; both
        // differ from the single ID expected.
        QUERY(q, full(), QStringLiteral(
            "SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
            "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"), table);
        QStringList segments;
        while (q.next())
            segments << q.value(0).toString().trimmed();
        QCOMPARE(segments, QStringList{QStringLiteral("ID")});
    }

    void generatorYieldsOneIncreasingValue_data()
    {
        QTest::addColumn<QString>("generator");
        // The mixed case is deliberate input: inside SQL an unquoted name is folded to upper case,
        // so these spellings work in GEN_ID.
        for (const char* g : {"PRODUTO", "ESTFIC", "Tipo", "Genero", "CLIENTE", "Forne", "ForProd", "FOTO",
                              "Compras", "PedCompras", "LOGS", "SENHA"})
            QTest::newRow(g) << QString::fromLatin1(g);
    }
    void generatorYieldsOneIncreasingValue()
    {
        QFETCH(QString, generator);
        // A bound value is compared as it stands and not folded like an identifier, so the name
        // has to be put in upper case here.
        SCALAR(n, full(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ? "
                                         "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"), generator.toUpper());
        QCOMPARE(n.toInt(), 1);
        // The statement the program uses to draw an ID: one row, a fresh value each time.
        const QString sql = QStringLiteral("SELECT GEN_ID(") + generator + QStringLiteral(",1) AS teste FROM GeraID");
        // The generator's name is part of the statement text because an identifier can't be bound
        // to a question mark.
        QUERY(q, full(), sql);
        QVERIFY(q.next());
        const qint64 first = q.value(0).toLongLong();
        // GEN_ID is evaluated once per row of GeraID, so a second row would mean a second value
        // drawn by the same statement.
        QVERIFY(!q.next());
        SCALAR(second, full(), sql);
        QVERIFY(first >= 1);
        // Only the step is checked, not the starting value, since a generator may have been drawn
        // from earlier. If the first draw gives 5, the second must give 6.
        QCOMPARE(second.toLongLong(), first + 1);
    }

    // Both statements leave ID out. The column is NOT NULL, so they succeed only if something
    // fills it before the row is stored.
    void kitRowWithoutIdGetsOne_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("KITMASTER") << QStringLiteral("KITMASTER")
                                   << QStringLiteral("INSERT INTO KITMASTER (CODIGO, NOME, VALOT) VALUES (?, 'KIT', 1.5)");
        QTest::newRow("KITPROD") << QStringLiteral("KITPROD")
                                 << QStringLiteral("INSERT INTO KITPROD (CODIGO, CODPROD, QUANT) VALUES (?, '000001', 2)");
    }
    void kitRowWithoutIdGetsOne()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        // Trigger type 1 is BEFORE INSERT in Firebird and inactive 0 means it is switched on.
        // Exactly one is expected, as two could each draw a number for the same row.
        SCALAR(n, full(), QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = ? "
                                         "AND RDB$TRIGGER_TYPE = 1 AND RDB$TRIGGER_INACTIVE = 0"), table);
        QCOMPARE(n.toInt(), 1);
        { QUERY(ins1, full(), insert, QStringLiteral("K1")); }
        { QUERY(ins2, full(), insert, QStringLiteral("K2")); }
        const QString byCode = QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE CODIGO = ?");
        // The rows are found by their own codes, K1 to K3, so other rows in the table don't
        // matter.
        SCALAR(id1, full(), byCode, QStringLiteral("K1"));
        SCALAR(id2, full(), byCode, QStringLiteral("K2"));
        QVERIFY(!id1.isNull());
        // The IDs need only grow in the order of insertion; a gap between them is accepted.
        QVERIFY(id2.toInt() > id1.toInt());
        // An ID given by the caller is kept.
        const QString withId = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID, CODIGO) VALUES (?, ?)");
        { QUERY(ins3, full(), withId, 1000, QStringLiteral("K3")); }
        // A trigger that filled ID without first testing it for NULL would lose the 1000.
        SCALAR(id3, full(), byCode, QStringLiteral("K3"));
        QCOMPARE(id3.toInt(), 1000);
    }

    void index_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("segments");
        // The tag carries the column list, for example "ESTFIC(CODIGO,DATA)", because ESTFIC has
        // four rows here and the table name alone would not tell them apart.
        const auto row = [](const char* table, QStringList segments) {
            QTest::addRow("%s(%s)", table, qPrintable(segments.join(','))) << QString::fromLatin1(table) << segments;
        };
        row("PRODUTOS", {"CODIGO"});
        row("ESTFIC", {"CODIGO"});
        row("ESTFIC", {"DATA"});
        row("ESTFIC", {"SDATA"});
        // An index on both columns is separate from the one on CODIGO alone. The lists are
        // compared whole, so neither can stand in for the other.
        row("ESTFIC", {"CODIGO", "DATA"});
        row("FORNEPROD", {"PROD"});
        row("FORNEPROD", {"FORNE"});
        row("CLIENTES", {"CODIGO"});
        row("FORNECEDOR", {"CODIGO"});
        row("TIPOS", {"CODIGO"});
        row("GENERO", {"CODIGO"});
        row("COMPRAS", {"CODIGO"});
        row("COMPPED", {"CODPED"});
        row("KITMASTER", {"CODIGO"});
        row("KITPROD", {"CODIGO"});
    }
    void index()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, segments);
        // Sorting by index name and then by position makes the columns of each index arrive in key
        // order, so appending them below rebuilds its column list.
        QUERY(q, full(), QStringLiteral(
            "SELECT I.RDB$INDEX_NAME, S.RDB$FIELD_NAME FROM RDB$INDICES I "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
            "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"), table);
        // Maps an index name to its columns. Reading a name for the first time creates an empty
        // list, to which the column is then appended.
        QMap<QString, QStringList> indexes;
        while (q.next())
            indexes[q.value(0).toString().trimmed()] << q.value(1).toString().trimmed();
        // One index with exactly these columns in this order is enough. Its name, uniqueness and
        // direction are not compared, and further indexes, such as that of the primary key, are
        // allowed. On failure the names found are printed.
        QVERIFY2(indexes.values().contains(segments), qPrintable(QStringLiteral("indexes found: %1").arg(
                                                          QStringList(indexes.keys()).join(QLatin1Char(' ')))));
    }

    // IDs are drawn with a SELECT over this table, as in generatorYieldsOneIncreasingValue. With
    // no row that statement would return no ID, and with two it would use up two numbers.
    void oneGeraIdRow()
    {
        SCALAR(n, full(), QStringLiteral("SELECT COUNT(*) FROM GeraID"));
        QCOMPARE(n.toInt(), 1);
    }

    void oneFirmRowWithSettingsOff()
    {
        SCALAR(n, full(), QStringLiteral("SELECT COUNT(*) FROM EMPRESA"));
        QCOMPARE(n.toInt(), 1);
        QUERY(q, full(), QStringLiteral("SELECT EMPRESA, ENDERECO, CIDADE, ESTADO, SCL1, SCL5, VENDA FROM EMPRESA"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("EMPRESA NOVA"));
        // For the address and city any text will do, as long as it isn't blank.
        QVERIFY(!q.value(1).toString().trimmed().isEmpty());
        QVERIFY(!q.value(2).toString().trimmed().isEmpty());
        QCOMPARE(q.value(3).toString().trimmed().size(), 2);
        // Columns 4 to 6 are SCL1, SCL5 and VENDA. NULL is ruled out separately because toInt
        // would turn it into 0 and let it pass the comparison.
        for (int i = 4; i <= 6; ++i) {
            QVERIFY(!q.value(i).isNull());
            QCOMPARE(q.value(i).toInt(), 0);
        }
    }

    void firstUserIsMasterWithAllRightsAndHashedPassword()
    {
        SCALAR(n, full(), QStringLiteral("SELECT COUNT(*) FROM TOLVARO"));
        QCOMPARE(n.toInt(), 1);
        QUERY(q, full(), QStringLiteral("SELECT ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH FROM TOLVARO"));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() >= 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("TOLVARO"));
        // Two checks are needed: a NULL also reads as an empty string, and here the column must
        // hold an empty string that is not NULL.
        QVERIFY(!q.value(2).isNull());
        QVERIFY(q.value(2).toString().isEmpty());
        QCOMPARE(q.value(3).toString(), QStringLiteral("S"));
        QCOMPARE(q.value(4).toInt(), 127);
        const QString hash = q.value(5).toString();
        QVERIFY(!hash.contains(FirstPassword));
        // The hash is checked through verifyPassword and not against a fixed text, so the test
        // doesn't depend on its format.
        QVERIFY(pf::verifyPassword(FirstPassword, hash));
        // Differs from the right password in the last digit only, which shows that verifyPassword
        // doesn't accept just anything.
        QVERIFY(!pf::verifyPassword(QStringLiteral("4322"), hash));
    }

    void accentedTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << QStringLiteral("AÇÚCAR ÇÃO");
        // The hardest fit: 40 characters that take 80 bytes in UTF-8 but 40 in WIN1252, filling
        // the column exactly.
        QTest::newRow("full width") << QString(40, QChar(0x00C7)); // NOME holds 40 characters
        QTest::newRow("mixed") << QStringLiteral("PÃO DE LÓ - MAÇÃ ÊXITO àéîõü");
    }
    void accentedTextRoundTrips()
    {
        QFETCH(QString, text);
        // The row's tag serves as the product code, so each data row finds its own product again.
        // It is cut to the 14 characters CODIGO holds; the present tags are shorter and stay
        // distinct.
        const QString code = QString::fromLatin1(QTest::currentDataTag()).left(14);
        {
            // The ID is drawn in the statement itself, since PRODUTOS requires one. The enclosing
            // block ends this query before the row is read back.
            QUERY(ins, full(),
                  QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (GEN_ID(PRODUTO, 1), ?, ?)"), code, text);
        }
        // The lengths are computed by the server on the stored value, so they show what the
        // connection's conversion hides. "AÇÚCAR ÇÃO" has 10 characters and must take 10 bytes;
        // stored as UTF-8 it would take 14.
        QUERY(q, full(), QStringLiteral("SELECT NOME, CHAR_LENGTH(NOME), OCTET_LENGTH(NOME) FROM PRODUTOS "
                                        "WHERE CODIGO = ?"), code);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), text);
        QCOMPARE(q.value(1).toInt(), text.size());
        QCOMPARE(q.value(2).toInt(), text.size()); // one byte a character: stored as WIN1252
    }

    void oldFormLacksStartupColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("exists");
        QTest::newRow("TOLVARO.CODVEND") << "TOLVARO" << "CODVEND" << false;
        QTest::newRow("TOLVARO.SENHAHASH") << "TOLVARO" << "SENHAHASH" << false;
        QTest::newRow("PRODUTOS.NCM") << "PRODUTOS" << "NCM" << false;
        QTest::newRow("PRODUTOS.EXTENDIDA") << "PRODUTOS" << "EXTENDIDA" << false;
        // These last two rows name columns both forms have. They show that the old database has
        // the tables at all, so that the zero counts above mean a missing column and not a missing
        // table.
        QTest::newRow("TOLVARO.SENHA") << "TOLVARO" << "SENHA" << true;
        QTest::newRow("PRODUTOS.COMPL") << "PRODUTOS" << "COMPL" << true;
    }
    void oldFormLacksStartupColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, exists);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                           "WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?");
        SCALAR(inOld, old(), sql, table, column);
        SCALAR(inFull, full(), sql, table, column);
        QCOMPARE(inOld.toInt(), exists ? 1 : 0);
        // The full form must have each column listed. This also guards the test data: a misspelt
        // name would count 0 in the old form and seem correct there.
        QCOMPARE(inFull.toInt(), 1);
    }

    void oldFormKeepsClearPassword()
    {
        SCALAR(users, old(), QStringLiteral("SELECT COUNT(*) FROM TOLVARO"));
        QCOMPARE(users.toInt(), 1);
        // CODVEND and SENHAHASH are not selected, because this form lacks them and naming them
        // would make the statement fail.
        QUERY(q, old(), QStringLiteral("SELECT NOME, SENHA, MASTER FROM TOLVARO"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("TOLVARO"));
        // The password given, without its outer blanks and in upper case, readable in SENHA.
        QCOMPARE(q.value(1).toString(), QStringLiteral("AB12"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("S"));
        // The firm row and the GeraID row must be there in this form too, as in the full one.
        SCALAR(firms, old(), QStringLiteral("SELECT COUNT(*) FROM EMPRESA"));
        QCOMPARE(firms.toInt(), 1);
        SCALAR(ids, old(), QStringLiteral("SELECT COUNT(*) FROM GeraID"));
        QCOMPARE(ids.toInt(), 1);
    }

    void existingFileIsNotOverwritten()
    {
        const QString path = dir.filePath(QStringLiteral("EXISTE.FDB"));
        {
            // The file object lives in a block of its own, so the text is written out and the file
            // closed before createDatabase meets it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        dbtool::CreateOptions opt;
        opt.firstUserPassword = FirstPassword;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dbtool::createDatabase(path, opt));
        // The exception alone would not prove that the file was left as it was, so its bytes are
        // read again.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a database"));
    }

    void failingSchemaReportsFirebirdMessageAndLeavesNoFile()
    {
        const QString schema = dir.filePath(QStringLiteral("bad.sql"));
        {
            QFile f(schema);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first statement works and the second repeats it, so the script fails partway,
            // after part of it has already run.
            f.write("CREATE TABLE A (ID INTEGER);\nCREATE TABLE A (ID INTEGER);\n");
        }
        const QString path = dir.filePath(QStringLiteral("FALHA.FDB"));
        dbtool::CreateOptions opt;
        opt.firstUserPassword = FirstPassword;
        // Replaces the script createDatabase would otherwise use with the failing one.
        opt.schemaFile = schema;
        // Stays empty if nothing is thrown, and the check on the text then fails.
        QString message;
        try {
            dbtool::createDatabase(path, opt);
        } catch (const std::runtime_error& e) {
            message = QString::fromUtf8(e.what());
        }
        // Looks only for the table's name and for "exist" in either case, so the exact wording of
        // the server's message may vary.
        QVERIFY2(message.contains(QLatin1String("A")) && message.contains(QLatin1String("exist"), Qt::CaseInsensitive),
                 qPrintable(message));
        QVERIFY(!QFile::exists(path));
    }

    void badPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("password");
        // The three rows cover no text, text that is empty once trimmed, and 11 characters where
        // SENHA holds 10.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("wider than SENHA") << QStringLiteral("12345678901");
    }
    void badPasswordIsRefused()
    {
        QFETCH(QString, password);
        const QString path = dir.filePath(QStringLiteral("SENHA.FDB"));
        dbtool::CreateOptions opt;
        opt.firstUserPassword = password;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dbtool::createDatabase(path, opt));
        // All rows use the same path, so each must leave no file behind. Otherwise the next row
        // could get its exception from the existing file and not from its password.
        QVERIFY(!QFile::exists(path));
    }

    void splitScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Blanks before the terminator are trimmed, and the empty lines after the last statement
        // don't yield an empty one.
        QTest::newRow("plain") << QStringLiteral("A;\nB ;\n\n") << QStringList{"A", "B"};
        // Semicolons inside "--" comments end nothing, and the comments themselves are dropped
        // from the result.
        QTest::newRow("comments") << QStringLiteral("-- one; two\nA; -- tail;\n  -- x;\nB;")
                                  << QStringList{"A", "B"};
        // A terminator inside quotes is plain text. The doubled quote in 'it''s;' doesn't close
        // the literal, so the semicolon after it doesn't split either.
        QTest::newRow("quoted terminator") << QStringLiteral("INSERT INTO T VALUES ('a;b', 'it''s;');\nC;")
                                           << QStringList{"INSERT INTO T VALUES ('a;b', 'it''s;')", "C"};
        // SET TERM changes the terminator and is not returned as a statement. While it is "^", the
        // semicolon in the trigger's body stays part of the text.
        QTest::newRow("set term") << QStringLiteral("A;\nSET TERM ^ ;\nCREATE TRIGGER X AS BEGIN\n  Y = 1;\nEND^\n"
                                                    "SET TERM ; ^\nB;")
                                  << QStringList{"A", "CREATE TRIGGER X AS BEGIN\n  Y = 1;\nEND", "B"};
        // With "^" in force, "B;C^" is the single statement "B;C", and the carriage returns around
        // the statements must not end up in them.
        QTest::newRow("crlf") << QStringLiteral("A;\r\nSET TERM ^ ;\r\nB;C^\r\nSET TERM ; ^\r\n")
                              << QStringList{"A", "B;C"};
    }
    void splitScript()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(dbtool::splitSqlScript(script), statements);
    }

    void splitScriptRefusesUnfinishedStatement()
    {
        // Here B has no terminator, so the script ends in the middle of a statement.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dbtool::splitSqlScript(QStringLiteral("A;\nB")));
        // The quote is never closed, so the semicolon belongs to the literal and the statement has
        // no end.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dbtool::splitSqlScript(QStringLiteral("A 'x;")));
    }

    void remotePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << QStringLiteral("/home/u/tolvaro/Estoque/VESQDATA.FDB") << false;
        QTest::newRow("relative") << QStringLiteral("VESQDATA.FDB") << false;
        // A single letter before the colon is a drive, not a host.
        QTest::newRow("drive") << QStringLiteral("C:/Tolvaro/Estoque/VESQDATA.FDB") << false;
        QTest::newRow("host") << QStringLiteral("127.0.0.1:/srv/VESQDATA.FDB") << true;
        // The first colon ends the host name; the second belongs to the drive in the path on that
        // host.
        QTest::newRow("host windows path") << QStringLiteral("servidor:C:\\Tolvaro\\VESQDATA.FDB") << true;
        QTest::newRow("url") << QStringLiteral("inet://127.0.0.1//srv/VESQDATA.FDB") << true;
        // A colon that comes after a slash is part of a folder name.
        QTest::newRow("colon in a folder") << QStringLiteral("/tmp/a:b/VESQDATA.FDB") << false;
    }
    void defaultPasswordFileIsOwnerOnly()
    {
        // A directory of its own keeps the settings file apart from the databases in dir.
        QTemporaryDir settings;
        // An empty result means success, so any text returned fails the test.
        QVERIFY(dbtool::writeDefaultPassword(settings.path(), QStringLiteral("4321")).isEmpty());
        QFile f(settings.filePath(QStringLiteral("SenhaPadrao.ini")));
        // Qt can report the current user's rights beside the owner's, so those bits are masked out
        // first. What remains must be exactly read and write for the owner; a single group, other
        // or execute bit makes the comparison fail.
        QCOMPARE(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("4321\n"));
    }
    // Qt Test pairs a slot with its data by name, so remotePath_data supplies the rows even though
    // another test stands between them.
    void remotePath()
    {
        QFETCH(QString, path);
        QFETCH(bool, remote);
        QCOMPARE(dbtool::isRemotePath(path), remote);
    }
};

// Creates a QCoreApplication, which Qt needs to load the SQL driver plugin, but no GUI, so the
// tests run without a display. The moc file is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
