// The program's speed on generated firms, measured against the bare SQL each step needs.
//   bench_estoque [todas|ambas|S|M|L|8M] [dir=/work/benchdata] [group ...] [--only=name,...]
// Sizes: S (pequena) 5,000 products / 200,000 movements, M (media) 50,000 / 500,000, L (grande)
// 50,000 / 2,000,000, 8M (enorme) 50,000 / 8,000,000 with only the stock position, the stock card
// and the monthly balance; todas is S, M and L, ambas S and L (the default).
// Groups: estoque (look-ups, field exit, postings, windows), relatorios, listagens. All by default.
// Each line: the program's median, the bare SQL's median in the same process, their ratio and the
// target; a missed target ends the line with MISSED and is listed again at the end. The runs go in
// pairs, the program first in one pair and the bare first in the next. A report's
// bare reads as the program does (its reader, read-only snapshots); its line also gives the
// engine's own time (each statement wrapped so that one row leaves the engine), the peak memory of
// the program's run and of the bare's, each in a process of its own, and the plan of each
// statement of the bare on the lines below it. A report's run
// is its button's (rows gathered, page model built), on a window shown and set before; where the
// window reads the report's rows as it opens, the run is the window's opening and its button. An
// indented line "its window opened" times a window's opening alone, with no target.
// BANCADA_CORRIDAS=1 also prints each report's runs, program and bare side by side.
#include "Bancada.h"

#include "core/Estado.h"
#include "core/UnitLogON.h"
#include "core/UnitTabela.h"
#include "platform/system/Clock.h"
#include "platform/system/Memory.h"
#include "stock/UnitEstoque.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace {

// The offscreen platform's notes about window hints are not the bench's output.
void filtraMensagens(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (texto.contains(QLatin1String("propagateSizeHints")) || texto.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s%s\n", tipo == QtWarningMsg ? "warning: " : "", qPrintable(texto));
}

void mede(const bancada::Firma& f, const QString& dir, QStringList grupos)
{
    const QString path = dir + QStringLiteral("/bench-%1-%2-%3.fdb").arg(f.nome).arg(f.produtos).arg(f.movimentos);
    if (!QFile::exists(path)) {
        try {
            bancada::gera(path, f);
        } catch (...) {
            // A smaller firm than asked for would be measured next time: start afresh.
            QFile::remove(path);
            throw;
        }
    }
    bancada::linhaLivre(QStringLiteral("== %1 (%2) firm: %3 products in %4 groups, %5 movements, %6 supplier links")
                            .arg(f.nome, f.sigla)
                            .arg(f.produtos)
                            .arg(f.grupos)
                            .arg(f.movimentos)
                            .arg(f.ligacoes));
    pf::Connection& c = pf::Connection::logon();
    c.open(path);
    // The rows without a batch get theirs once; the back versions go with one full pass.
    CorrigeLotesVazios(c);
    bancada::contaLinhas(c);
    LOGON = new TLOGON(c);
    Tabela = new TTabela(c);
    Operador = QStringLiteral("TOLVARO");
    UsuarioLogado = Operador;
    AcessoUsuario = 127;
    SenhaMaster = QStringLiteral("S");
    NomeEmpresa = QStringLiteral("FERRAGENS E MATERIAIS DE CONSTRUCAO LTDA");
    if (f.soRazao)
        grupos = grupos.contains(QStringLiteral("relatorios")) ? QStringList{QStringLiteral("relatorios")} : QStringList();
    // The firm's main window, shown, as the program's windows open over it.
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("Controle de Estoque"));
    principal.resize(800, 600);
    principal.show();
    QApplication::processEvents();
    bancada::janelaPrincipal(&principal);
    if (grupos.contains(QStringLiteral("estoque"))) {
        bancada::grupoAtual(QStringLiteral("estoque"));
        bancada::cenariosEstoque(f);
    }
    if (grupos.contains(QStringLiteral("relatorios"))) {
        bancada::grupoAtual(QStringLiteral("relatorios"));
        bancada::cenariosRelatorios(f);
    }
    if (grupos.contains(QStringLiteral("listagens"))) {
        bancada::grupoAtual(QStringLiteral("listagens"));
        bancada::cenariosListagens(f);
    }
    bancada::janelaPrincipal(nullptr);
    delete Tabela;
    Tabela = nullptr;
    delete LOGON;
    LOGON = nullptr;
    c.close();
}

int run(int argc, char** argv)
{
    // The program's own start.
    pf::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(filtraMensagens);
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString modoMemoria, linhaMemoria;
    bool escolheu = false;
    for (int i = int(args.size()) - 1; i >= 0; --i) {
        if (args[i].startsWith(QLatin1String("--only="))) {
            bancada::escolhe(args[i].mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts));
            escolheu = true;
        }
        else if (args[i].startsWith(QLatin1String("--memoria=")))
            modoMemoria = args[i].mid(10);
        else if (args[i].startsWith(QLatin1String("--linha=")))
            linhaMemoria = args[i].mid(8);
        else
            continue;
        args.removeAt(i);
    }
    bancada::modoMemoria(modoMemoria, linhaMemoria);
    const QString tamanho = args.value(0, QStringLiteral("ambas"));
    const QString dir = args.value(1, QStringLiteral("/work/benchdata"));
    QStringList grupos = args.mid(2);
    if (grupos.isEmpty())
        grupos = QStringList{QStringLiteral("estoque"), QStringLiteral("relatorios"), QStringLiteral("listagens")};
    QDir().mkpath(dir);
    pf::setClock(QDateTime(bancada::hoje(), QTime(10, 0)));
    bancada::instalaPorta();

    QList<bancada::Firma> firmas;
    if (tamanho == QLatin1String("ambas"))
        firmas << bancada::pequena() << bancada::grande();
    else if (tamanho == QLatin1String("todas"))
        firmas << bancada::pequena() << bancada::media() << bancada::grande();
    else if (const bancada::Firma f = bancada::firma(tamanho); f.produtos > 0)
        firmas << f;
    if (firmas.size() == 1 && firmas.first().soRazao && !escolheu)
        bancada::escolhe({QStringLiteral("posicao"), QStringLiteral("balancete"), QStringLiteral("ficha")});
    if (firmas.isEmpty())
        throw std::runtime_error("size: todas, ambas, S (pequena), M (media), L (grande) or 8M (enorme)");
    for (const bancada::Firma& f : firmas) {
        bancada::contexto(f.sigla, dir);
        mede(f, dir, grupos);
    }

    const QStringList falhas = bancada::falhas();
    bancada::linhaLivre(QStringLiteral("== %1 targets missed").arg(falhas.size()));
    for (const QString& l : falhas)
        bancada::linhaLivre(QStringLiteral("  ") + l);
    return falhas.isEmpty() ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const pf::DbError& e) {
        std::fprintf(stderr, "bench_estoque: %s\n", qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_estoque: %s\n", e.what());
    }
    return 1;
}
