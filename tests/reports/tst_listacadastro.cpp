/*
 * Prints the sale-price table, the product listing and the supplier and client listings from their
 * windows and compares the printed lines with expected text. Environment and fixture rows are
 * rebuilt before each test function and each data row, so a test may add products or persons
 * without touching the next one. A test opens a window, sets group or order and passes the print
 * button to lt::roda, which hands back the PageModel to compare. Expected dates are constants, so
 * the tests pass only with the clock standing at 15/06/26 10:30:15.
 */
#include "ListagemTeste.h"
#include "reports/ListagemCadastro.h"
#include "reports/UnitListGeral.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "reports/UnitVenda.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using pf::report::PageModel;

// The sale-price table, the general product listing and the supplier and client listings over
// one fixture: two named groups and a class without a TIPOS row.
class TstListaCadastro : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saleTable_data();
    void saleTable();
    void saleTableKeepsItsOwnOrder();
    void productListing_data();
    void productListing();
    void productListingStatement_data();
    void productListingStatement();
    void personListings_data();
    void personListings();
    void clientHeaderOnlyFirmName();
    void personLayoutsHaveTheirNames();
    void namesInPortugueseOrder();
    void pdfPages();

private:
    // Lives for one test run: init() fills it and cleanup() empties it. The windows are locals of
    // the test functions, so they are destroyed before it.
    std::unique_ptr<ts::Env> m_env;
};

namespace {

// Code order and name order disagree, so a listing sorted by the wrong key fails. In class 000012
// the codes give PARAFUSO, BROCA and the names BROCA, PARAFUSO; among the persons code 5 is ZETA
// and code 12 is ALFA.
void fixture()
{
    lt::firma();
    // The group's code goes in as the number 12, while PRODUTOS.CLASSE holds the six digits
    // '000012'; the listings have to bring the two together to find the name.
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (1, 12, 'FERRAGENS')");
    ts::exec("INSERT INTO TIPOS (ID, CODIGO, NOME) VALUES (2, 20, 'TINTAS')");
    struct P {
        int id;
        const char *codigo, *nome, *classe, *ref, *unid;
        double valor;
    };
    // AVULSO must stay in the listings although its class 000030 has no name; a join that demanded
    // a TIPOS row would lose it.
    const P prods[] = {
        {1, "000003", "BROCA", "000012", "R3", "UN", 12.5},
        {2, "000001", "PARAFUSO", "000012", "R1", "UN", 3},
        {3, "000002", "TINTA", "000020", "R2", "LT", 40},
        {4, "000004", "AVULSO", "000030", "R4", "PC", 1.25},
    };
    for (const P& p : prods)
        ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, REFERENCIA, UNIDADE, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {p.id, p.codigo, p.nome, p.classe, p.ref, p.unid, p.valor});
    // Both tables take the same columns. A table name cannot be a bound value, so it goes into the
    // text through arg().
    for (const char* t : {"FORNECEDOR", "CLIENTES"}) {
        ts::exec(QString("INSERT INTO %1 (ID, CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CEP, CNPJ, ESTADUAL, FONE, FAX) "
                         "VALUES (1, 5, 'ZETA', 'RUA A', 'CAMPINAS', 'SP', '13000-000', '11.111.111/0001-11', '123', "
                         "'19 3333-3333', '19 4444-4444')").arg(t));
        // ALFA has no CEP, CNPJ or telephone, so the person listings also meet null fields.
        ts::exec(QString("INSERT INTO %1 (ID, CODIGO, NOME, ENDERECO, CIDADE, ESTADO) "
                         "VALUES (2, 12, 'ALFA', 'RUA B', 'LIMEIRA', 'SP')").arg(t));
    }
}

} // namespace

void TstListaCadastro::init()
{
    m_env = std::make_unique<ts::Env>();
    m_env->createModules();
    fixture();
}

// Runs after a failed check too, since QCOMPARE and QVERIFY only return from the test function.
void TstListaCadastro::cleanup()
{
    m_env.reset();
}

void TstListaCadastro::saleTable_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("linhas");
    // Groups come in class order and products by name inside them, hence 000003 (BROCA) before
    // 000001 (PARAFUSO). Prices carry no padding zeros: 12.5 prints as 12,5 and 3 as 3.
    QTest::newRow("todos") << "000000 - Todos"
                           << QStringList{"CENTRO DE CUSTO :  | 000012 | FERRAGENS",
                                          "000003 | R3 | BROCA | UN | 12,5",
                                          "000001 | R1 | PARAFUSO | UN | 3",
                                          "CENTRO DE CUSTO :  | 000020 | TINTAS",
                                          "000002 | R2 | TINTA | LT | 40",
                                          "CENTRO DE CUSTO :  | 000030 | -",
                                          "000004 | R4 | AVULSO | PC | 1,25"};
    QTest::newRow("um grupo") << "000012 - FERRAGENS"
                              << QStringList{"CENTRO DE CUSTO :  | 000012 | FERRAGENS",
                                             "000003 | R3 | BROCA | UN | 12,5", "000001 | R1 | PARAFUSO | UN | 3"};
    // "12" does not match the class '000012', so nothing is listed; the code has to be typed with
    // its six digits.
    QTest::newRow("grupo sem produtos") << "12" << QStringList{};
}

void TstListaCadastro::saleTable()
{
    QFETCH(QString, grupo);
    QFETCH(QStringList, linhas);
    TFormVenda w;
    QCOMPARE(w.windowTitle(), QString("Tabela de Venda"));
    QCOMPARE(w.ComboBox1->itemText(1), QString("000012 - FERRAGENS"));
    // The combo box already offers the groups at this point, yet TabTipos must not be left open.
    QVERIFY(!w.TabTipos.isActive());
    w.ComboBox1->setCurrentText(grupo);
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Tabela de Venda | 15/06/26"));
    // The column headings come once, before the first group. With no expected lines they must be
    // the last thing printed.
    QCOMPARE(lt::aPartirDe(m, "CODIGO"), QStringList{"CODIGO | REF. | PRODUTO | Und | VENDA"} + linhas);
    QVERIFY(!w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

// The table's order is the names' Portuguese order, the database's and the program's alike
// (ÉTICO with the E's, the euro sign after the letters), and equal names keep the register's order.
void TstListaCadastro::saleTableKeepsItsOwnOrder()
{
    // The accented name is bound as a value built from UTF-8, which keeps the statement text
    // itself plain ASCII.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (11, '000011', ?, '000020', 1)",
             {QString::fromUtf8("ÉTICO")});
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (12, '000012', ?, '000020', 1)",
             {QString::fromUtf8("€CO")});
    // The codes run against the IDs: 000099 has ID 13 and 000005 has ID 14. The three TINTA rows
    // must print as 000002, 000099, 000005; sorting ties by code would give 000002, 000005,
    // 000099.
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (13, '000099', 'TINTA', '000020', 2)");
    ts::exec("INSERT INTO PRODUTOS (ID, CODIGO, NOME, CLASSE, VALOR) VALUES (14, '000005', 'TINTA', '000020', 3)");
    TFormVenda w;
    w.ComboBox1->setCurrentText("000020 - TINTAS");
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QStringList codigos;
    // mid(2) skips the column headings and the group's heading line; the first field of what
    // remains is the product code.
    for (const QString& l : lt::aPartirDe(m, "CODIGO").mid(2))
        codigos << l.section(" | ", 0, 0);
    QCOMPARE(codigos, (QStringList{"000011", "000002", "000099", "000005", "000012"}));
    TS_VERIFY_DOOR(*m_env);
}

// ordem is the index of the radio button, 0 for code and 1 for alphabetical. The class sorts
// before either: by code, 000003 of class 000012 still precedes 000002 of class 000020.
void TstListaCadastro::productListing_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("codigos");
    QTest::newRow("todos por codigo") << "000000" << 0 << QStringList{"000001", "000003", "000002", "000004"};
    QTest::newRow("todos alfabetica") << "000000" << 1 << QStringList{"000003", "000001", "000002", "000004"};
    QTest::newRow("grupo alfabetica") << "000012 - FERRAGENS" << 1 << QStringList{"000003", "000001"};
}

void TstListaCadastro::productListing()
{
    QFETCH(QString, grupo);
    QFETCH(int, ordem);
    QFETCH(QStringList, codigos);
    TFormListGeral w;
    QCOMPARE(w.windowTitle(), QString("Listagem Geral dos Produtos"));
    QCOMPARE(w.RadioGroup1->title(), QString("| Ordem de Impressao |"));
    // Code order is preselected, so the click on button 0 below changes nothing and only the
    // alphabetical rows switch the order.
    QCOMPARE(w.RadioGroup1->itemText(w.RadioGroup1->itemIndex()), QString("Codigo"));
    QCOMPARE(w.BitBtn2->toolTip(), molde::textoDicaImprimir());
    w.ComboBox1->setCurrentText(grupo);
    ts::click(w.RadioGroup1->button(ordem));
    const PageModel m = lt::roda(*m_env, w.BitBtn2);
    QStringList got;
    // The code fills the first six characters of a detail line.
    for (const QString& l : lt::detalhes(m))
        got << l.left(6);
    QCOMPARE(got, codigos);
    const QStringList l = m.allLines();
    QCOMPARE(l.value(0), QString("Controle de Estoque - Listagem Geral dos Produtos"));
    QVERIFY2(l.contains("EMPRESA | FERRAGENS TOLVARO LTDA | DATA | 15/06/26 10:30:15"), qPrintable(l.join("\n")));
    QVERIFY(l.contains("CODIGO | PRODUTO | Unidade"));
    QVERIFY(l.contains("000003 | BROCA | UN"));
    // The heading without a name is expected only when AVULSO is among the products, which the run
    // for group 000012 leaves out.
    if (codigos.contains("000004"))
        QVERIFY(l.contains("CENTRO DE CUSTO :  | 000030 | -"));
    QVERIFY(!w.isVisible());
    TS_VERIFY_DOOR(*m_env);
}

// Alphabetical order sorts by the collated name, then by the plain name, then by code, so products
// of the same name still have a fixed order. Code order needs no collation.
void TstListaCadastro::productListingStatement_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<bool>("alfabetica");
    QTest::addColumn<QString>("fim");
    QTest::newRow("grupo alfabetica") << false << true << "from produtos WHERE classe = ?\norder by Classe,Nome collate WIN_PTBR, Nome, Codigo";
    QTest::newRow("grupo codigo") << false << false << "from produtos WHERE classe = ?\norder by Classe,Codigo";
    QTest::newRow("todos alfabetica") << true << true << "from produtos \norder by Classe,nome collate WIN_PTBR, nome, Codigo";
}

void TstListaCadastro::productListingStatement()
{
    QFETCH(bool, todos);
    QFETCH(bool, alfabetica);
    QFETCH(QString, fim);
    // Comparing the end alone leaves the column list free to change, but blanks and line break
    // must match exactly: without a group condition a blank still stands between "produtos" and
    // the line break.
    QVERIFY(TFormListGeral::sqlProdutos(todos, alfabetica).endsWith(fim));
}

// Codes sort as numbers, 5 before 12; sorted as text, "12" would come first.
void TstListaCadastro::personListings_data()
{
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("primeiras");
    QTest::newRow("fornecedores por codigo") << false << 0 << QStringList{"5 | ZETA | RUA A", "12 | ALFA | RUA B"};
    QTest::newRow("fornecedores alfabetica") << false << 1 << QStringList{"12 | ALFA | RUA B", "5 | ZETA | RUA A"};
    QTest::newRow("clientes por codigo") << true << 0 << QStringList{"5 | ZETA | RUA A", "12 | ALFA | RUA B"};
    QTest::newRow("clientes alfabetica") << true << 1 << QStringList{"12 | ALFA | RUA B", "5 | ZETA | RUA A"};
}

void TstListaCadastro::personListings()
{
    QFETCH(bool, cliente);
    QFETCH(int, ordem);
    QFETCH(QStringList, primeiras);
    // The common base lets one set of checks serve both windows.
    std::unique_ptr<TFormListaPessoa> w;
    if (cliente)
        w = std::make_unique<TFormRelCli>();
    else
        w = std::make_unique<TFormRelFor>();
    QCOMPARE(w->windowTitle(), cliente ? QString("Relação de Clientes") : QString("Relacao de Fornecedor"));
    QCOMPARE(w->BitBtn1->text(), QString("&Retornar"));
    ts::click(w->RadioGroup1->button(ordem));
    const PageModel m = lt::roda(*m_env, w->BitBtn2);
    QCOMPARE(m.pageSizeMm, QSizeF(210, 297));
    const QStringList l = m.allLines();
    QStringList codigos;
    // A person takes three printed lines. Only the first begins with the code, so this picks one
    // line per person and leaves out those with city or telephone.
    for (const QString& s : l)
        if (s.startsWith("5 | ") || s.startsWith("12 | "))
            codigos << s;
    QCOMPARE(codigos, primeiras);
    const QString nome = cliente ? "NOME DO CLIENTE" : "NOME DO FORNECEDOR";
    const QStringList esperado{"CODIGO | " + nome + " | ENDEREÇO", "CIDADE | ESTADO | CEP | CNPJ | I.ESTADUAL",
                               "TELEFONE | FAX"};
    QCOMPARE(lt::aPartirDe(m, "CODIGO").mid(0, 3), esperado);
    // The comparison of codigos has already returned from the test if this line is missing, so i
    // cannot be -1 here.
    const int i = int(l.indexOf("5 | ZETA | RUA A"));
    QCOMPARE(l.mid(i, 3), (QStringList{"5 | ZETA | RUA A", "CAMPINAS | SP | 13000-000 | 11.111.111/0001-11 | 123",
                                       "19 3333-3333 | 19 4444-4444"}));
    QVERIFY(!w->isVisible());
    // Printing must leave the window hidden and its table closed again.
    QVERIFY(!w->Tabela.isActive());
    TS_VERIFY_DOOR(*m_env);
}

// The client heading carries the firm's name and the bare date, the supplier heading also the time
// and the firm's CNPJ. QStringList::contains compares whole lines, so a date followed by a time
// would not pass for the bare date.
void TstListaCadastro::clientHeaderOnlyFirmName()
{
    TFormRelCli c;
    const QStringList lc = lt::roda(*m_env, c.BitBtn2).allLines();
    QCOMPARE(lc.value(0), QString("Listegem de Clientes"));
    QVERIFY2(lc.contains("EMPRESA | FERRAGENS TOLVARO LTDA | DATA | 15/06/26"), qPrintable(lc.join("\n")));
    // Searches for the start of the firm's own number, because "CNPJ" also stands in the column
    // headings and ZETA has a CNPJ too.
    QVERIFY(!lc.join("\n").contains("CNPJ | 12.345.678"));
    TFormRelFor f;
    const QStringList lf = lt::roda(*m_env, f.BitBtn2).allLines();
    QCOMPARE(lf.value(0), QString("Controle de Estoque - Listegem de Fornecedores"));
    QVERIFY2(lf.contains("EMPRESA | FERRAGENS TOLVARO LTDA | DATA | 15/06/26 10:30:15"), qPrintable(lf.join("\n")));
    QVERIFY(lf.contains("CNPJ | 12.345.678/0001-90"));
    TS_VERIFY_DOOR(*m_env);
}

// Each listing runs its own layout class, alive while its preview is open.
void TstListaCadastro::personLayoutsHaveTheirNames()
{
    bool fornecedor = false, cliente = false;
    // Must be registered before the click, which returns only after the preview has closed. The
    // result goes into a flag because QVERIFY in the lambda would return from the lambda alone;
    // the flag starts as false, so a preview that never opens fails as well.
    m_env->door().onModal("Preview", [&](QDialog& d) {
        fornecedor = dynamic_cast<TFormForQui*>(FormForQui) && !FormListCliQui;
        d.accept();
    });
    TFormRelFor f;
    ts::click(f.BitBtn2);
    QVERIFY(fornecedor);
    // The global pointer has to be null once the preview is closed; the second handler relies on
    // that when it asks for !FormForQui.
    QVERIFY(!FormForQui);
    m_env->door().onModal("Preview", [&](QDialog& d) {
        cliente = dynamic_cast<TFormListCliQui*>(FormListCliQui) && !FormForQui;
        d.accept();
    });
    TFormRelCli c;
    ts::click(c.BitBtn2);
    QVERIFY(cliente);
    QVERIFY(!FormListCliQui);
    TS_VERIFY_DOOR(*m_env);
}

// The sale-price table and the product listing (ordered by the database, then by the table), the
// supplier and client listings (by the program): names as a Portuguese reader orders them.
void TstListaCadastro::namesInPortugueseOrder()
{
    ts::produtosDeNomes("000030");
    // IDs and codes from 300 on stay clear of the fixture's persons, whose IDs are 1 and 2 and
    // codes 5 and 12.
    for (int i = 0; i < ts::nomesPorCodigo().size(); ++i) {
        ts::exec("INSERT INTO FORNECEDOR (ID, CODIGO, NOME) VALUES (?, ?, ?)", {300 + i, 300 + i, ts::nomesPorCodigo()[i]});
        ts::exec("INSERT INTO CLIENTES (ID, CODIGO, NOME) VALUES (?, ?, ?)", {300 + i, 300 + i, ts::nomesPorCodigo()[i]});
    }
    TFormVenda v;
    v.ComboBox1->setCurrentText("000030");
    QCOMPARE(ts::nomesImpressos(lt::roda(*m_env, v.BitBtn2)), ts::nomesEmOrdem());
    // One group and all groups run statements with different endings (see
    // productListingStatement_data), so the order of names has to hold in both. Each round opens a
    // fresh window.
    for (const QString grupo : {"000030", "000000"}) {
        TFormListGeral g;
        g.ComboBox1->setCurrentText(grupo);
        ts::click(g.RadioGroup1->button(1));
        QCOMPARE(ts::nomesImpressos(lt::roda(*m_env, g.BitBtn2)), ts::nomesEmOrdem());
    }
    TFormRelFor f;
    ts::click(f.RadioGroup1->button(1));
    QCOMPARE(ts::nomesImpressos(lt::roda(*m_env, f.BitBtn2)), ts::nomesEmOrdem());
    TFormRelCli c;
    ts::click(c.RadioGroup1->button(1));
    QCOMPARE(ts::nomesImpressos(lt::roda(*m_env, c.BitBtn2)), ts::nomesEmOrdem());
    TS_VERIFY_DOOR(*m_env);
}

// The PDFs lie in a temporary directory that is deleted when dir goes out of scope, so textoPdf
// and guardaPdf have to run before the function ends.
void TstListaCadastro::pdfPages()
{
    QTemporaryDir dir;
    const QString venda = dir.filePath("venda.pdf");
    TFormVenda v;
    lt::roda(*m_env, v.BitBtn2, venda);
    QVERIFY(lt::textoPdf(venda).contains("Controle de Estoque - Tabela de Venda"));
    lt::guardaPdf(venda, "ESTOQUE_KEEP_PDF_VENDA");
    const QString forne = dir.filePath("forne.pdf");
    TFormRelFor f;
    lt::roda(*m_env, f.BitBtn2, forne);
    QVERIFY(lt::textoPdf(forne).contains("NOME DO FORNECEDOR"));
    lt::guardaPdf(forne, "ESTOQUE_KEEP_PDF_FORNE");
    TS_VERIFY_DOOR(*m_env);
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TstListaCadastro)
#include "tst_listacadastro.moc"
