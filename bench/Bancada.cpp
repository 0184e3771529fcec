/*
 * Times parts of the program against the bare SQL they need and prints one line for each
 * measurement, keeping the lines that missed their target. A report is run by pressing its button:
 * the installed door receives the preview inside that click, copies its pages to file-level state,
 * and rodaRelatorio picks them up there. The relatorio function builds on this: a first run, the
 * bare's statements noted, paired timed runs, then peak memory taken by starting this same
 * executable again, whose relatorio measures one run and exits. The state is plain globals without
 * locks, and instalaPorta must run before a report does.
 */
#include "Bancada.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/Preview.h"
#include "platform/system/Memory.h"

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <ibase.h>
#include <unistd.h>

namespace bancada {

namespace {
QStringList g_falhas;
// Filled by the door during a click. rodaRelatorio empties it before each press and treats
// anything found afterwards as a failure.
QStringList g_mensagens;
QString g_salvar;
// Null until instalaPorta makes it; the door and rodaRelatorio both dereference it without a
// check.
std::shared_ptr<pf::report::PageModel> g_modelo;
bool g_previa = false;
bool g_copiaModelo = true;   // off while a run is timed: the copy is the bench's, not the program's
int g_paginas = 0;
QStringList g_escolhidos;
QString g_cenario;            // the scenario escolhido last let run
QString g_tamanho, g_dir, g_grupo;
// An empty mode means an ordinary run; any other value turns relatorio into the one-shot memory
// measurement.
QString g_modoMemoria, g_linhaMemoria;

// The statements of a bare, noted while it first runs.
struct Passo {
    // Not owned: the connection object must outlive the noted passes, which are run again and have
    // their plans read later.
    pf::Connection* c;
    QString sql;
    QVariantList valores;
    // Needed by doMotor, which has to give each column of the wrapped statement a name.
    int colunas = 0;
};
bool g_anota = false;
QVector<Passo> g_passos;

// Answers what the windows ask: the preview's pages are kept, messages recorded.
class PortaDaBancada : public pf::dialogs::Door {
public:
    // No event loop is started and nothing waits for a user. A preview counts as accepted, while
    // another window is recorded by its object name and rejected, which makes the report run
    // throw.
    int showModal(QDialog& d) override
    {
        if (auto* p = qobject_cast<pf::report::Preview*>(&d)) {
            g_paginas = p->model().pageCount();
            if (g_copiaModelo)
                *g_modelo = p->model();
            g_previa = true;
            return QDialog::Accepted;
        }
        g_mensagens << QStringLiteral("window ") + d.objectName();
        return QDialog::Rejected;
    }
    pf::dialogs::Button message(const QString& text, const QString&, pf::dialogs::Icon, pf::dialogs::Buttons buttons,
                                pf::dialogs::Button defaultButton) override
    {
        // The default button wins if there is one; otherwise Yes if it is offered, else Ok, so a
        // question without a default is answered with consent.
        g_mensagens << text;
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return g_salvar;
    }
    void endProgram(int) override { g_mensagens << QStringLiteral("end of program"); }
};

// Gives the number after a key of the process status, or 0 when the file or the key is not there.
// The key carries its colon: for "VmHWM:   123456 kB" the rest is trimmed and cut at the first
// space, giving 123456.
long lerKb(const char* chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray k(chave);
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(k))
            return l.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}
} // namespace

// The clock starts at the first call, so only the difference between two readings means anything.
qint64 agoraNs()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.nsecsElapsed();
}

QDate hoje()
{
    return QDate(2026, 12, 16);
}

// Padded with zeros to six digits: 42 gives "000042". A number above 999999 would come out longer.
QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void confere(bool ok, const QSqlQuery& q)
{
    if (!ok)
        throw pf::DbError(pf::sqlErrorText(q.lastError()));
}

void confere(bool ok, const QSqlDatabase& db)
{
    if (!ok)
        throw pf::DbError(pf::sqlErrorText(db.lastError()));
}

// Tries the connection's own reader first and falls back to the driver when that declines. Both
// ways note the statement with its column count while g_anota is on, so that relatorio can wrap it
// and ask for its plan.
qint64 leTudo(pf::Connection& c, const QString& sql, const QVariantList& valores)
{
    QVector<pf::Param> params;
    for (const QVariant& v : valores)
        params.append(pf::Param{QString(), v});
    QVector<QVector<QVariant>> linhas;
    QSqlRecord registro;
    if (pf::readOutsideTransaction(c, sql, params, &registro, &linhas)) {
        if (g_anota)
            g_passos.append(Passo{&c, sql, valores, int(registro.count())});
        return linhas.size();
    }
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    confere(q.prepare(sql), q);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    confere(q.exec(), q);
    const int colunas = q.record().count();
    if (g_anota)
        g_passos.append(Passo{&c, sql, valores, colunas});
    while (q.next()) {
        QVector<QVariant> l(colunas);
        for (int i = 0; i < colunas; ++i)
            l[i] = q.value(i);
        linhas.append(std::move(l));
    }
    q.finish();
    return linhas.size();
}

QString plano(pf::Connection& c, const QString& sql)
{
    // The handle comes as an untyped variant. Its size is compared before the cast, so a driver
    // with another kind of handle yields an empty plan instead of a misread one.
    const QVariant h = c.db().driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return QString();
    isc_db_handle db = *static_cast<const isc_db_handle*>(h.constData());
    ISC_STATUS_ARRAY s;
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    // These calls return nonzero on failure. The transaction is separate from the driver's,
    // read-only, and rolled back at the end, since the statement is only prepared and never
    // executed.
    if (isc_start_transaction(s, &tr, 1, &db, short(sizeof tpb), tpb))
        return QString();
    isc_stmt_handle st = 0;
    QString texto;
    const QByteArray utf8 = sql.toUtf8();
    // The order of the conditions matters: prepare needs the allocated statement, and a length of
    // 0 tells it that the text ends at its null byte.
    if (!isc_dsql_allocate_statement(s, &db, &st) && !isc_dsql_prepare(s, &tr, &st, 0, utf8.constData(), SQL_DIALECT_V6, nullptr)) {
        char item = isc_info_sql_get_plan;
        QByteArray buf(65536, 0);
        if (!isc_dsql_sql_info(s, &st, 1, &item, short(buf.size() - 1), buf.data()) && buf[0] == isc_info_sql_get_plan) {
            // The answer is one item byte, two length bytes with the low one first, then the text
            // from byte 3.
            const int len = isc_vax_integer(buf.constData() + 1, 2);
            texto = QString::fromUtf8(buf.constData() + 3, len).simplified();
        }
    }
    // Allocation may have failed, leaving the handle 0. A real one is dropped before its
    // transaction ends.
    if (st)
        isc_dsql_free_statement(s, &st, DSQL_drop);
    isc_rollback_transaction(s, &tr);
    return texto;
}

double mediana(QVector<double> v)
{
    return percentil(std::move(v), 0.5);
}

// Takes the nearest rank, without interpolation. Five values at 0.5 give index int(2.5) = 2, the
// middle one; four give int(2.0) = 2, the upper of the two middle ones. No values give 0.
double percentil(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const int i = qBound(0, int(p * (v.size() - 1) + 0.5), int(v.size() - 1));
    return v[i];
}

double picoMemoria(const std::function<void()>& fn)
{
    pf::waitFreed();   // what earlier runs handed over to be freed is gone
    // Writing 5 to clear_refs resets the peak to the present size (Linux).
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) {
        // The write is buffered by QFile, so the close is what delivers it. It has to come before
        // fn, or the reset would fall into the measured run.
        f.write("5");
        f.close();
    }
    fn();
    return lerKb("VmHWM:") / 1024.0;
}

// Leaves the engine's time at 0, so linha prints no engine figures for these lines.
Resultado compara(const QString& nome, int vezes, const std::function<void()>& programa,
                  const std::function<void()>& bare, double alvo, const QString& extra)
{
    QVector<double> p, b;
    for (int i = 0; i < vezes; ++i)
        par(i, p, programa, b, bare);
    Resultado r{mediana(p), mediana(b)};
    linha(nome, r, alvo, extra);
    return r;
}

void linha(const QString& nome, const Resultado& r, double alvo, const QString& extra)
{
    // Compares the unrounded ratio, and equality passes. With a target of 1.3 a ratio of 1.304 is
    // printed as 1.30 and still misses. A bare time of 0 makes the ratio 0, which cannot miss.
    const bool falhou = alvo > 0 && r.razao() > alvo;
    // Three decimals below 10 and one from there on: 3.14159 becomes 3.142 and 123.456 becomes
    // 123.5.
    auto fig = [](double v) { return QString::number(v, 'f', v < 10 ? 3 : 1); };
    const QString motor = r.motor > 0 ? QStringLiteral(", engine %1 ms").arg(fig(r.motor)) : QString();
    const QString razaoMotor =
        r.motor > 0 ? QStringLiteral(", program/engine %1").arg(r.programa / r.motor, 0, 'f', 2) : QString();
    const QString t = QStringLiteral("%1: program %2 ms, bare SQL %3 ms%4, ratio %5 (%6)%7%8%9")
                          .arg(nome, fig(r.programa), fig(r.bare), motor)
                          .arg(r.razao(), 0, 'f', 2)
                          .arg(alvo > 0 ? QStringLiteral("target <= %1").arg(alvo, 0, 'f', 2) : QStringLiteral("no target"))
                          .arg(razaoMotor)
                          .arg(extra.isEmpty() ? QString() : QStringLiteral("; ") + extra)
                          .arg(falhou ? QStringLiteral("  MISSED") : QString());
    std::printf("%s\n", qPrintable(t));
    // Flushed line by line, so finished results are out even if a later scenario ends the process.
    std::fflush(stdout);
    if (falhou)
        g_falhas << t;
}

void linhaLivre(const QString& texto)
{
    std::printf("%s\n", qPrintable(texto));
    std::fflush(stdout);
}

void metaAbsoluta(const QString& nome, double valor, double limite, const QString& unidade)
{
    // The limit itself still passes.
    const bool falhou = valor > limite;
    const QString t = QStringLiteral("%1: %2 %3 (target <= %4 %3)%5")
                          .arg(nome)
                          .arg(valor, 0, 'f', 2)
                          .arg(unidade)
                          .arg(limite, 0, 'f', 2)
                          .arg(falhou ? QStringLiteral("  MISSED") : QString());
    linhaLivre(t);
    if (falhou)
        g_falhas << t;
}

void escolhe(const QStringList& nomes)
{
    g_escolhidos = nomes;
}

// Case is ignored and a part is enough: "lanc" selects "lancamento". An empty list selects all. A
// yes also records the name, which memoriaSozinha passes on as --only, so a report must run under
// the scenario last accepted here.
bool escolhido(const char* nome)
{
    bool sim = g_escolhidos.isEmpty();
    for (const QString& n : g_escolhidos)
        if (QString::fromLatin1(nome).contains(n, Qt::CaseInsensitive))
            sim = true;
    if (sim)
        g_cenario = QString::fromLatin1(nome);
    return sim;
}

void contexto(const QString& tamanho, const QString& dir)
{
    g_tamanho = tamanho;
    g_dir = dir;
}

void grupoAtual(const QString& grupo)
{
    g_grupo = grupo;
}

void modoMemoria(const QString& modo, const QString& linha)
{
    g_modoMemoria = modo;
    g_linhaMemoria = linha;
}

QStringList falhas()
{
    return g_falhas;
}

namespace {
// A QPointer turns null when the window is destroyed, so windows opened later get no parent rather
// than a dangling one.
QPointer<QWidget> g_principal;
}

QWidget* janelaPrincipal()
{
    return g_principal;
}

void janelaPrincipal(QWidget* janela)
{
    g_principal = janela;
}

void instalaPorta()
{
    g_modelo = std::make_shared<pf::report::PageModel>();
    pf::dialogs::install(std::make_unique<PortaDaBancada>());
}

pf::report::PageModel rodaRelatorio(QPushButton* botao)
{
    // The preview flag, the pages and the messages are all reset before the click, so that what an
    // earlier run left cannot pass for this one's result.
    g_previa = false;
    *g_modelo = pf::report::PageModel();
    g_mensagens.clear();
    botao->click();
    // Messages are checked first: a report that said something fails even if its preview opened,
    // and the error carries the text.
    if (!g_mensagens.isEmpty())
        throw std::runtime_error(("the report said: " + g_mensagens.join(QStringLiteral(" / "))).toStdString());
    if (!g_previa)
        throw std::runtime_error("the report opened no preview");
    // Moved out rather than copied, then reset to an empty model. While g_copiaModelo is off the
    // result is empty, because the door stored no pages.
    pf::report::PageModel m = std::move(*g_modelo);
    *g_modelo = pf::report::PageModel();
    return m;
}

pf::report::PageModel relatorio(const QString& nome, QPushButton* botao, const std::function<void()>& bare,
                                int vezes, double alvo)
{
    return relatorio(nome, [botao] { return botao; }, bare, vezes, alvo);
}

namespace {

// The engine's own share of a bare: each noted statement wrapped so that one row leaves it.
std::function<void()> doMotor(const QVector<Passo>& passos)
{
    // The passes are captured by value, so the function keeps working after g_passos is cleared
    // for the next report.
    return [passos] {
        // Noting is switched off meanwhile and restored afterwards; otherwise the wrapped
        // statements would be noted as passes themselves.
        const bool anota = g_anota;
        g_anota = false;
        for (const Passo& p : passos) {
            QStringList nomes;
            // A derived table needs a name for each column, and expressions such as sums may have
            // none. Three columns give "motor (c1,c2,c3)".
            for (int i = 1; i <= p.colunas; ++i)
                nomes << QStringLiteral("c%1").arg(i);
            leTudo(*p.c, QStringLiteral("select count(*) from (%1) motor (%2)").arg(p.sql, nomes.join(QLatin1Char(','))),
                   p.valores);
        }
        g_anota = anota;
    };
}

// Peak memory of one run in a process of its own: (peak, before the run) in MB, or -1.
std::pair<double, double> memoriaSozinha(const QString& modo, const QString& nome)
{
    QProcess p;
    QStringList args{g_tamanho, g_dir, g_grupo, QStringLiteral("--only=") + g_cenario,
                     QStringLiteral("--memoria=") + modo, QStringLiteral("--linha=") + nome};
    // Errors of the child go straight to this process's error output, while its standard output
    // stays readable here for the figures.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The embedded engine lets one process at a time open the file.
    pf::Connection& c = pf::Connection::logon();
    // Closed before the child starts and reopened once it has ended, before any return, so the
    // caller finds its connection working whatever became of the child.
    c.close();
    p.start(QCoreApplication::applicationFilePath(), args);
    const bool acabou = p.waitForFinished(-1);
    c.reopen();
    if (!acabou)
        return {-1, -1};
    // The child may print other lines too; only the one with the mark counts. "MEMORIA 812.4
    // 310.2" gives {812.4, 310.2}. A child that ended without it gives -1 twice.
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (l.startsWith("MEMORIA ")) {
            const QList<QByteArray> x = l.split(' ');
            return {x.value(1).toDouble(), x.value(2).toDouble()};
        }
    return {-1, -1};
}

// The process of one report's memory: its run alone, once, then the figures and the end.
[[noreturn]] void memoriaDestaLinha(const std::function<QPushButton*()>& abre, const std::function<void()>& bare)
{
    // The window is opened before the starting figure is taken, so its own memory is not charged
    // to the run. The bare side opens none.
    QPushButton* botao = g_modoMemoria == QLatin1String("programa") ? abre() : nullptr;
    pf::waitFreed();
    // Hands freed heap back to the system, which would otherwise still count as resident in the
    // starting figure.
    malloc_trim(0);
    const double antes = lerKb("VmRSS:") / 1024.0;
    g_copiaModelo = false;
    const double pico = picoMemoria([&] {
        if (botao)
            rodaRelatorio(botao);
        else
            bare();
    });
    std::printf("MEMORIA %.1f %.1f\n", pico, antes);
    // _exit runs no destructors and does not flush stdio, so without this the parent could miss
    // the figures.
    std::fflush(stdout);
    ::_exit(0);
}

} // namespace

pf::report::PageModel relatorio(const QString& nome, const std::function<QPushButton*()>& abre,
                                const std::function<void()>& bare, int vezes, double alvo)
{
    // In the memory process the line must match the name exactly; reports before it in the
    // scenario return at once with no pages.
    if (!g_modoMemoria.isEmpty()) {
        if (nome == g_linhaMemoria)
            memoriaDestaLinha(abre, bare);
        return pf::report::PageModel();
    }
    pf::report::PageModel m;
    // This run warms the cache, supplies the pages returned at the end and sets the number of
    // timed runs: with vezes 3, a first run of 100 ms gives 60, one of 5 ms gives 200 and one of
    // 20 s leaves 3.
    const double primeira = ms([&] { m = rodaRelatorio(abre()); });
    g_passos.clear();
    g_anota = true;
    bare();
    g_anota = false;
    const QVector<Passo> passos = g_passos;
    const std::function<void()> motor = doMotor(passos);
    motor();
    // A short report runs more often (some 6 s of its own runs, up to 200): on a shared machine
    // one run of the same report takes from 0.7 to 1.6 times another, so a median of five short
    // runs is mostly that noise, and so is one of 25 runs of a few milliseconds.
    vezes = std::clamp(int(6000.0 / std::max(primeira, 1.0)), vezes, std::max(vezes, 200));
    QVector<double> p, b, e;
    g_copiaModelo = false;
    for (int i = 0; i < vezes; ++i) {
        // Opened outside the timed part, so only the press and what it triggers is measured.
        QPushButton* botao = abre();
        par(i, p, [&] { rodaRelatorio(botao); }, b, bare);
        e << ms(motor);
    }
    // Back on, so that the next report's first run keeps its pages again.
    g_copiaModelo = true;
    // BANCADA_CORRIDAS=1 prints every run, program, bare and engine side by side.
    if (qEnvironmentVariableIsSet("BANCADA_CORRIDAS"))
        for (int i = 0; i < p.size(); ++i)
            std::printf("  run %d: %.1f / %.1f / %.1f = %.2f\n", i, p[i], b[i], e[i], p[i] / b[i]);
    // Each alone, in a process of its own: the peak of one run over what the process held before.
    const auto [picoPrograma, antesPrograma] = memoriaSozinha(QStringLiteral("programa"), nome);
    const auto [picoBare, antesBare] = memoriaSozinha(QStringLiteral("bare"), nome);
    // Each side has its own median, so the ratio printed is one of medians, not the median of the
    // runs' ratios.
    Resultado r{mediana(p), mediana(b), mediana(e)};
    linha(nome, r, alvo,
          QStringLiteral("%1 pages, %2 lines; peak memory alone: program %3 MB (the run adds %4), bare %5 MB (adds %6)")
              .arg(g_paginas)
              .arg(m.allLines().size())
              .arg(picoPrograma, 0, 'f', 0)
              .arg(picoPrograma - antesPrograma, 0, 'f', 0)
              .arg(picoBare, 0, 'f', 0)
              .arg(picoBare - antesBare, 0, 'f', 0));
    // Plans are fetched last, when all timing is over, through the connection that memoriaSozinha
    // reopened.
    for (int i = 0; i < passos.size(); ++i)
        linhaLivre(QStringLiteral("    bare %1 of %2: %3").arg(i + 1).arg(passos.size()).arg(plano(*passos[i].c, passos[i].sql)));
    return m;
}

void arquivoParaSalvar(const QString& path)
{
    g_salvar = path;
}

QStringList mensagens()
{
    QStringList m = g_mensagens;
    g_mensagens.clear();
    return m;
}

} // namespace bancada
