// The program's speed on two generated firms, measured against the bare SQL each step needs.
//   bench_estoque [ambas|grande|pequena] [dir=/tmp/estoque-bench] [group ...] [--only=name,...]
// Groups: estoque (look-ups, field exit, postings, windows), relatorios, listagens. All by default.
// Each line: the program's median, the bare SQL's median in the same process, their ratio and the
// target; a missed target ends the line with MISSED and is listed again at the end. A report's run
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

void mede(const bancada::Firma& f, const QString& dir, const QStringList& grupos)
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
    bancada::linhaLivre(QStringLiteral("== %1 firm: %2 products in %3 groups, %4 movements, %5 supplier links")
                            .arg(f.nome)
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
    if (grupos.contains(QStringLiteral("estoque")))
        bancada::cenariosEstoque(f);
    if (grupos.contains(QStringLiteral("relatorios")))
        bancada::cenariosRelatorios(f);
    if (grupos.contains(QStringLiteral("listagens")))
        bancada::cenariosListagens(f);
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
    for (int i = int(args.size()) - 1; i >= 0; --i)
        if (args[i].startsWith(QLatin1String("--only="))) {
            bancada::escolhe(args[i].mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts));
            args.removeAt(i);
        }
    const QString tamanho = args.value(0, QStringLiteral("ambas"));
    const QString dir = args.value(1, QStringLiteral("/tmp/estoque-bench"));
    QStringList grupos = args.mid(2);
    if (grupos.isEmpty())
        grupos = QStringList{QStringLiteral("estoque"), QStringLiteral("relatorios"), QStringLiteral("listagens")};
    QDir().mkpath(dir);
    pf::setClock(QDateTime(bancada::hoje(), QTime(10, 0)));
    bancada::instalaPorta();

    QList<bancada::Firma> firmas;
    if (tamanho == QLatin1String("pequena") || tamanho == QLatin1String("ambas"))
        firmas << bancada::pequena();
    if (tamanho == QLatin1String("grande") || tamanho == QLatin1String("ambas"))
        firmas << bancada::grande();
    if (firmas.isEmpty())
        throw std::runtime_error("size: ambas, grande or pequena");
    for (const bancada::Firma& f : firmas)
        mede(f, dir, grupos);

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
