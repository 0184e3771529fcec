// The summaries, listings, price table, label sheet and CSV export against their bare SQL.
#include "Bancada.h"

#include "platform/system/Shell.h"
#include "reports/UnitBalCen.h"
#include "reports/UnitBalCli.h"
#include "reports/UnitEntrada.h"
#include "reports/UnitEstFor.h"
#include "reports/UnitEtiqueta.h"
#include "reports/UnitExpExcel.h"
#include "reports/UnitListGeral.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "reports/UnitRelSai.h"
#include "reports/UnitVenda.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace bancada {

namespace {

// A year of movements, ending today.
QDate inicioDoAno()
{
    return hoje().addYears(-1).addDays(1);
}

QString dataCurta(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

void periodo(QLineEdit* de, QLineEdit* ate)
{
    de->setText(dataCurta(inicioDoAno()));
    ate->setText(dataCurta(hoje()));
}

// A window that closes after its report and reads the report's rows when it opens (the entry
// and exit listings, the supplier and client listings) is opened anew for every run, as from the
// menu: the whole run is the window's opening, the choices and its button; its bare also reads the
// firm row that the window reads for the page header.
template <typename W>
void janelaPorCorrida(const QString& nome, const std::function<QPushButton*(W&)>& prepara,
                      const std::function<void()>& bare)
{
    QPushButton menu;
    QObject::connect(&menu, &QPushButton::clicked, [&] {
        W w(janelaPrincipal());
        prepara(w)->click();
    });
    relatorio(nome, &menu, bare);
}

// The opening of a window alone (built, shown, its lists read) against the bare SQL of what it
// reads; a line without a target, as no report's rows are gathered yet.
template <typename W>
void abertura(const QString& nome, const std::function<void()>& bare)
{
    std::unique_ptr<W> w;
    const auto abre = [&] {
        w = std::make_unique<W>(janelaPrincipal());
        w->show();
        QApplication::processEvents();
    };
    abre();
    w.reset();
    bare();
    QVector<double> p, b;
    for (int i = 0; i < 50; ++i) {
        par(i, p, abre, b, bare);
        w.reset();
    }
    linha(nome, {mediana(p), mediana(b)}, 0, QStringLiteral("the window's widgets and the lists it reads"));
}

// A window that closes after its report and reads the report's rows when its button is pressed
// (the supplier summary, the product listing, the price table, the label sheet), as the stock
// reports: opened anew before every run, shown and set (not timed), so that the run is the
// button's (rows gathered, page model built) against the bare SQL of what the button reads. Its
// opening follows on a line of its own, against the bare SQL of what the opening reads.
template <typename W>
void janelaAberta(const QString& nome, const std::function<void(W&)>& escolhe,
                  const std::function<QPushButton*(W&)>& botao, const std::function<void()>& bare,
                  const std::function<void()>& bareAbertura)
{
    {
        Reaberta<W> abre;
        abre.escolhe = escolhe;
        abre.botao = botao;
        relatorio(nome, std::ref(abre), bare);
    }
    abertura<W>(QStringLiteral("  its window opened"), bareAbertura);
}

// What every summary and listing window reads as it opens: the firm for the page header.
void leFirma(pf::Connection& c)
{
    leTudo(c, QStringLiteral("select * from EMPRESA"));
}

// Supplier 1 (about a hundred linked products), a year, at cost.
void porFornecedor()
{
    pf::Connection& c = pf::Connection::logon();
    const auto bare = [&] {
        leTudo(c,
               QStringLiteral("select p.CODIGO, p.NOME, p.UNIDADE, p.CLASSE, p.CUSTO, sum(e.ENTRADA), sum(e.SAIDA) "
                              "from (select distinct PROD from FORNEPROD where FORNE = ?) f "
                              "join PRODUTOS p on p.CODIGO = f.PROD "
                              "left join ESTFIC e on e.CODIGO = f.PROD and e.DATA between ? and ? "
                              "group by p.CODIGO, p.NOME, p.UNIDADE, p.CLASSE, p.CUSTO order by p.CLASSE"),
               {1, inicioDoAno(), hoje()});
    };
    janelaAberta<TFormEstFor>(
        QStringLiteral("movements by supplier (a year, one supplier)"),
        [](TFormEstFor& w) {
            periodo(w.MaskEdit1, w.MaskEdit2);
            w.ComboBox1->setCurrentIndex(0);
        },
        [](TFormEstFor& w) { return w.BitBtn2; },
        bare,
        [&] {
            leTudo(c, QStringLiteral("select CODIGO, NOME from FORNECEDOR"));
            leFirma(c);
        });
    // The run's one statement read alone, against the bare, in alternated runs.
    compara(QStringLiteral("  movements by supplier, the run's statement read alone against the bare"), 300,
            [&] { leTudo(c, TFormEstFor::sqlLinhas(0), {1, inicioDoAno(), hoje()}); }, bare, 0);
}

// Every cost centre ("000000"), a year, at cost.
void porCentroDeCusto()
{
    pf::Connection& c = pf::Connection::logon();
    TFormBalCen w(janelaPrincipal());
    w.show();   // as a user has it: what the run paints is timed
    QApplication::processEvents();
    periodo(w.MaskEdit1, w.MaskEdit2);
    w.ComboBox1->setEditText(QStringLiteral("000000"));
    relatorio(QStringLiteral("exits by cost centre (a year, all centres)"), w.BitBtn2, [&] {
        leTudo(c,
               QStringLiteral("select p.CLASSE, s.CODIGO, p.NOME, s.QSAI, p.CUSTO from "
                              "(select CODIGO || '' as CODIGO, sum(SAIDA) as QSAI from ESTFIC "
                              "where DATA between ? and ? and SAIDA > 0 group by CODIGO || '') s "
                              "left join PRODUTOS p on p.CODIGO = s.CODIGO order by p.CLASSE, p.NOME"),
               {inicioDoAno(), hoje()});
        leTudo(c, QStringLiteral("select CODIGO, NOME from TIPOS"));
    });
    w.close();
}

// Client 1, a year, at cost.
void porCliente()
{
    pf::Connection& c = pf::Connection::logon();
    TFormBalCli w(janelaPrincipal());
    w.show();   // as a user has it: what the run paints is timed
    QApplication::processEvents();
    periodo(w.MaskEdit1, w.MaskEdit2);
    w.ComboBox1->setCurrentIndex(0);
    relatorio(QStringLiteral("exits by client (a year, one client)"), w.BitBtn2, [&] {
        leTudo(c,
               QStringLiteral("select e.DATA, e.CODIGO, p.UNIDADE, p.NOME, p.LOCACAO, e.HISTORICO, e.SAIDA, p.CUSTO "
                              "from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO "
                              "where e.CLIENTE = ? and e.DATA between ? and ? order by e.DATA, e.ID"),
               {1, inicioDoAno(), hoje()});
    });
    w.close();
}

// The entries and the exits of a year, all invoices.
void listagensDeMovimento()
{
    pf::Connection& c = pf::Connection::logon();
    janelaPorCorrida<TFormEntrada>(
        QStringLiteral("entry listing (a year, all invoices)"),
        [](TFormEntrada& w) {
            periodo(w.MaskEdit1, w.MaskEdit2);
            return w.BitBtn2;
        },
        [&] {
            leTudo(c,
                   QStringLiteral("select e.CODIGO, e.DATA, p.NOME, p.LOCACAO, e.VALOR, e.ENTRADA "
                                  "from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO "
                                  "where e.ENTRADA <> 0 and e.DATA between ? and ? order by e.DATA, e.NFISCAL, e.ID"),
                   {inicioDoAno(), hoje()});
            leFirma(c);
        });
    janelaPorCorrida<TFormRelSai>(
        QStringLiteral("exit listing (a year, all invoices)"),
        [](TFormRelSai& w) {
            periodo(w.MaskEdit1, w.MaskEdit2);
            return w.BitBtn2;
        },
        [&] {
            leTudo(c,
                   QStringLiteral("select e.CODIGO, e.DATA, p.NOME, p.VALOR, e.VALOR, e.SAIDA "
                                  "from ESTFIC e left join PRODUTOS p on p.CODIGO = e.CODIGO "
                                  "where e.SAIDA <> 0 and e.DATA between ? and ? order by e.DATA, e.NFISCAL, e.ID"),
                   {inicioDoAno(), hoje()});
            leFirma(c);
        });
}

// The supplier or client listing in alphabetical order.
template <typename W>
void listagemPorNome(const QString& nome, const QString& tabela)
{
    pf::Connection& c = pf::Connection::logon();
    janelaPorCorrida<W>(
        nome,
        [](W& w) {
            w.RadioGroup1->setItemIndex(1);
            return w.BitBtn2;
        },
        [&] {
            leTudo(c, QStringLiteral("select CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CEP, CNPJ, ESTADUAL, FONE, FAX "
                                     "from %1 order by NOME")
                          .arg(tabela));
            leFirma(c);
        });
}

// The product listing and the price table of all groups, the supplier and client listings.
void listagensDeCadastro()
{
    pf::Connection& c = pf::Connection::logon();
    janelaAberta<TFormListGeral>(
        QStringLiteral("product listing (all groups, by code)"),
        [](TFormListGeral& w) {
            w.ComboBox1->setCurrentIndex(0);
            w.RadioGroup1->setItemIndex(0);
        },
        [](TFormListGeral& w) { return w.BitBtn2; },
        [&] { leTudo(c, QStringLiteral("select CODIGO, NOME, UNIDADE, CLASSE from PRODUTOS order by CLASSE, CODIGO")); },
        [&] {
            leFirma(c);
            leTudo(c, QStringLiteral("select CODIGO, NOME from TIPOS"));
        });
    // The price table reads the groups again for its run (their names head the groups).
    janelaAberta<TFormVenda>(
        QStringLiteral("price table (all groups)"), [](TFormVenda& w) { w.ComboBox1->setCurrentIndex(0); },
        [](TFormVenda& w) { return w.BitBtn2; },
        [&] {
            leTudo(c, QStringLiteral("select CODIGO, REFERENCIA, NOME, UNIDADE, VALOR, CLASSE from PRODUTOS "
                                     "order by CLASSE, NOME"));
            leTudo(c, QStringLiteral("select CODIGO, NOME from TIPOS"));
        },
        [&] {
            leFirma(c);
            leTudo(c, QStringLiteral("select CODIGO, NOME from TIPOS"));
        });
    listagemPorNome<TFormRelFor>(QStringLiteral("supplier listing (by name)"), QStringLiteral("FORNECEDOR"));
    listagemPorNome<TFormRelCli>(QStringLiteral("client listing (by name)"), QStringLiteral("CLIENTES"));
}

// Large labels of the first 1,000 products, one of each, four a row, with the price.
void folhaDeEtiquetas()
{
    pf::Connection& c = pf::Connection::logon();
    janelaAberta<TFormEtiqueta>(
        QStringLiteral("label sheet (1,000 products)"),
        [](TFormEtiqueta& w) {
            w.Edit1->setText(codigo(1));
            w.Edit2->setText(codigo(1000));
            w.ComboBox1->setCurrentIndex(0);
            w.RadioGroup1->setItemIndex(3);
            w.CheckBox1->setChecked(true);
        },
        [](TFormEtiqueta& w) { return w.BitBtn2; },
        [&] {
            leTudo(c, QStringLiteral("select CODIGO, NOME, VALOR from PRODUTOS where CODIGO between ? and ? "
                                     "order by CODIGO"),
                   {codigo(1), codigo(1000)});
        },
        [&] { leTudo(c, TFormEtiqueta::sqlPontas()); });
}

// The products' export: the file written, against the bare select of its columns.
void exportacao()
{
    pf::Connection& c = pf::Connection::logon();
    auto shell = std::make_unique<pf::RecordingShell>();
    pf::RecordingShell* aberto = shell.get();
    pf::installShell(std::move(shell));
    TFormExpExcel w(janelaPrincipal());
    w.show();
    QApplication::processEvents();
    const auto programa = [&] {
        w.BitBtn1->click();
        const QStringList m = mensagens();
        if (!m.isEmpty())
            throw std::runtime_error(("the export said: " + m.join(QStringLiteral(" / "))).toStdString());
    };
    const auto bare = [&] {
        leTudo(c, QStringLiteral("select CODIGO, NOME, PESO, CLASSE, VALOR, UNIDADE, CUSTO, FORNECEDOR from PRODUTOS"));
    };
    const double primeira = ms(programa);
    bare();
    // Some 6 s of runs, as a short report.
    const int vezes = std::clamp(int(6000.0 / std::max(primeira, 1.0)), 3, 200);
    QVector<double> p, b;
    for (int i = 0; i < vezes; ++i)
        par(i, p, programa, b, bare);
    const double picoPrograma = picoMemoria(programa);
    const double picoBare = picoMemoria(bare);
    // The header and one line per product, each ended by CRLF.
    const QString arquivo = aberto->opened.value(aberto->opened.size() - 1);
    qint64 linhas = 0;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        linhas = f.readAll().count("\r\n");
    const qint64 esperadas = leTudo(c, QStringLiteral("select CODIGO from PRODUTOS")) + 1;
    linha(QStringLiteral("CSV export of the products"), {mediana(p), mediana(b)}, 1.3,
          QStringLiteral("%1 lines (expected %2)%3; peak memory %4 MB, bare %5 MB")
              .arg(linhas)
              .arg(esperadas)
              .arg(linhas == esperadas ? QString() : QStringLiteral(" WRONG"))
              .arg(picoPrograma, 0, 'f', 0)
              .arg(picoBare, 0, 'f', 0));
    if (linhas != esperadas)
        metaAbsoluta(QStringLiteral("CSV export, lines missing or extra"), double(qAbs(linhas - esperadas)), 0,
                     QStringLiteral("lines"));
    w.close();
    pf::installShell(nullptr);
}

} // namespace

void cenariosListagens(const Firma& f)
{
    Q_UNUSED(f);
    auto roda = [&](const char* nome, void (*cenario)()) {
        if (escolhido(nome))
            cenario();
    };
    // The label layout files and the export go to a folder of the bench's own.
    QTemporaryDir casa;
    const QByteArray antes = qgetenv("ESTOQUE_HOME");
    qputenv("ESTOQUE_HOME", (casa.path() + QStringLiteral("/Estoque")).toLocal8Bit());
    roda("porFornecedor", porFornecedor);
    roda("porCentroDeCusto", porCentroDeCusto);
    roda("porCliente", porCliente);
    roda("listagensDeMovimento", listagensDeMovimento);
    roda("listagensDeCadastro", listagensDeCadastro);
    roda("folhaDeEtiquetas", folhaDeEtiquetas);
    roda("exportacao", exportacao);
    if (antes.isEmpty())
        qunsetenv("ESTOQUE_HOME");
    else
        qputenv("ESTOQUE_HOME", antes);
}

} // namespace bancada
