// The stock reports' whole runs against their bare grouped SQL.
#include "Bancada.h"

#include "reports/UnitBalMen.h"
#include "reports/UnitContar.h"
#include "reports/UnitEstMin.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitInve.h"
#include "reports/UnitRapQui.h"
#include "reports/UnitdatValid.h"
#include "stock/SomasEstoque.h"
#include "stock/UnitEstoque.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace bancada {

namespace {

// The stock position of every product and batch today, all groups, at the sale price. Its bare
// is the least that gives what the report prints: the sums per product and batch over the
// period, and the product columns printed, each read once, with no join or order.
void posicaoDeEstoque()
{
    pf::Connection& c = pf::Connection::logon();
    TFormImpRap w(janelaPrincipal());
    w.show();
    QApplication::processEvents();
    w.MaskEdit2->setText(hoje().toString(QStringLiteral("dd/MM/yy")));
    const QVariantList periodo{QDate(2001, 1, 1), hoje()};
    const QString somas = QStringLiteral("select codigo, sdata, sum(entrada), sum(saida) from estfic "
                                         "where data + 0 between cast(? as date) and cast(? as date) group by codigo, sdata");
    const QString produtos =
        QStringLiteral("select codigo, referencia, nome, cor, classe, impfiscal, ncm, unidade, valor from produtos");
    const auto bare = [&] {
        leTudo(c, somas, periodo);
        leTudo(c, produtos);
    };
    relatorio(QStringLiteral("stock position"), w.BitBtn1, bare, 5);
    // The run's own statements alone (the products, then the sums in code and batch order).
    compara(QStringLiteral("  stock position, the run's statements read alone against the bare"), 5,
            [&] {
                leTudo(c, TFormImpRap::sqlProdutos(true, molde::BaseVenda));
                leTudo(c, TFormImpRap::sqlSomas(), periodo);
            },
            bare, 0);
    // The page model alone, from the rows of the last run, against the bare query.
    QVector<double> p, b;
    int paginas = 0;
    for (int i = 0; i < 3; ++i) {
        p << ms([&] {
            TFormRapQui layout(w);
            paginas = layout.QuickRep1.generate().pageCount();
        });
        b << ms(bare);
    }
    linha(QStringLiteral("stock position, page model alone (%1 lines)").arg(w.rela.recordCount()),
          {mediana(p), mediana(b)}, 0.25, QStringLiteral("%1 pages").arg(paginas));
    w.close();
}

// Runs per ledger report, five on both firms: with three runs of a 5 s report, one slow stretch
// of the machine made the median. A short report runs more often (see relatorio).
int g_vezes = 5;

QString dataCurta(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

// Last month's balance, all groups, positive balances, at cost. Its bare: the sums before the
// month (a sort of the natural order, nearly every row), the month's through the DATA index,
// and the product columns printed, each read once, with no order.
void balanceteMensal()
{
    pf::Connection& c = pf::Connection::logon();
    const QDate inicio(hoje().year(), hoje().month(), 1);
    const QDate de = inicio.addMonths(-1), ate = inicio.addDays(-1);
    TFormBalMen w(janelaPrincipal());
    w.show();
    QApplication::processEvents();
    w.MaskEdit1->setText(dataCurta(de));
    w.MaskEdit2->setText(dataCurta(ate));
    relatorio(QStringLiteral("monthly balance, last month"), w.BitBtn2, [&] {
        leTudo(c, QStringLiteral("select codigo || '', sum(entrada), sum(saida) from estfic where data + 0 <= cast(? as date) "
                                 "group by 1"),
               {de.addDays(-1)});
        leTudo(c, QStringLiteral("select codigo || '', sum(entrada), sum(saida) from estfic "
                                 "where data between cast(? as date) and cast(? as date) group by 1"),
               {de, ate});
        leTudo(c, QStringLiteral("select codigo, nome, classe, impfiscal, ncm, unidade, fornecedor, custo from produtos"));
    }, g_vezes);
    w.close();
}

// The inventory as of today, all groups, at cost: the sums to today and the products printed.
void inventario()
{
    pf::Connection& c = pf::Connection::logon();
    Reaberta<TFormInve> abre;
    abre.escolhe = [](TFormInve& w) { w.MaskEdit2->setText(dataCurta(hoje())); };
    abre.botao = [](TFormInve& w) { return w.BitBtn2; };
    relatorio(QStringLiteral("inventory, today"), std::ref(abre), [&] {
        leTudo(c, SqlSomasPorCodigo(true, true), {QDate(2001, 1, 1), hoje()});
        leTudo(c, QStringLiteral("Select Codigo,Nome,Entrada, cor, numero,Medio, unidade,Custo, Classe, fornecedor, "
                                 "valor, impfiscal,estgeral from produtos WHERE estGeral <> '0' order by classe, nome"));
    }, g_vezes);
}

// The count sheet of all groups in code order: the sums to today and the product columns printed.
void contarEstoque()
{
    pf::Connection& c = pf::Connection::logon();
    Reaberta<TFormContar> abre;
    abre.escolhe = [](TFormContar&) {};
    abre.botao = [](TFormContar& w) { return w.BitBtn2; };
    relatorio(QStringLiteral("count sheet"), std::ref(abre),
              [&] {
                  leTudo(c, SqlSomasPorCodigo(true, true), {QDate(2001, 1, 1), hoje()});
                  leTudo(c, QStringLiteral("select codigo, nome, classe, fornecedor, minimo, locacao, unidade from produtos"));
              },
              g_vezes);
}

// The minimum-stock list: every movement summed, and the product columns printed.
void estoqueMinimo()
{
    pf::Connection& c = pf::Connection::logon();
    Reaberta<TFormEstMin> abre;
    abre.escolhe = [](TFormEstMin& w) { w.MaskEdit1->setText(dataCurta(hoje())); };
    abre.botao = [](TFormEstMin& w) { return w.BitBtn2; };
    relatorio(QStringLiteral("minimum stock"), std::ref(abre),
              [&] {
                  leTudo(c, SqlSomasPorCodigo(false, false), {});
                  leTudo(c, QStringLiteral("select codigo, nome, classe, unidade, minimo from produtos"));
              },
              g_vezes);
}

// Validity up to today: the sums over every movement, then the rows printed.
void validade()
{
    pf::Connection& c = pf::Connection::logon();
    Reaberta<TFormDatValid> abre;
    abre.escolhe = [](TFormDatValid&) {};   // the date field starts at today
    abre.botao = [](TFormDatValid& w) { return w.BitBtn1; };
    relatorio(QStringLiteral("validity, today"), std::ref(abre), [&] {
        leTudo(c, SqlSomasPorCodigo(false, false), {});
        leTudo(c,
               QStringLiteral("Select Codigo,estoque,controle,unidade,Nome,saida,Entrada, cor, numero, Custo, Classe, "
                              "fornecedor, valor, VALIDADE from produtos WHERE estoque <> '0' and  "
                              "(validade between cast(? as date) and cast(? as date)) ORDER BY Classe, Codigo"),
               {QDate(2001, 1, 1), hoje()});
    }, g_vezes);
}

// The stock card of one product over the ten years (the window takes one product).
void fichaDeMovimento(const Firma& f)
{
    pf::Connection& c = pf::Connection::logon();
    const QString produto = codigo(f.produtos / 2);
    const QDate de = hoje().addYears(-f.anos), ate = hoje();
    TFormFicMov2 w(janelaPrincipal());
    w.show();
    QApplication::processEvents();
    w.Edit1->setText(produto);
    w.Edit1Exit();
    w.MaskEdit1->setText(dataCurta(de));
    w.MaskEdit2->setText(dataCurta(ate));
    relatorio(QStringLiteral("stock card, one product over %1 years").arg(f.anos), w.BitBtn2, [&] {
        leTudo(c, TFormFicMov2::sqlSaldo(false, false), {produto, QDate(1980, 1, 1), de.addDays(-1)});
        leTudo(c, TFormFicMov2::sqlMovimentos(false, false), {produto, de, ate});
    }, 11);
    w.close();
}

} // namespace

void cenariosRelatorios(const Firma& f)
{
    if (escolhido("posicao"))
        posicaoDeEstoque();
    if (escolhido("balancete"))
        balanceteMensal();
    if (escolhido("inventario"))
        inventario();
    if (escolhido("contar"))
        contarEstoque();
    if (escolhido("minimo"))
        estoqueMinimo();
    if (escolhido("validade"))
        validade();
    if (escolhido("ficha"))
        fichaDeMovimento(f);
}

} // namespace bancada
