#pragma once
// The bench: a generated firm, scenarios timed against the bare SQL they need, one line each.
#include "platform/data/Query.h"
#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QApplication>
#include <functional>
#include <memory>

class QPushButton;

namespace bancada {

// One size of firm.
struct Firma {
    QString nome;          // "pequena", "media", "grande", "enorme"
    QString sigla;         // S, M, L, 8M
    int produtos = 0;
    int grupos = 0;
    int movimentos = 0;
    int ligacoes = 0;      // supplier-product links
    int clientes = 0;
    int fornecedores = 0;
    int centros = 0;       // cost centres
    int kits = 0;
    int pedidos = 0;       // purchase orders
    int anos = 10;         // movements spread over these years, ending today
    bool soRazao = false;  // only the reports that read the whole ledger are measured on it
};
Firma pequena();   // S: 5,000 products, 200,000 movements
Firma media();     // M: 50,000 products, 500,000 movements
Firma grande();    // L: 50,000 products, 2,000,000 movements
Firma enorme();    // 8M: 50,000 products, 8,000,000 movements (stock position, stock card, monthly balance)
// The firm of a name or its letter; an unknown name gives a firm without products.
Firma firma(const QString& nome);

// The day the bench takes as today (the program's clock is set to it).
QDate hoje();
// The product code of product i (from 1).
QString codigo(int i);

// Creates the firm's database at path from the schema and fills it; every statement is checked.
// Prints the rows each table got.
void gera(const QString& path, const Firma& f);
// Prints the rows of every table.
void contaLinhas(pf::Connection& c);

// Throws DbError with the database's text when a statement failed.
void confere(bool ok, const class QSqlQuery& q);
void confere(bool ok, const class QSqlDatabase& db);

// Runs a select to its end as the program reads one outside a transaction: through the
// connection's reader, in a read-only snapshot of its own, every row kept as the reader gives it
// (no text made of the values). Inside a driver transaction, through the driver. Gives the rows.
// While a report's bare is first run, each statement is noted: its plan is printed with the line
// and the engine's own share is timed with the same statement wrapped so that one row leaves it.
qint64 leTudo(pf::Connection& c, const QString& sql, const QVariantList& valores = {});
// The engine's plan of a select, on one line.
QString plano(pf::Connection& c, const QString& sql);

// Median of the runs, in milliseconds.
double mediana(QVector<double> v);
double percentil(QVector<double> v, double p);
// A monotonic clock in nanoseconds; ms(f) is the milliseconds f takes.
qint64 agoraNs();
// The main window the program's windows open over, as from its menu (they are its children
// there, and a report's preview is kept by it): set for each firm's runs.
QWidget* janelaPrincipal();
void janelaPrincipal(QWidget* janela);

// A window of the kind that closes after its report, opened anew for each run (the one before
// it freed), shown and set by escolhe; gives its print button.

template <typename Janela> struct Reaberta {
    std::unique_ptr<Janela> janela;
    std::function<void(Janela&)> escolhe;
    std::function<QPushButton*(Janela&)> botao;
    QPushButton* operator()()
    {
        janela.reset();
        janela = std::make_unique<Janela>(janelaPrincipal());
        janela->show();
        QApplication::processEvents();
        escolhe(*janela);
        return botao(*janela);
    }
};

template <typename F> double ms(F&& f);

// Peak resident memory (MB) while fn runs; the high-water mark is reset first.
double picoMemoria(const std::function<void()>& fn);

// The i-th pair of a line's runs: the program first in even pairs, the bare first in odd ones.
// Whichever runs second runs where the other left the caches and the heap (its rows just read
// and freed); in turns, each side runs as often in either place.
template <typename P, typename B> void par(int i, QVector<double>& p, P&& programa, QVector<double>& b, B&& bare);

// One scenario's line: the program's and the bare SQL's medians over runs (in pairs, each side
// first in every other pair), the ratio, and the target it must meet. Returns the ratio.
struct Resultado {
    double programa = 0, bare = 0;
    double motor = 0;   // the engine's own time for the bare's passes; 0: not measured
    double razao() const { return bare > 0 ? programa / bare : 0; }
};
Resultado compara(const QString& nome, int vezes, const std::function<void()>& programa,
                  const std::function<void()>& bare, double alvo, const QString& extra = QString());
// A line of its own (what compara prints); a missed target is counted for the summary. A line
// with alvo 0 has no target.
void linha(const QString& nome, const Resultado& r, double alvo, const QString& extra = QString());
void linhaLivre(const QString& texto);
// Records a target that one figure must meet (value <= limite), with its own line.
void metaAbsoluta(const QString& nome, double valor, double limite, const QString& unidade);
// The missed targets so far.
QStringList falhas();

// Reports: the door that takes the preview's page model and refuses every message.
void instalaPorta();

// Presses the button; gives the pages the preview got. Throws when no preview opened or a message
// came up (its text).
pf::report::PageModel rodaRelatorio(QPushButton* botao);
// A report's whole run (the button pressed, rows gathered, page model built) against its bare
// grouped SQL: medians of the runs after one of each to warm the cache (at least vezes runs, more
// for a short report), then the peak memory of one run of each. Prints one line with the pages
// and lines made; gives the last run's pages.
pf::report::PageModel relatorio(const QString& nome, QPushButton* botao, const std::function<void()>& bare,
                                int vezes = 3, double alvo = 1.3);
// The same for a window that closes after its report: before each run abre opens the window
// anew with its choices set (not timed) and gives its button.
pf::report::PageModel relatorio(const QString& nome, const std::function<QPushButton*()>& abre,
                                const std::function<void()>& bare, int vezes = 3, double alvo = 1.3);
// The file the next save dialog answers.
void arquivoParaSalvar(const QString& path);
// Messages shown since the last call (and cleared).
QStringList mensagens();

// Scenarios by name: all, unless the command line named some with --only=a,b (a part of the name).
void escolhe(const QStringList& nomes);
bool escolhido(const char* nome);

// The command line's size and folder, and the group being run: a report's peak memory is taken in
// processes of their own, started with these and the report's scenario.
void contexto(const QString& tamanho, const QString& dir);
void grupoAtual(const QString& grupo);
// In such a process (--memoria=programa|bare --linha=name): the report of that line runs once, its
// peak memory is printed, and the process ends; other reports do not run.
void modoMemoria(const QString& modo, const QString& linha);

// The scenario groups, each over the logon connection opened on the firm's database.
void cenariosEstoque(const Firma& f);
void cenariosRelatorios(const Firma& f);
void cenariosListagens(const Firma& f);

template <typename F> double ms(F&& f)
{
    const qint64 t0 = agoraNs();
    f();
    return (agoraNs() - t0) / 1e6;
}

template <typename P, typename B> void par(int i, QVector<double>& p, P&& programa, QVector<double>& b, B&& bare)
{
    if (i % 2) {
        b << ms(bare);
        p << ms(programa);
    } else {
        p << ms(programa);
        b << ms(bare);
    }
}

} // namespace bancada
