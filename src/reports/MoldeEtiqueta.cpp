/*
 * Turns products into rows of labels and hands them to a report one label at a time, on a layout
 * read from a text file of positions. produtosDe collects the products, linhasDeEtiquetas spreads
 * them over the columns that criaTable1 defined, and Celulas then walks the loaded table, skipping
 * blank cells. The layout readers replace each unusable figure with a default, so a damaged file
 * still gives a page that fits. TAjustaEtiqueta edits such a file as plain lines and leaves the
 * judging of figures to leLayout. Line position is the only link between a file and its meaning,
 * so readers and editors must keep the same order.
 */
#include "reports/MoldeEtiqueta.h"

#include "platform/forms/Kit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Barcode.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"

#include <algorithm>
#include <limits>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace etiqueta {

// ---- layout files ----------------------------------------------------------------------

QVector<int> leLayout(const QString& arquivo, const QVector<LinhaLida>& linhas)
{
    // The result has exactly one value per entry of linhas, whatever the file holds, so callers
    // may index it without checking its size.
    const QStringList texto = pf::readLines(pf::settingsFile(arquivo));
    QVector<int> valores;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaLida& l = linhas[i];
        const std::optional<qint32> n = i < texto.size() ? pf::parseInt(texto[i]) : std::nullopt;
        // Both bounds are inclusive. With bounds 0 to 718 and a fallback of 184, the line "718" is
        // kept, while "719", "abc" or a missing line gives 184.
        valores << ((n && *n >= l.minimo && *n <= l.maximo) ? int(*n) : l.fallback);
    }
    return valores;
}

namespace {
constexpr double kComprimento = 297;   // the sheet's length, mm

// The band's height in pixels: a row no taller than the page between its margins; beyond it
// the fallback, or the whole room when even that does not fit.
int alturaQueCabe(int altura, int fallback, double topo, double base)
{
    // Millimetres become pixels at 96 to the inch, rounded down. With margins of 7 and 7, 283 mm
    // give 1069 pixels: a height of 1069 is kept and 1070 falls back.
    const int cabe = int((kComprimento - topo - base) * 96 / 25.4);
    if (altura <= cabe)
        return altura;
    return std::min(fallback, cabe);
}
// The first lines of a layout file: the band's height (at least a pixel), then the columns'
// lefts within the sheet's width.
template <size_t N> QVector<LinhaLida> linhasDaFaixa(int altura, const int (&colunas)[N])
{
    // The height has no real upper bound here because the room depends on the top margin, which is
    // read from a later line; alturaQueCabe limits it once both are known.
    QVector<LinhaLida> linhas{{altura, 1, std::numeric_limits<int>::max()}};
    for (const int c : colunas)
        linhas.append({c, 0, kLarguraUtilPx});
    return linhas;
}
} // namespace

LayoutGrande leLayoutGrande()
{
    // A default-constructed layout supplies the fallbacks, so the defaults are stated only in the
    // struct.
    const LayoutGrande f;
    // The bottom margin in millimetres, used both for the largest top margin and for the height
    // that fits.
    constexpr int base = 7;
    // The top margin leaves room for a row of the fallback height above the bottom margin.
    const int maiorTopo = int(kComprimento - base - mm(f.altura));
    // The order of these entries is the order of the file's lines: height at 0, columns at 1 to 4,
    // top margin at 5, fonts at 6 and 7. Adding an entry shifts every index used below.
    QVector<LinhaLida> linhas = linhasDaFaixa(f.altura, f.colunas);
    linhas += {{f.topo, 0, maiorTopo}, {f.fonteBarras, 1, kMaiorFonte}, {f.fonteTexto, 1, kMaiorFonte}};
    const QVector<int> v = leLayout(kArquivoGrande, linhas);
    LayoutGrande l;
    for (int c = 0; c < 4; ++c)
        l.colunas[c] = v[1 + c];
    l.topo = v[5];
    // The height comes after the top margin because it depends on it. At the largest margin, 271
    // mm, 19 mm remain, or 71 pixels, which is just the fallback height.
    l.altura = alturaQueCabe(v[0], f.altura, l.topo, base);
    l.fonteBarras = v[6];
    l.fonteTexto = v[7];
    return l;
}

LayoutPequena leLayoutPequena()
{
    const LayoutPequena f;
    constexpr int base = 10;
    const int maiorTopo = int(kComprimento - base - mm(f.altura));
    // Lines 7 and 8 are not read: their fallbacks are never used.
    QVector<LinhaLida> linhas = linhasDaFaixa(f.altura, f.colunas);
    linhas += {{0, 0, 0}, {0, 0, 0}, {f.topo, 0, maiorTopo}};
    const QVector<int> v = leLayout(kArquivoPequena, linhas);
    LayoutPequena l;
    for (int c = 0; c < 5; ++c)
        l.colunas[c] = v[1 + c];
    // Index 8 is the file's ninth line. The largest value accepted is 271 mm, which leaves 60
    // pixels for a row whose fallback height is 57.
    l.topo = v[8];
    l.altura = alturaQueCabe(v[0], f.altura, l.topo, base);
    return l;
}

// One width serves all the labels, so the narrowest gap decides. Lefts of 0, 50 and 100 in a width
// of 190 leave 50, 50 and 90, and the result is 48.5. The lefts may come in any order, since each
// is compared with all the others.
double larguraDasBarras(const QList<double>& esquerdas, double larguraUtil)
{
    constexpr double kQuietZone = 1.5;
    double largura = larguraUtil;
    for (const double e : esquerdas) {
        double ate = larguraUtil;
        // Only a left strictly greater counts, so two labels at the same left do not reduce each
        // other's width to zero.
        for (const double outra : esquerdas)
            if (outra > e)
                ate = std::min(ate, outra);
        largura = std::min(largura, ate - e);
    }
    // The floor of 1 mm keeps the width positive when two columns almost touch or a column starts
    // at the right margin.
    return std::max(1.0, largura - kQuietZone);
}

// ---- work table ------------------------------------------------------------------------

namespace {
// These spellings, mixed case included, are the field names that criaTable1 creates and
// camposDasColunas looks up; both go through the same functions, so a name is changed in one
// place.
const char* const kCodigos[] = {"Cod1", "cod2", "cod3", "cod4", "Cod5"};
const char* const kNomes[] = {"nom1", "nom2", "nom3", "nom4", "Nom5"};
const char* const kPrecos[] = {"Cus1", "cus2", "cus3", "cus4", "Cus5"};

QString nomeDaColuna(const char* const (&nomes)[5], int coluna)
{
    // Columns count from 1 and the array from 0. A column outside 1 to 5 gives an empty name
    // instead of reading past the array.
    return coluna >= 1 && coluna <= 5 ? QString::fromLatin1(nomes[coluna - 1]) : QString();
}
} // namespace

QString campoCodigo(int coluna)
{
    return nomeDaColuna(kCodigos, coluna);
}

QString campoNome(int coluna)
{
    return nomeDaColuna(kNomes, coluna);
}

QString campoPreco(int coluna)
{
    return nomeDaColuna(kPrecos, coluna);
}

QVector<CamposEtiqueta> camposDasColunas(const pf::DataSet& t, int colunas)
{
    QVector<CamposEtiqueta> campos;
    for (int c = 1; c <= colunas; ++c)
        campos.append(CamposEtiqueta{t.indexOf(campoCodigo(c)), t.indexOf(campoNome(c)), t.indexOf(campoPreco(c))});
    return campos;
}

void criaTable1(TTabelaTrabalho& t)
{
    // Clearing first lets the table be defined again without doubling its fields. The widths set
    // below are the ones carrega cuts the texts to.
    t.clearFields();
    for (int c = 1; c <= 5; ++c) {
        t.addField(campoCodigo(c), pf::FieldType::String, 14);
        t.addField(campoNome(c), pf::FieldType::String, 25);
        t.addField(campoPreco(c), pf::FieldType::String, 15);
    }
}

QHBoxLayout* criaFaixa(QWidget* janela, QLineEdit*& de, QLineEdit*& ate, QWidget* pickerDe, QWidget* pickerAte)
{
    auto* faixa = new QHBoxLayout;
    de = new QLineEdit(janela);
    de->setObjectName(QStringLiteral("Edit1"));
    ate = new QLineEdit(janela);
    ate->setObjectName(QStringLiteral("Edit2"));
    faixa->addWidget(new QLabel(QStringLiteral("Codigo"), janela));
    faixa->addWidget(de);
    if (pickerDe)
        faixa->addWidget(pickerDe);
    faixa->addWidget(new QLabel(QStringLiteral("a"), janela));
    faixa->addWidget(ate);
    if (pickerAte)
        faixa->addWidget(pickerAte);
    faixa->addStretch();
    // The limit equals the width of the code fields in the work table.
    for (QLineEdit* e : {de, ate})
        e->setMaxLength(14);
    return faixa;
}

void primeiroEUltimo(pf::DataSet& ds, QLineEdit* de, QLineEdit* ate)
{
    // Both calls move the dataset's cursor, so a caller that needs its position must restore it.
    ds.first();
    de->setText(ds.fieldByName(QStringLiteral("CODIGO")).asString());
    ds.last();
    ate->setText(ds.fieldByName(QStringLiteral("CODIGO")).asString());
}

std::function<bool(const pf::Record&)> filtroFaixa(const QString& de, const QString& ate)
{
    // The limits are captured by value, so the filter stays usable after the window's fields
    // change or go away.
    return [de, ate](const pf::Record& r) {
        // A text code is compared in place to spare a copy per row; another type is converted into
        // outro, which must live as long as the reference to it.
        const QVariant& v = r.at(r.indexOf(QStringLiteral("CODIGO")));
        const bool texto = v.typeId() == QMetaType::QString;
        const QString outro = texto ? QString() : v.toString();
        const QString& codigo = texto ? *static_cast<const QString*>(v.constData()) : outro;
        // The comparison goes character by character, not by number: from "1" to "3" the code "25"
        // passes, and "9" comes after "10". Both ends are included, and a start greater than the
        // end lets nothing through.
        return QString::compare(codigo, de) >= 0 && QString::compare(codigo, ate) <= 0;
    };
}

QVector<Produto> produtosDe(pf::DataSet& ds)
{
    QVector<Produto> out;
    if (!ds.isActive())
        return out;
    // The rows in the dataset's order and filter, read by column; the cursor ends past the last.
    const int cCodigo = ds.indexOf(QStringLiteral("CODIGO"));
    const int cNome = ds.indexOf(QStringLiteral("NOME"));
    const int cValor = ds.indexOf(QStringLiteral("VALOR"));
    const int n = ds.recordCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r) {
        const QVector<QVariant> v = ds.rowValues(r);
        // value() gives an empty variant for a column that was not found, so a dataset without
        // NOME yields empty names. The price stays a variant so that textoPreco can tell how to
        // print it.
        out.append(Produto{v.value(cCodigo).toString(), v.value(cNome).toString(), cValor >= 0 ? v.value(cValor) : QVariant()});
    }
    ds.last();
    ds.next();
    return out;
}

QString textoPreco(const QVariant& valor)
{
    // A price that prints as zero ("0,00" in the regional separator) leaves the text empty.
    // The masked text as the aligned one reads trimmed (the alignment only adds blanks in front).
    const QString p = pf::trim(pf::formatMask(QStringLiteral("0.00"), molde::numero(valor)));
    // Zero is judged on the printed text, after rounding: 0.05 prints "0,05" and is kept because
    // of the 5, while "0,00" has no digit from 1 to 9.
    const bool zero = p.startsWith(QLatin1Char('0'))
        && std::none_of(p.begin(), p.end(), [](QChar c) { return c.isLetter() || (c >= u'1' && c <= u'9'); });
    return zero ? QString() : p;
}

// The table must already have the fields of criaTable1 for every column up to colunas, because the
// found positions index the row directly. The rows are only built here; loading them is left to
// the caller.
QVector<QVector<QVariant>> linhasDeEtiquetas(const TTabelaTrabalho& t, const QVector<Produto>& produtos, int copias,
                                             int porLinha, int colunas, bool preco)
{
    QVector<QVector<QVariant>> linhas;
    const QVector<CamposEtiqueta> campos = camposDasColunas(t, colunas);   // found once
    auto preenche = [&campos, preco](QVector<QVariant>& linha, int c, const Produto& p) {
        const CamposEtiqueta& k = campos[c - 1];
        linha[k.codigo] = p.codigo;
        linha[k.nome] = p.nome.left(25);
        if (preco) {
            const QString texto = textoPreco(p.valor);
            // An empty price is not stored, so the cell keeps what linhaVazia put there.
            if (!texto.isEmpty())
                linha[k.preco] = texto;
        }
    };
    if (copias <= 0) {
        // At least one label a row makes the loop advance, and no more than colunas keeps the
        // index within campos. Seven products at three a row give rows of 3, 3 and 1.
        const int n = std::clamp(porLinha, 1, colunas);
        for (qsizetype i = 0; i < produtos.size();) {
            QVector<QVariant> linha = t.linhaVazia();
            for (int c = 1; c <= n && i < produtos.size(); ++c)
                preenche(linha, c, produtos[i++]);
            linhas.append(std::move(linha));
        }
        return linhas;
    }
    // Here porLinha plays no part: 3 products with 2 copies over 4 columns give 6 rows and 24
    // labels, the copies of a product following one another.
    for (const Produto& p : produtos)
        for (int k = 0; k < copias; ++k) {
            QVector<QVariant> linha = t.linhaVazia();
            for (int c = 1; c <= colunas; ++c)
                preenche(linha, c, p);
            linhas.append(std::move(linha));
        }
    return linhas;
}

// ---- labels one by one -----------------------------------------------------------------

Celulas::Celulas(pf::DataSet& tabela, int colunas) : m_tabela(tabela), m_colunas(std::max(1, colunas)) {}

bool Celulas::acha()
{
    // The search starts at the current cell, so a caller that wants another label must step first.
    // When a row has no more text it goes on to column 1 of the next, and at the end of the table
    // it stops with false.
    while (!m_tabela.eof()) {
        for (; m_coluna <= m_colunas; ++m_coluna)
            if (temTexto(*celula(Codigo)) || temTexto(*celula(Nome)))
                return true;
        m_tabela.next();
        m_coluna = 1;
    }
    return false;
}

bool Celulas::first()
{
    // The fields are looked up again at each walk, so the table may be redefined between walks.
    // Until first() has run, m_campos is empty and celula answers with the invalid value.
    m_campos = camposDasColunas(m_tabela, m_colunas);
    m_tabela.first();
    m_coluna = 1;
    return acha();
}

bool Celulas::next()
{
    if (m_tabela.eof())
        return false;
    // The step may go one past the last column; acha then skips its inner loop and moves to the
    // next row.
    ++m_coluna;
    return acha();
}

bool Celulas::eof() const
{
    return m_tabela.eof();
}

// A cell's text has something in it but blanks and control characters (what trim leaves).
bool Celulas::temTexto(const QVariant& v)
{
    const QString outro = v.typeId() == QMetaType::QString ? QString() : v.toString();
    const QString& t = v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : outro;
    for (const QChar c : t)
        if (c.unicode() > 32)
            return true;
    return false;
}

// Which of the label's fields a name asks for: the three names differ in length, and a label
// asks for them in this spelling; case is set aside after.
int Celulas::campo(const QString& field)
{
    // The order of the names matches the enum and the array in celula, so the index found serves
    // all three. The exact comparison runs first because it is the cheaper one.
    static const QLatin1String nomes[] = {QLatin1String("CODIGO"), QLatin1String("NOME"), QLatin1String("PRECO")};
    for (int k = 0; k < 3; ++k)
        if (field.size() == nomes[k].size() && field == nomes[k])
            return k;
    for (int k = 0; k < 3; ++k)
        if (field.compare(nomes[k], Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

const QVariant* Celulas::celula(int qual) const
{
    // A shared invalid variant gives value() and find() something to point at for an unknown field
    // or a position outside the labels.
    static const QVariant nenhum;
    if (qual < 0 || m_tabela.eof() || m_coluna < 1 || m_coluna > m_campos.size())
        return &nenhum;
    const CamposEtiqueta& c = m_campos[m_coluna - 1];
    const int colunas[] = {c.codigo, c.nome, c.preco};
    return m_tabela.valueRef(colunas[qual]);
}

QVariant Celulas::value(const QString& field) const
{
    return *celula(campo(field));
}

const QVariant* Celulas::find(const QString& field) const
{
    return celula(campo(field));
}

QPixmap amostraCode39(const QString& texto, int heightPx, int modulePx)
{
    const pf::report::Code39Bars barras = pf::report::code39Bars(texto);
    // Ten narrow bars of white on each side. A code of 100 modules drawn at 2 pixels gets a
    // picture of 200 + 40 = 240 pixels; a text that cannot be encoded gives a picture 1 pixel
    // wide.
    const int quiet = 10 * modulePx;
    QPixmap pix(barras.ok ? int(barras.widthModules * modulePx) + 2 * quiet : 1, std::max(1, heightPx));
    pix.fill(Qt::white);
    QPainter p(&pix);
    // Bars are measured in modules across and in fractions of the height downwards, hence the two
    // different scales.
    for (const QRectF& r : barras.bars)
        p.fillRect(QRectF(quiet + r.x() * modulePx, r.y() * heightPx, r.width() * modulePx, r.height() * heightPx),
                   Qt::black);
    return pix;
}

// ---- layout editors --------------------------------------------------------------------

TAjustaEtiqueta::TAjustaEtiqueta(const QString& nome, const QString& titulo, const QString& arquivo,
                                 const QVector<CampoEditor>& campos, QWidget* parent)
    : QDialog(parent), m_arquivo(arquivo), m_campos(campos)
{
    // The constructor only builds the window; the fields stay empty until FormCreate is called.
    setObjectName(nome);
    setWindowTitle(titulo);
    auto* lay = new QVBoxLayout(this);
    auto* cab1 = new QLabel(QStringLiteral("Coordenadas informadas em Pixels"), this);
    auto* cab2 = new QLabel(QStringLiteral("Somente informar numeros inteiros"), this);
    QFont negrito = cab1->font();
    negrito.setBold(true);
    cab1->setFont(negrito);
    cab2->setFont(negrito);
    lay->addWidget(cab1);
    lay->addWidget(cab2);
    auto* grade = new QGridLayout;
    for (int i = 0; i < campos.size(); ++i) {
        auto* rotulo = new QLabel(campos[i].legenda, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMaximumWidth(80);
        rotulo->setBuddy(e);
        grade->addWidget(rotulo, i, 0);
        grade->addWidget(e, i, 1);
        // The position in Edits is the line number in the file, so the order of campos decides the
        // file's format.
        Edits << e;
    }
    lay->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("Retornar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_BrowserReload), QStringLiteral("Restaurar Padrão"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // Without this, Return in a field would press one of the dialog's buttons.
        b->setAutoDefault(false);
        pf::forms::enterPresses(b);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TAjustaEtiqueta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAjustaEtiqueta::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TAjustaEtiqueta::BitBtn3Click);
}

QString TAjustaEtiqueta::arquivo() const
{
    return pf::settingsFile(m_arquivo);
}

// The defaults, then the file's lines as they stand (a missing line: an empty field).
void TAjustaEtiqueta::FormCreate()
{
    // The defaults go in first and stay when there is no file. Once a file exists its lines
    // replace them all, so a short file shows empty fields, not defaults.
    BitBtn3Click();
    if (!QFileInfo::exists(arquivo()))
        return;
    const QStringList linhas = pf::readLines(arquivo());
    for (int i = 0; i < Edits.size(); ++i)
        Edits[i]->setText(linhas.value(i));
}

void TAjustaEtiqueta::BitBtn1Click()
{
    QStringList linhas;
    // An empty field is written as an empty line, which keeps the following lines in place. The
    // figures are not checked here; leLayout applies its bounds when it reads them.
    for (QLineEdit* e : Edits)
        linhas << pf::trim(e->text());
    // On failure the window stays open with the typed values, so the user can try again.
    if (!pf::writeLines(arquivo(), linhas)) {
        pf::dialogs::showError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo());
        return;
    }
    accept();
}

void TAjustaEtiqueta::BitBtn2Click()
{
    reject();
}

void TAjustaEtiqueta::BitBtn3Click()
{
    // Only the fields change; the file keeps its old lines until BitBtn1Click writes them.
    for (int i = 0; i < Edits.size() && i < m_campos.size(); ++i)
        Edits[i]->setText(m_campos[i].padrao);
}

} // namespace etiqueta
