// Look-ups, the movement window's field exits, postings and the windows a firm opens all day.
#include "Bancada.h"

#include "movements/UnitMovEst2.h"
#include "registers/UnitLcProd.h"
#include "registers/UnitProd.h"
#include "stock/Lancamento.h"
#include "stock/UnitEstoque.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <stdexcept>

namespace bancada {

namespace {

// Prepared once, run many times: the bare side of a look-up.
class Preparada {
public:
    // Preparing happens here, outside the timed runs, and throws DbError if the statement is
    // refused. Forward-only mode is set before the statement runs, so that rows are not kept for
    // going back.
    Preparada(pf::Connection& c, const QString& sql) : m_q(c.db())
    {
        m_q.setForwardOnly(true);
        confere(m_q.prepare(sql), m_q);
    }
    // Values are bound by position, so the list must follow the order of the question marks. The
    // sum of the text lengths has no meaning of its own; it forces each field to be fetched and
    // converted. A row of "ABC" and "12" adds 5.
    double leNumeros(const QVariantList& v)
    {
        for (const QVariant& x : v)
            m_q.addBindValue(x);
        confere(m_q.exec(), m_q);
        // The column loop has no count: it ends at the first index past the last column, where
        // QSqlQuery gives an invalid variant.
        double s = 0;
        while (m_q.next())
            for (int i = 0; m_q.value(i).isValid(); ++i)
                s += m_q.value(i).toString().size();
        // Releases the cursor but keeps the statement prepared, ready for the next values.
        m_q.finish();
        return s;
    }
    void executa(const QVariantList& v)
    {
        for (const QVariant& x : v)
            m_q.addBindValue(x);
        confere(m_q.exec(), m_q);
        m_q.finish();
    }

private:
    QSqlQuery m_q;
};

// The fixed seed gives the same codes on each run, so results can be compared. The upper bound is
// exclusive, hence the 1 added: codes go from 1 to f.produtos. Repeats are possible, and the firm
// needs at least one product.
QStringList codigos(const Firma& f, int n, quint32 semente)
{
    QRandomGenerator r(semente);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << codigo(1 + int(r.bounded(f.produtos)));
    return out;
}

void estoqueDeUmProduto(const Firma& f)
{
    pf::Connection& c = pf::Connection::logon();
    const QStringList k = codigos(f, 500, 7);
    double sink = 0;
    for (const QString& x : k)   // the pages the look-ups read, in the cache for both sides
        sink += EstoqueProduto(c, x, hoje());
    // Adding 0 to the date makes it an expression, which keeps an index on that column out of the
    // plan and leaves the engine to look the rows up by product.
    Preparada soma(c, QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and data + 0 between ? and ?"));
    // One run is the whole list, so the milliseconds printed are for 500 look-ups, not for one.
    const Resultado r = compara(QStringLiteral("stock of one product (500 look-ups)"), 5,
        [&] {
            for (const QString& x : k)
                sink += EstoqueProduto(c, x, hoje());
        },
        [&] {
            for (const QString& x : k)
                sink += soma.leNumeros({x, QDate(2001, 1, 1), hoje()});
        },
        2.0);
    Q_UNUSED(r);
    // Reading sink here keeps the summed results in use, so the loops' work cannot be dropped as
    // having no effect.
    if (sink == -1)
        linhaLivre(QString());
}

// Leaving the product field and then the batch field of the movement window: the empty-batch fix,
// the product's row, its stock, its suppliers and the batch's stock.
void saidaDoCampo(const Firma& f)
{
    pf::Connection& c = pf::Connection::logon();
    // One window serves the whole scenario; opening it is not part of any figure.
    TFormMovEst2 w(janelaPrincipal());
    w.show();
    // Lets the pending show and paint events run now rather than inside the first measurement.
    QApplication::processEvents();
    const QStringList k = codigos(f, 300, 11);
    // With every batch filled, the fix is its one read: is there a row without a batch?
    Preparada fix(c, QStringLiteral("select first 1 1 from estfic where sdata is null or sdata = ''"));
    Preparada produto(c, QStringLiteral("Select * from produtos where codigo = ?"));
    Preparada soma(c, QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and data + 0 between ? and ?"));
    Preparada fornecedores(c, QStringLiteral("select nome from forneprod where prod = ? order by prod, id"));
    // Joining an empty text to sdata does for the batch what + 0 does for the date: an index on it
    // is not used.
    Preparada lote(c, QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and sdata || '' = ? and data + 0 between ? and ?"));
    // The exit handlers are called directly, so no focus has to move and no event loop takes part
    // in the timing.
    auto programa = [&](const QString& x) {
        w.Edit1->setText(x);
        w.Edit1Exit();
        w.Edit8->setText(QStringLiteral("0"));
        w.Edit8Exit();
    };
    // The same reads as one pass through both fields, in the order product then batch. Batch "0"
    // is the one the window is given as well.
    auto bare = [&](const QString& x) {
        fix.leNumeros({});
        produto.leNumeros({x});
        soma.leNumeros({x, QDate(2001, 1, 1), hoje()});
        fornecedores.leNumeros({x});
        lote.leNumeros({x, QStringLiteral("0"), QDate(2001, 1, 1), hoje()});
    };
    // A warm-up over the first 30 codes, with no times kept.
    for (const QString& x : k.mid(0, 30)) {
        programa(x);
        bare(x);
    }
    // The size of p serves as the pair number: it grows by one with each pair, so the side that
    // goes first alternates, starting with the program at 0.
    QVector<double> p, b;
    for (const QString& x : k) {
        bare(x);   // the product's pages in the cache for both sides
        par(int(p.size()), p, [&] { programa(x); }, b, [&] { bare(x); });
    }
    // Where the bare time goes, statement by statement.
    QVector<QVector<double>> partes(5);
    for (const QString& x : k.mid(0, 100)) {
        partes[0] << ms([&] { fix.leNumeros({}); });
        partes[1] << ms([&] { produto.leNumeros({x}); });
        partes[2] << ms([&] { soma.leNumeros({x, QDate(2001, 1, 1), hoje()}); });
        partes[3] << ms([&] { fornecedores.leNumeros({x}); });
        partes[4] << ms([&] { lote.leNumeros({x, QStringLiteral("0"), QDate(2001, 1, 1), hoje()}); });
    }
    QStringList detalhe;
    const char* const nomes[] = {"fix", "product", "stock", "suppliers", "batch"};
    for (int i = 0; i < 5; ++i)
        detalhe << QStringLiteral("%1 %2").arg(QLatin1String(nomes[i])).arg(mediana(partes[i]), 0, 'f', 2);
    linhaLivre(QStringLiteral("  bare statements (median ms): ") + detalhe.join(QStringLiteral(", ")));
    // And the program's own steps.
    QVector<QVector<double>> passos(7);
    for (const QString& x : k.mid(0, 100)) {
        passos[0] << ms([&] { CorrigeLotesVazios(c); });
        passos[1] << ms([&] {
            pf::Query q(c);
            q.setSql(QStringLiteral("Select * from produtos where codigo = ?"));
            q.addBind(x);
            q.open();
        });
        passos[2] << ms([&] { EstoqueProduto(c, x); });
        passos[3] << ms([&] { pf::selectRows(c, QStringLiteral("select nome from forneprod where prod = ? order by prod, id"), {x}); });
        passos[4] << ms([&] { EstoqueLote(c, x, QStringLiteral("0")); });
        passos[5] << ms([&] {
            w.Edit1->setText(x);
            w.Edit1Exit();
        });
        passos[6] << ms([&] {
            w.Edit8->setText(QStringLiteral("0"));
            w.Edit8Exit();
        });
    }
    detalhe.clear();
    const char* const etapas[] = {"fix", "product query", "stock", "suppliers", "batch", "product field exit", "batch field exit"};
    for (int i = 0; i < 7; ++i)
        detalhe << QStringLiteral("%1 %2").arg(QLatin1String(etapas[i])).arg(mediana(passos[i]), 0, 'f', 2);
    linhaLivre(QStringLiteral("  program steps (median ms): ") + detalhe.join(QStringLiteral(", ")));
    // Drops the messages the window caused, so they do not reach whoever asks next.
    mensagens();
    // With 300 samples the 99th percentile is index int(0.99 * 299 + 0.5) = 296, so three slower
    // runs lie beyond it.
    linha(QStringLiteral("leaving the product and batch fields (median of %1)").arg(k.size()), {mediana(p), mediana(b)}, 2.0,
          QStringLiteral("p99 program %1 ms, bare %2 ms").arg(percentil(p, 0.99), 0, 'f', 2).arg(percentil(b, 0.99), 0, 'f', 2));
    // A second target, in absolute time: the ratio above may pass while single exits still take
    // too long.
    metaAbsoluta(QStringLiteral("leaving the product and batch fields, 99th percentile"), percentil(p, 0.99), 20.0,
                 QStringLiteral("ms"));
    w.close();
}

// The fields are text, as typed: the date comes out as "16/12/26" and the cost has a decimal
// comma. Movement code "2" is used for an entry and "0" for an exit. The history text is what the
// clean-up in lancamentos searches for, so the two must stay the same.
DadosLancamento dados(const QString& codigo, bool entrada)
{
    DadosLancamento d;
    d.codigo = codigo;
    d.lote = QStringLiteral("0");
    d.data = hoje().toString(QStringLiteral("dd/MM/yy"));
    d.historico = QStringLiteral("BENCH");
    d.codMovimento = entrada ? QStringLiteral("2") : QStringLiteral("0");
    d.quantidade = QStringLiteral("1");
    d.custo = QStringLiteral("3,5");
    d.centroCusto = QStringLiteral("1");
    d.cliente = QStringLiteral("1");
    d.fornecedor = QStringLiteral("0");
    d.estoqueMostrado = QStringLiteral("0");
    d.operador = QStringLiteral("TOLVARO");
    return d;
}

// One posting, entry and exit, against one bare insert of the movement row and its commit.
void lancamentos(const Firma& f)
{
    pf::Connection& c = pf::Connection::logon();
    const QStringList k = codigos(f, 100, 13);
    // The bare insert supplies its own ids, starting well above the existing ones. With a highest
    // id of 200000 the first row gets 1200001, as the counter is raised before use; an empty table
    // counts as 0.
    int proximoId = pf::selectValue(c, QStringLiteral("select max(id) from estfic")).toInt() + 1000000;
    auto bare = [&](const QString& x) {
        // One transaction per row, so each timed insert pays for its own commit.
        pf::Transaction t(c);
        QSqlQuery q(c.db());
        confere(q.prepare(QStringLiteral("insert into EstFic (id,codigo,sdata,data,NFiscal,Historico,entrada,saida,"
                                         "ccusto,valor,cliente,Pedido)  values (?,?,?,?,?,?,?,?,?,?,?,?)")),
                q);
        for (const QVariant& v : QVariantList{++proximoId, x, QStringLiteral("0"), hoje(), 0, QStringLiteral("BENCH"), 1.0,
                                              0.0, 0, 3.5, 0, 0})
            q.addBindValue(v);
        confere(q.exec(), q);
        // Finished before the commit, so the statement is no longer active when its transaction
        // ends.
        q.finish();
        t.commit();
    };
    // Entries go first, over the same codes, so each exit follows an entry of one unit of that
    // product. The bare row is the same in both rounds; only the program's posting changes.
    for (bool entrada : {true, false}) {
        QVector<double> p, b;
        for (const QString& x : k)
            par(int(p.size()), p, [&] {
                // A refused posting would be quick and make the program look fast, so it stops the
                // bench instead of being timed.
                if (Lancamento(c, dados(x, entrada)).situacao != ResultadoLancamento::Lancado)
                    throw std::runtime_error("a benchmark posting was not written");
            }, b, [&] { bare(x); });
        linha(entrada ? QStringLiteral("one entry (median of %1)").arg(k.size())
                      : QStringLiteral("one exit (median of %1)").arg(k.size()),
              {mediana(p), mediana(b)}, 3.0, QStringLiteral("bare: one insert and its commit"));
    }
    // Removes the rows of both sides by their history text, so that they do not add to the ledger
    // for the scenarios that follow.
    pf::execSql(c, QStringLiteral("delete from estfic where historico = 'BENCH'"));
}

// Opening the product window: its list of every product and the groups, and the first product
// of the list shown with its suppliers and its stock.
void janelaDeProdutos()
{
    pf::Connection& c = pf::Connection::logon();
    const QString primeiro = codigo(1);
    compara(QStringLiteral("opening the product window"), 5,
        [&] {
            // The window is local to the timed function, so building, painting, closing and
            // destroying it all count.
            TFormProd w(janelaPrincipal());
            w.show();
            QApplication::processEvents();
            w.close();
        },
        [&] {
            // Each statement is prepared anew on every run, as leTudo does, unlike the look-up
            // scenarios, where the bare side is prepared once.
            leTudo(c, QStringLiteral("select Codigo,nome from produtos order by codigo"));
            leTudo(c, QStringLiteral("select * from tipos"));
            leTudo(c, QStringLiteral("select * from produtos where codigo = ?"), {primeiro});
            leTudo(c, QStringLiteral("select * from forneprod where prod = ?"), {primeiro});
            leTudo(c, QStringLiteral("select sum(saida), sum(entrada) from estfic where codigo = ? and data + 0 between ? and ?"),
                   {primeiro, QDate(2001, 1, 1), hoje()});
        },
        2.0);
    // Where the window's time goes.
    QVector<QVector<double>> partes(3);
    // Times three pieces alone: reopening the connection, reading the product list through the
    // program's query class, and building the window without showing it. What the full opening
    // takes beyond the last is mostly showing and closing.
    for (int i = 0; i < 5; ++i) {
        partes[0] << ms([&] { c.reopen(); });
        partes[1] << ms([&] {
            pf::Query q(c);
            q.setSql(QStringLiteral("select Codigo,nome from produtos order by codigo"));
            q.open();
        });
        partes[2] << ms([&] {
            TFormProd w(janelaPrincipal());
            QApplication::processEvents();
        });
    }
    linhaLivre(QStringLiteral("  reconnection %1 ms, product list as a dataset %2 ms, window built but not shown %3 ms")
                   .arg(mediana(partes[0]), 0, 'f', 1)
                   .arg(mediana(partes[1]), 0, 'f', 1)
                   .arg(mediana(partes[2]), 0, 'f', 1));
    mensagens();
}

// The picker's query for each letter typed into its search field.
void seletorPorTecla()
{
    pf::Connection& c = pf::Connection::logon();
    TFormLcPro w(janelaPrincipal());
    w.show();
    QApplication::processEvents();
    // Fourteen characters over five rounds give 70 keystrokes.
    const QString palavra = QStringLiteral("PARAFUSO PORCA");
    QVector<double> p, b;
    // The pattern begins with a wildcard, so no index on the name can narrow the search. The
    // engine stops at 25 matches, but a text with fewer makes it read the whole table.
    Preparada bare(c, QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE ?"));
    // Each step sets the next longer prefix, "P", "PA", "PAR", as typing would, and a new round
    // starts again from one letter. The program goes first each time, so the bare query finds the
    // pages already read.
    for (int rodada = 0; rodada < 5; ++rodada)
        for (int n = 1; n <= palavra.size(); ++n) {
            // The query and the list's new rows; painting them is the window system's.
            p << ms([&] { w.Edit1->setText(palavra.left(n)); });
            QApplication::processEvents();
            b << ms([&] { bare.leNumeros({QStringLiteral("%") + palavra.left(n) + QStringLiteral("%")}); });
        }
    linha(QStringLiteral("picker, one keystroke (median of %1)").arg(p.size()), {mediana(p), mediana(b)}, 2.0,
          QStringLiteral("p99 program %1 ms").arg(percentil(p, 0.99), 0, 'f', 2));
    w.close();
    mensagens();
}

} // namespace

// Each name is tested just before its scenario runs, so the name kept by escolhido is that of the
// running one. The postings remove their rows before the later windows are timed.
void cenariosEstoque(const Firma& f)
{
    if (escolhido("saldo"))
        estoqueDeUmProduto(f);
    if (escolhido("campo"))
        saidaDoCampo(f);
    if (escolhido("lancamento"))
        lancamentos(f);
    if (escolhido("produtos"))
        janelaDeProdutos();
    if (escolhido("seletor"))
        seletorPorTecla();
}

} // namespace bancada
