#include "Bancada.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/Preview.h"
#include "platform/system/Memory.h"

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bancada {

namespace {
QStringList g_falhas;
QStringList g_mensagens;
QString g_salvar;
std::shared_ptr<pf::report::PageModel> g_modelo;
bool g_previa = false;
bool g_copiaModelo = true;   // off while a run is timed: the copy is the bench's, not the program's
int g_paginas = 0;
QStringList g_escolhidos;

// Answers what the windows ask: the preview's pages are kept, messages recorded.
class PortaDaBancada : public pf::dialogs::Door {
public:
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

qint64 leTudo(pf::Connection& c, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    confere(q.prepare(sql), q);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    confere(q.exec(), q);
    qint64 n = 0;
    volatile qint64 soma = 0;
    int colunas = -1;
    while (q.next()) {
        if (colunas < 0) {
            colunas = 0;
            while (q.value(colunas).isValid())
                ++colunas;
        }
        for (int i = 0; i < colunas; ++i)
            soma = soma + q.value(i).toString().size();
        ++n;
    }
    q.finish();
    return n;
}

std::function<void()> numaTransacao(pf::Connection& c, std::function<void()> bare)
{
    return [&c, bare = std::move(bare)] {
        confere(c.db().transaction(), c.db());
        try {
            bare();
        } catch (...) {
            c.db().rollback();
            throw;
        }
        confere(c.db().commit(), c.db());
    };
}

double mediana(QVector<double> v)
{
    return percentil(std::move(v), 0.5);
}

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
        f.write("5");
        f.close();
    }
    fn();
    return lerKb("VmHWM:") / 1024.0;
}

Resultado compara(const QString& nome, int vezes, const std::function<void()>& programa,
                  const std::function<void()>& bare, double alvo, const QString& extra)
{
    QVector<double> p, b;
    for (int i = 0; i < vezes; ++i) {
        p << ms(programa);
        b << ms(bare);
    }
    Resultado r{mediana(p), mediana(b)};
    linha(nome, r, alvo, extra);
    return r;
}

void linha(const QString& nome, const Resultado& r, double alvo, const QString& extra)
{
    const bool falhou = alvo > 0 && r.razao() > alvo;
    const QString t = QStringLiteral("%1: program %2 ms, bare SQL %3 ms, ratio %4 (%5)%6%7")
                          .arg(nome)
                          .arg(r.programa, 0, 'f', r.programa < 10 ? 3 : 1)
                          .arg(r.bare, 0, 'f', r.bare < 10 ? 3 : 1)
                          .arg(r.razao(), 0, 'f', 2)
                          .arg(alvo > 0 ? QStringLiteral("target <= %1").arg(alvo, 0, 'f', 2) : QStringLiteral("no target"))
                          .arg(extra.isEmpty() ? QString() : QStringLiteral("; ") + extra)
                          .arg(falhou ? QStringLiteral("  MISSED") : QString());
    std::printf("%s\n", qPrintable(t));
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

bool escolhido(const char* nome)
{
    if (g_escolhidos.isEmpty())
        return true;
    for (const QString& n : g_escolhidos)
        if (QString::fromLatin1(nome).contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList falhas()
{
    return g_falhas;
}

void instalaPorta()
{
    g_modelo = std::make_shared<pf::report::PageModel>();
    pf::dialogs::install(std::make_unique<PortaDaBancada>());
}

pf::report::PageModel rodaRelatorio(QPushButton* botao)
{
    g_previa = false;
    *g_modelo = pf::report::PageModel();
    g_mensagens.clear();
    botao->click();
    if (!g_mensagens.isEmpty())
        throw std::runtime_error(("the report said: " + g_mensagens.join(QStringLiteral(" / "))).toStdString());
    if (!g_previa)
        throw std::runtime_error("the report opened no preview");
    pf::report::PageModel m = std::move(*g_modelo);
    *g_modelo = pf::report::PageModel();
    return m;
}

pf::report::PageModel relatorio(const QString& nome, QPushButton* botao, const std::function<void()>& bare,
                                int vezes, double alvo)
{
    return relatorio(nome, [botao] { return botao; }, bare, vezes, alvo);
}

pf::report::PageModel relatorio(const QString& nome, const std::function<QPushButton*()>& abre,
                                const std::function<void()>& bare, int vezes, double alvo)
{
    pf::report::PageModel m;
    const double primeira = ms([&] { m = rodaRelatorio(abre()); });
    bare();
    // A short report runs more often (some 6 s of its own runs, up to 200): on a shared machine
    // one run of the same report takes from 0.7 to 1.6 times another, so a median of five short
    // runs is mostly that noise, and so is one of 25 runs of a few milliseconds.
    vezes = std::clamp(int(6000.0 / std::max(primeira, 1.0)), vezes, std::max(vezes, 200));
    QVector<double> p, b;
    g_copiaModelo = false;
    for (int i = 0; i < vezes; ++i) {
        QPushButton* botao = abre();
        p << ms([&] { rodaRelatorio(botao); });
        b << ms(bare);
    }
    g_copiaModelo = true;
    // BANCADA_CORRIDAS=1 prints every pair of runs: how far the machine's noise moves the medians.
    if (qEnvironmentVariableIsSet("BANCADA_CORRIDAS"))
        for (int i = 0; i < p.size(); ++i)
            std::printf("  run %d: %.1f / %.1f = %.2f\n", i, p[i], b[i], p[i] / b[i]);
    pf::waitFreed();
    malloc_trim(0);   // what earlier runs freed goes back, so that "before" is what is alive
    const double base = lerKb("VmRSS:") / 1024.0;
    QPushButton* botao = abre();
    g_copiaModelo = false;
    const double picoPrograma = picoMemoria([&] { rodaRelatorio(botao); });
    g_copiaModelo = true;
    const double picoBare = picoMemoria(bare);
    linha(nome, {mediana(p), mediana(b)}, alvo,
          QStringLiteral("%1 pages, %2 lines; peak memory %3 MB, bare %4 MB (%5 MB before: the run adds %6 MB)")
              .arg(g_paginas)
              .arg(m.allLines().size())
              .arg(picoPrograma, 0, 'f', 0)
              .arg(picoBare, 0, 'f', 0)
              .arg(base, 0, 'f', 0)
              .arg(picoPrograma - base, 0, 'f', 0));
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
