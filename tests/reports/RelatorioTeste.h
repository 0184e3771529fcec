#pragma once
// Helpers of the report tests: a run through the preview, lines of the page model, saved
// files and plans of statements.
#include "support/TestSupport.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace rt {

using pf::report::PageModel;

// Presses the button and returns the previewed pages (the preview is closed at once).
inline PageModel roda(ts::Env& env, QPushButton* botao)
{
    auto model = std::make_shared<PageModel>();
    env.door().onModal("Preview", [model](QDialog& d) {
        auto* p = qobject_cast<pf::report::Preview*>(&d);
        if (p)
            *model = p->model();
        d.accept();
    });
    ts::click(botao);
    return *model;
}

// Presses the button and saves the previewed pages to the file (its extension names the format);
// returns the previewed pages and the save dialog's filter in *filtro.
inline PageModel salva(ts::Env& env, QPushButton* botao, const QString& arquivo, QString* filtro = nullptr)
{
    auto model = std::make_shared<PageModel>();
    env.door().setSaveFileName(arquivo);
    env.door().onModal("Preview", [model](QDialog& d) {
        if (auto* p = qobject_cast<pf::report::Preview*>(&d))
            *model = p->model();
        d.findChild<QPushButton*>("SaveButton")->click();
        d.accept();
    });
    ts::click(botao);
    if (filtro)
        *filtro = env.door().lastSaveFilter;
    return *model;
}

// The first line of the pages that starts with the text ("" when none).
inline QString linhaCom(const PageModel& m, const QString& inicio)
{
    for (const QString& l : m.allLines())
        if (l.startsWith(inicio))
            return l;
    return QString();
}

// Every line that starts with one of the texts, in page order.
inline QStringList linhasCom(const PageModel& m, const QStringList& inicios)
{
    QStringList out;
    for (const QString& l : m.allLines())
        for (const QString& i : inicios)
            if (l.startsWith(i)) {
                out << l;
                break;
            }
    return out;
}

// The PDF's pages as PNG images at 60 dpi (pdftoppm); kept in $ESTOQUE_KEEP_DIR under the name
// when it is set, for a look by eye. Returns the number of images.
inline int paginasPng(const QString& pdf, const QString& nome)
{
    QTemporaryDir dir;
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", pdf, dir.filePath(nome)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return 0;
    const QStringList pngs = QDir(dir.path()).entryList({nome + "*.png"}, QDir::Files, QDir::Name);
    const QString keep = qEnvironmentVariable("ESTOQUE_KEEP_DIR");
    for (const QString& f : pngs)
        if (!keep.isEmpty()) {
            QFile::remove(keep + "/" + f);
            QFile::copy(dir.filePath(f), keep + "/" + f);
        }
    return int(pngs.size());
}

// The text of a PDF (pdftotext -layout).
inline QString textoPdf(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves the run's pages as PDF through the preview and draws them (paginasPng); the save
// dialog must offer the frame's four formats, the PDF's text must hold every text. Returns what
// went wrong, empty when nothing did.
inline QString conferePdf(ts::Env& env, QPushButton* botao, const QString& nome, const QStringList& textos,
                          int paginas = 1)
{
    using pf::report::ExportFormat;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(nome + ".pdf");
    QString filtro;
    salva(env, botao, pdf, &filtro);
    if (filtro != pf::report::exportFilter({ExportFormat::Text, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}))
        return "formats offered: " + filtro;
    const QString t = textoPdf(pdf);
    for (const QString& x : textos)
        if (!t.contains(x))
            return "no \"" + x + "\" in:\n" + t;
    const int n = paginasPng(pdf, nome);
    return n == paginas ? QString() : QString("%1 pages drawn").arg(n);
}

// The values of a PRODUTOS column in code order, as numbers.
inline QVariantList colunaProdutos(const QString& coluna)
{
    static const QStringList permitidas{"ESTGERAL", "ESTOQUE"};
    QVariantList out;
    if (!permitidas.contains(coluna))
        return out;
    for (const auto& r : ts::rows("SELECT " + coluna + " FROM PRODUTOS ORDER BY CODIGO"))
        out << r.value(0).toDouble();
    return out;
}

// Movement rows with IDs from 1, batch "0".
struct Mov {
    const char* codigo;
    QDate data;
    double entrada, saida;
};
inline void movimentos(std::initializer_list<Mov> movs)
{
    int id = 1;
    for (const Mov& m : movs)
        ts::exec("INSERT INTO ESTFIC (ID, CODIGO, DATA, ENTRADA, SAIDA, SDATA) VALUES (?, ?, ?, ?, ?, '0')",
                 {id++, m.codigo, m.data, m.entrada, m.saida});
}

// The firm's row of the page headers.
inline void firma()
{
    ts::exec("UPDATE EMPRESA SET EMPRESA = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, CNPJ = ?",
             {"FERRAGENS TOLVARO LTDA", "RUA DAS FLORES 100", "CAMPINAS", "SP", "12.345.678/0001-90"});
}

// The plans Firebird gives the statements (isql-fb, plan only), over the test's database.
inline QString planos(ts::Env& env, const QStringList& sqls)
{
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty())
        return QStringLiteral("isql-fb is missing");
    QTemporaryDir dir;
    QFile f(dir.filePath("plan.sql"));
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("no script");
    f.write("set planonly on;\n");
    for (QString s : sqls)
        f.write(s.replace('?', "NULL").toUtf8() + ";\n");
    f.close();
    pf::Connection::logon().close();
    QProcess p;
    p.start(isql, {"-q", env.databasePath(), "-i", f.fileName()});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    pf::Connection::logon().reopen();
    return out;
}

} // namespace rt
