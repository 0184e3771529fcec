// The generated firm: every table the reports read, filled from the schema of a new database.
#include "Bancada.h"
#include "dbtool.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>
#include <ibase.h>

namespace bancada {

Firma grande()
{
    // The values fill Firma's fields by position, so adding or reordering a field there shifts
    // these numbers without a compile error wherever the types still convert. The same holds for
    // pequena(); media() and enorme() start from this firm and change fields by name.
    return Firma{QStringLiteral("grande"), QStringLiteral("L"), 50000, 200, 2000000, 100000, 5000, 1000, 50, 200, 2000};
}

// Ten times smaller in every register and in the ledger.
Firma pequena()
{
    return Firma{QStringLiteral("pequena"), QStringLiteral("S"), 5000, 20, 200000, 10000, 500, 100, 10, 20, 200};
}

// The large firm's registers with a quarter of its ledger.
Firma media()
{
    Firma f = grande();
    f.nome = QStringLiteral("media");
    f.sigla = QStringLiteral("M");
    f.movimentos = 500000;
    return f;
}

// The large firm's registers with four times its ledger.
Firma enorme()
{
    Firma f = grande();
    f.nome = QStringLiteral("enorme");
    f.sigla = QStringLiteral("8M");
    f.movimentos = 8000000;
    // gera() does not read this flag: it fills the registers of this firm in full, as for the
    // others.
    f.soRazao = true;
    return f;
}

// Matches the long name or the short sign, ignoring case: "8m" and "ENORME" both give the
// eight-million firm. An unknown name gives a default Firma instead of an error, so the caller has
// to tell that case apart.
Firma firma(const QString& nome)
{
    for (const Firma& f : {pequena(), media(), grande(), enorme()})
        if (nome.compare(f.nome, Qt::CaseInsensitive) == 0 || nome.compare(f.sigla, Qt::CaseInsensitive) == 0)
            return f;
    return Firma{};
}

namespace {

// Inserts rows through one prepared statement, a block of rows at a time (one insert a row
// costs more in the driver than in the engine), committing every 50,000 rows. The statement is
// "INSERT INTO table (columns) VALUES (?, ...)".
class Carga {
public:
    // Only the table and column names are taken from the statement. Its VALUES part is not read,
    // as bloco() writes one parameter per listed column. The connection is kept by reference and
    // must outlive the load.
    Carga(pf::Connection& c, const QString& sql) : m_c(c)
    {
        // The match is strict: upper-case INSERT INTO, single spaces, and a column list that ends
        // at the first closing parenthesis.
        static const QRegularExpression forma(QStringLiteral("^INSERT INTO (\\w+) \\(([^)]*)\\)"));
        const QRegularExpressionMatch m = forma.match(sql);
        if (!m.hasMatch())
            throw std::runtime_error("not an insert: " + sql.toStdString());
        m_tabela = m.captured(1);
        for (const QString& col : m.captured(2).split(QLatin1Char(',')))
            m_colunas << col.trimmed();
        // Comes last because inicia() prepares a block from the table and columns just parsed.
        inicia();
    }
    // Without a completed fim(), the rows since the last commit are rolled back, while earlier
    // batches of 50,000 stay in the table. After fim() there is no transaction left and nothing
    // happens here. The query goes first, as it was prepared inside the transaction.
    ~Carga()
    {
        m_q.reset();
        if (m_t)
            m_t->rollback();
    }
    // Takes one row, with its values in the order of the column list. The count is not checked
    // here; a short or long row would shift the values of the rows after it in the block.
    void linha(const QVariantList& v)
    {
        m_pendentes += v;
        if (++m_n % kPorBloco == 0)
            envia(*m_q);
        // 50,000 is not a multiple of 64: at that row 781 blocks (49,984 rows) have been sent and
        // 16 rows are still pending. They are not lost, as fecha() leaves m_pendentes alone; they
        // go out with the block that fills at row 50,048, in the next transaction.
        if (m_n % 50000 == 0) {
            fecha();
            inicia();
        }
    }
    // Has to be called once after the last row, and no row may follow it: fecha() drops the
    // prepared query that linha() uses.
    void fim()
    {
        // The rows left over need a shorter block of their own. With 200 rows, three blocks of 64
        // have gone and 8 remain, so a block of 8 is prepared. The inner scope frees that query
        // before the commit.
        if (!m_pendentes.isEmpty()) {
            QSqlQuery resto(m_c.db());
            confere(resto.prepare(bloco(int(m_pendentes.size() / m_colunas.size()))), resto);
            envia(resto);
        }
        fecha();
    }

private:
    // The parameters of a block are this number times the columns: the 19 columns of PRODUTOS make
    // 1,216.
    static constexpr int kPorBloco = 64;
    // Builds one statement holding several inserts. For table T with columns A and B and one row
    // it gives: execute block (a0_0 type of column T.A = ?,a0_1 type of column T.B = ?) as begin
    // insert into T (A,B) values (:a0_0,:a0_1); end.
    QString bloco(int linhas) const
    {
        QStringList params, inserts;
        for (int r = 0; r < linhas; ++r) {
            QStringList nomes;
            for (int k = 0; k < m_colunas.size(); ++k) {
                const QString n = QStringLiteral("a%1_%2").arg(r).arg(k);
                // A block's input parameters must declare their types; taking the type from the
                // column spares a list of types here and follows the schema when it changes.
                params << QStringLiteral("%1 type of column %2.%3 = ?").arg(n, m_tabela, m_colunas[k]);
                nomes << QLatin1Char(':') + n;
            }
            inserts << QStringLiteral("insert into %1 (%2) values (%3);")
                           .arg(m_tabela, m_colunas.join(QLatin1Char(',')), nomes.join(QLatin1Char(',')));
        }
        return QStringLiteral("execute block (%1) as begin %2 end").arg(params.join(QLatin1Char(',')), inserts.join(QLatin1Char(' ')));
    }
    // Binds by position, row after row, which is the order in which bloco() lists the parameters.
    // The query must have been prepared for exactly the rows pending.
    void envia(QSqlQuery& q)
    {
        for (const QVariant& x : std::as_const(m_pendentes))
            q.addBindValue(x);
        confere(q.exec(), q);
        m_pendentes.clear();
    }
    // The transaction is opened before the statement is prepared, so that the statement belongs to
    // it. Each batch prepares the full block again because fecha() has dropped the last one.
    void inicia()
    {
        m_t = std::make_unique<pf::Transaction>(m_c);
        m_q = std::make_unique<QSqlQuery>(m_c.db());
        confere(m_q->prepare(bloco(kPorBloco)), *m_q);
    }
    void fecha()
    {
        // Released before the commit, so that no statement is open when its transaction ends.
        m_q.reset();
        if (m_t)
            m_t->commit();
        m_t.reset();
    }
    pf::Connection& m_c;
    QString m_tabela;
    QStringList m_colunas;
    QVariantList m_pendentes;
    // Declared before m_q so that, members being destroyed in reverse order, the query still goes
    // before its transaction.
    std::unique_ptr<pf::Transaction> m_t;
    std::unique_ptr<QSqlQuery> m_q;
    // Counts rows over the whole load and is not reset by a commit; both the block and the commit
    // boundaries are taken from it.
    qint64 m_n = 0;
};

// nomeProduto() draws an index below 20, the length of this list; the two must change together.
const char* const palavras[] = {"PARAFUSO", "PORCA",  "ARRUELA", "CHAVE",  "TUBO",    "CONEXAO", "LUVA",
                                "REGISTRO", "TORNEIRA", "CABO",  "FIO",    "DISJUNTOR", "LAMPADA", "TOMADA",
                                "TINTA",    "PINCEL", "LIXA",    "COLA",   "FITA",    "BROCA"};

QString nomeProduto(QRandomGenerator& r, int i)
{
    // Names of every length up to the column's 40 characters.
    QString n = QString::fromLatin1(palavras[r.bounded(20)]) + QLatin1Char(' ') + QString::fromLatin1(palavras[r.bounded(20)])
                + QStringLiteral(" %1MM").arg(i % 97);
    // Every fifth name gets 28 characters more. "DISJUNTOR DISJUNTOR 96MM" has 24, so the longest
    // would reach 52 and is cut to 40 below.
    if (i % 5 == 0)
        n += QStringLiteral(" ACO INOX ESCOVADO REFORCADO");
    return n.left(40);
}

// Sets whether the engine writes each page through to the disk at once (the file's own setting).
// The load runs without it: it is a file made anew, thrown away when the load fails.
void escritaForcada(const QString& path, bool sim)
{
    // The parameter buffer is a version byte followed by items, each made of a tag, a length byte
    // and the value.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray user = "SYSDBA";
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(sim ? 1 : 0));
    const QByteArray nome = QFile::encodeName(path);
    ISC_STATUS_ARRAY s = {};
    // The client library requires a zero handle before an attach.
    isc_db_handle db = 0;
    // Attaching with the force-write item is what changes the setting. It is stored in the
    // database file, so detaching at once is enough and later connections find it.
    if (isc_attach_database(s, short(nome.size()), nome.constData(), &db, short(dpb.size()), dpb.constData())) {
        char texto[512];
        const ISC_STATUS* p = s;
        fb_interpret(texto, sizeof texto, &p);
        throw pf::DbError(QString::fromUtf8(texto));
    }
    isc_detach_database(s, &db);
}

} // namespace

// The order matters: create the file, turn forced writes off, switch the indexes off, load, move
// the generators, rebuild the indexes, turn forced writes on. A run that stops midway leaves a
// file with some of these undone, which is not fit for measuring.
void gera(const QString& path, const Firma& f)
{
    dbtool::CreateOptions o;
    o.firstUserPassword = QStringLiteral("1234");
    dbtool::createDatabase(path, o);
    escritaForcada(path, false);
    pf::Connection c(QStringLiteral("gerador"));
    c.open(path);
    // A fixed seed repeats the same draws on every run. Dates still count from hoje(), so files
    // made on different days differ in them. A draw added or removed anywhere changes everything
    // generated after it.
    QRandomGenerator rnd(42);
    std::printf("generating the %s (%s) firm in %s\n", qPrintable(f.nome), qPrintable(f.sigla), qPrintable(path));
    std::fflush(stdout);
    // Taken after the database was created, so the times printed leave out its creation.
    const qint64 t0 = agoraNs();
    // The rows go in first and the indexes are built after, each with one sort: kept up row by
    // row, the random keys of the ledger's indexes make each insert read and write index pages
    // (2,000,000 movements took 32 minutes). The primary keys stay (they grow in order).
    const QStringList indices = [&] {
        QStringList out;
        // Picks the active, non-system indexes that back no constraint. Indexes already inactive
        // are left out, so the rebuild at the end does not switch them on. The trim removes the
        // padding of the system table's names.
        for (const auto& l : pf::selectRows(c, QStringLiteral(
                 "select trim(i.rdb$index_name) from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 "
                 "and coalesce(i.rdb$index_inactive, 0) = 0 and not exists (select 1 from rdb$relation_constraints r "
                 "where r.rdb$index_name = i.rdb$index_name) order by 1")))
            out << l.value(0).toString();
        return out;
    }();
    auto ddl = [&](const QString& sql) {
        QSqlQuery q(c.db());
        confere(q.exec(sql), q);
    };
    for (const QString& i : indices)
        ddl(QStringLiteral("alter index %1 inactive").arg(i));

    // An update without a condition: it relies on the row that the new database already has, and
    // would change nothing in an empty table.
    pf::execSql(c, QStringLiteral("UPDATE EMPRESA SET EMPRESA = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, CNPJ = ?"),
                {QStringLiteral("FERRAGENS E MATERIAIS DE CONSTRUCAO LTDA"), QStringLiteral("AV. DAS INDUSTRIAS 1500"),
                 QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("12.345.678/0001-90")});
    {
        Carga g(c, QStringLiteral("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (?, ?, ?)"));
        for (int i = 1; i <= f.grupos; ++i)
            g.linha({i, i, QStringLiteral("GRUPO %1 MATERIAIS").arg(i)});
        g.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO GENERO (ID, CODIGO, GENERO) VALUES (?, ?, ?)"));
        for (int i = 1; i <= f.centros; ++i)
            g.linha({i, i, QStringLiteral("CENTRO %1").arg(i)});
        g.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO CLIENTES (ID, CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CEP, FONE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // The phone ends in the client's number padded to four digits: client 7 gets 3232-0007.
        for (int i = 1; i <= f.clientes; ++i)
            g.linha({i, i, QStringLiteral("CLIENTE %1 COMERCIO E SERVICOS").arg(i), QStringLiteral("RUA %1").arg(i),
                     QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("13000-000"),
                     QStringLiteral("(19) 3232-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))});
        g.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO FORNECEDOR (ID, CODIGO, NOME, CIDADE, ESTADO, FONE) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= f.fornecedores; ++i)
            g.linha({i, i, QStringLiteral("FORNECEDOR %1 INDUSTRIA").arg(i), QStringLiteral("SAO PAULO"),
                     QStringLiteral("SP"), QStringLiteral("(11) 5555-0000")});
        g.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, CUSTO, MEDIO, VALOR, UNIDADE, MINIMO, "
                                  "REFERENCIA, COR, IMPFISCAL, LOCACAO, VALIDADE, NCM, FORNECEDOR, ESTOQUE, ESTGERAL, "
                                  "COMPOSICAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Everything but the name's words follows from i. Product 7 gets cost 1 + 7/7 = 2.00,
        // price 3.20, minimum 7 and, in firms of more than seven groups, CLASSE "000008".
        for (int i = 1; i <= f.produtos; ++i) {
            // Runs from 1.00 to about 72.29. The ledger below repeats this formula for its VALOR,
            // so that a movement carries its product's cost; change both together.
            const double custo = 1.0 + (i % 500) / 7.0;
            // Every seventh product has a validity date, from 100 days ago up to less than 300
            // days ahead, so that some have expired and some have not; the others get a null of
            // date type. ESTOQUE and ESTGERAL are set to zero and are not brought up to the ledger
            // afterwards.
            g.linha({i, codigo(i), nomeProduto(rnd, i), QStringLiteral("%1").arg(1 + i % f.grupos, 6, 10, QLatin1Char('0')),
                     custo, custo, custo * 1.6, QStringLiteral("UN"), double(i % 30), QStringLiteral("REF%1").arg(i),
                     QStringLiteral("AZUL"), QStringLiteral("T18"), QStringLiteral("A%1").arg(i % 100),
                     i % 7 == 0 ? QVariant(hoje().addDays(i % 400 - 100)) : QVariant(QMetaType(QMetaType::QDate)),
                     QStringLiteral("73181500"), 1 + i % f.fornecedores, 0.0, 0.0, QStringLiteral("N")});
        }
        g.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO FORNEPROD (ID, FORNE, PROD, NOME, DATA) VALUES (?, ?, ?, ?, ?)"));
        // The products are taken in turn, starting again at the first after the last, while the
        // supplier is drawn. The same pair can therefore come up twice, and a reader that wants
        // each product once needs a distinct.
        for (int i = 1; i <= f.ligacoes; ++i) {
            const int forn = 1 + int(rnd.bounded(f.fornecedores));
            g.linha({i, forn, codigo(1 + (i - 1) % f.produtos), QStringLiteral("FORNECEDOR %1 INDUSTRIA").arg(forn),
                     hoje().addDays(-int(rnd.bounded(3650)))});
        }
        g.fim();
    }
    {
        // Ten years of movements: two entries for every exit, one product in ten kept in batches
        // (three each), and some rows without a batch for the empty-batch fix to find.
        Carga g(c, QStringLiteral("INSERT INTO ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA, NFISCAL, PEDIDO, "
                                  "VALOR, CLIENTE, CCUSTO, SDATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate inicio = hoje().addYears(-f.anos);
        // The draw below is bounded by dias + 1, so both the first day and today can occur.
        const int dias = int(inicio.daysTo(hoje()));
        for (int i = 1; i <= f.movimentos; ++i) {
            const int p = 1 + int(rnd.bounded(f.produtos));
            const bool entrada = rnd.bounded(3) != 0;
            // From 1 to 25.75 in quarters, which a double holds exactly, so sums of these
            // quantities carry no rounding error.
            const double q = 1 + rnd.bounded(100) / 4.0;
            // Product 20 gets batches L60 to L62, and so does product 1020: a batch is told apart
            // only together with its product code. Of the other products' movements one in fifty
            // has no batch, about 1.8% of the ledger, or some 36,000 of 2,000,000 rows.
            QVariant lote = QStringLiteral("0");
            if (p % 10 == 0)
                lote = QStringLiteral("L%1").arg(p % 1000 * 3 + int(rnd.bounded(3)));
            else if (rnd.bounded(50) == 0)
                lote = rnd.bounded(2) ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString());
            // Zero on an entry. The same number goes into both NFISCAL and CLIENTE, while an
            // entry's supplier goes into PEDIDO.
            const int cliente = entrada ? 0 : 1 + int(rnd.bounded(f.clientes));
            g.linha({i, codigo(p), inicio.addDays(rnd.bounded(dias + 1)),
                     entrada ? QStringLiteral("COMPRA NF %1").arg(i) : QStringLiteral("VENDA BALCAO"),
                     entrada ? q : 0.0, entrada ? 0.0 : q, cliente, entrada ? 1 + int(rnd.bounded(f.fornecedores)) : 0,
                     1.0 + (p % 500) / 7.0, cliente, entrada ? 0 : 1 + int(rnd.bounded(f.centros)), lote});
            // The carriage return makes each count overwrite the last; the newline after the load
            // ends that line.
            if (i % 100000 == 0) {
                std::printf("  %d movements\r", i);
                std::fflush(stdout);
            }
        }
        g.fim();
        std::printf("\n");
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO KITMASTER (ID, CODIGO, NOME, VALOT, IMPFISCAL) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= f.kits; ++i)
            g.linha({i, QStringLiteral("K%1").arg(i), QStringLiteral("KIT INSTALACAO %1").arg(i), 50.0 + i,
                     QStringLiteral("T")});
        g.fim();
        Carga k(c, QStringLiteral("INSERT INTO KITPROD (ID, CODIGO, CODPROD, QUANT, NOME) VALUES (?, ?, ?, ?, ?)"));
        // Runs on across all kits, as ID is unique in the whole table and not per kit.
        int id = 0;
        // Each kit takes five neighbouring products with quantities 1 to 5: kit 1 holds products 8
        // to 12, kit 2 products 15 to 19. Past the last product the numbers wrap to the first.
        for (int i = 1; i <= f.kits; ++i)
            for (int j = 0; j < 5; ++j)
                k.linha({++id, QStringLiteral("K%1").arg(i), codigo(1 + (i * 7 + j) % f.produtos), 1.0 + j,
                         QStringLiteral("ITEM %1").arg(j)});
        k.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO COMPRAS (ID, CODIGO, FORNE, DATA, ENTREGA, PRAZO, OBS) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The minus applies before the remainder, so the offset is zero or negative: order 1 is
        // dated yesterday and order 2,000 is 2,000 days old. Delivery is ten days after the
        // order's date.
        for (int i = 1; i <= f.pedidos; ++i)
            g.linha({i, i, 1 + i % f.fornecedores, hoje().addDays(-i % 3000), hoje().addDays(-i % 3000 + 10),
                     QStringLiteral("30 DIAS"), QString()});
        g.fim();
        Carga k(c, QStringLiteral("INSERT INTO COMPPED (ID, CODPED, CODIGO, QUANT, CUSTO, IPI, ICM) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        int id = 0;
        for (int i = 1; i <= f.pedidos; ++i)
            for (int j = 0; j < 5; ++j)
                k.linha({++id, i, codigo(1 + (i * 11 + j) % f.produtos), 10.0, 2.5, 0, 18});
        k.fim();
    }
    {
        Carga g(c, QStringLiteral("INSERT INTO LOGS (ID, DATA, HISTORICO, USUARIO) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= f.movimentos / 100; ++i)
            g.linha({i, QStringLiteral("16/12/26 10:00:00"), QStringLiteral("Entrou no sistema"), QStringLiteral("TOLVARO")});
        g.fim();
    }
    // The rows took their IDs directly: the generators go past them.
    const struct {
        // A table loaded above with its own IDs needs its pair here, or the next ID drawn from its
        // generator could repeat one already stored.
        const char* gerador;
        const char* tabela;
    } geradores[] = {{"PRODUTO", "PRODUTOS"}, {"ESTFIC", "ESTFIC"},   {"Tipo", "TIPOS"},        {"Genero", "GENERO"},
                     {"CLIENTE", "CLIENTES"}, {"Forne", "FORNECEDOR"}, {"ForProd", "FORNEPROD"}, {"Compras", "COMPRAS"},
                     {"PedCompras", "COMPPED"}, {"LOGS", "LOGS"},     {"GEN_KITMASTER", "KITMASTER"},
                     {"GEN_KITPROD", "KITPROD"}};
    for (const auto& g : geradores) {
        // The coalesce gives 0 for an empty table. The number is written into the statement below
        // because DDL takes no parameters.
        const int maximo = pf::selectValue(c, QStringLiteral("select coalesce(max(ID), 0) from %1").arg(QLatin1String(g.tabela))).toInt();
        QSqlQuery q(c.db());
        confere(q.exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(QLatin1String(g.gerador)).arg(maximo)), q);
    }
    // Ends the loading time, which thus includes moving the generators.
    const qint64 t1 = agoraNs();
    std::printf("rows loaded in %.1f s; building %lld indexes\n", (t1 - t0) / 1e9, static_cast<long long>(indices.size()));
    std::fflush(stdout);
    for (const QString& i : indices) {
        const qint64 a = agoraNs();
        ddl(QStringLiteral("alter index %1 active").arg(i));
        std::printf("  %s %.1f s\n", qPrintable(i), (agoraNs() - a) / 1e9);
        std::fflush(stdout);
    }
    contaLinhas(c);
    // Closed first, as escritaForcada() makes its own attachment to the file.
    c.close();
    escritaForcada(path, true);   // as the program's databases are
    // The indexing time runs from t1 to this point, so it also holds the row counts and the close.
    std::printf("made in %.1f s (%.1f s loading, %.1f s indexing): %s, %.0f MB\n", (agoraNs() - t0) / 1e9,
                (t1 - t0) / 1e9, (agoraNs() - t1) / 1e9, qPrintable(path), QFile(path).size() / 1048576.0);
    std::fflush(stdout);
}

// Firebird counts by visiting the rows, so on the large ledgers this takes a noticeable time.
// Table names cannot be parameters and are put into the text.
void contaLinhas(pf::Connection& c)
{
    QStringList partes;
    for (const char* t : {"PRODUTOS", "TIPOS", "ESTFIC", "FORNEPROD", "CLIENTES", "FORNECEDOR", "GENERO", "KITMASTER",
                          "KITPROD", "COMPRAS", "COMPPED", "LOGS", "TOLVARO"}) {
        const qint64 n = pf::selectValue(c, QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toLongLong();
        partes << QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(n);
    }
    // Counts null and empty batches alike, the two forms the generator puts into the ledger.
    const qint64 semLote =
        pf::selectValue(c, QStringLiteral("select count(*) from estfic where sdata is null or sdata = ''")).toLongLong();
    std::printf("rows: %s; movements without a batch %lld\n", qPrintable(partes.join(QStringLiteral(", "))),
                static_cast<long long>(semLote));
    std::fflush(stdout);
}

} // namespace bancada
