/*
 * Gives the reports their common parts: work tables kept in memory, the controls of the selection
 * windows, the output to preview or printer, number texts and the base of the page layouts. Rows
 * enter a TTabelaTrabalho through carrega, which cuts, sorts and publishes them in one go, while
 * TConsultaOrdenada sorts what its statement returns; both rely on molde::ordena. The window
 * helpers build controls whose contents other helpers read back, so their text formats must stay
 * in step. emite is the last step of a run and settles item heights before it previews or prints.
 * TMoldeQui owns the data sources and the list of totals that its layout points to.
 */
#include "reports/MoldeRelatorio.h"

#include "core/CabecalhoFirma.h"

#include "stock/UnitBiblioteca.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// ---- TTabelaTrabalho -------------------------------------------------------------------

TTabelaTrabalho::TTabelaTrabalho(QObject* parent) : pf::MemTable(parent) {}

void TTabelaTrabalho::setIndice(const QStringList& fields)
{
    // Setting the order does not move rows already loaded; it takes effect at the next carrega.
    m_indice = fields;   // carrega puts the rows in this order
}

void TTabelaTrabalho::recria()
{
    // The run that follows fills the table again at once.
    closeFreeingHere();
    // With nothing waiting in m_carga, fetch returns no rows and the table opens empty.
    m_carga.clear();
    open();
}

// The rows are taken by value, so a caller that is done with them can move them in and spare a
// copy.
void TTabelaTrabalho::carrega(QVector<QVector<QVariant>> linhas)
{
    QVector<std::pair<int, int>> cortes;   // text fields and their widths
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldDef(i).type == pf::FieldType::String && fieldDef(i).size > 0)
            cortes.append({i, fieldDef(i).size});
    const QMetaType texto = QMetaType::fromType<QString>();
    for (QVector<QVariant>& l : linhas) {
        // A short row is filled up with empty values and a long one loses its tail, so every row
        // matches the fields before the columns are indexed.
        if (l.size() != fieldCount())
            l.resize(fieldCount());
        for (const auto& [i, largura] : cortes) {
            QVariant& v = l[i];
            // A text is looked at in place; only one too long for its field is made anew.
            if (v.metaType() == texto) {
                const QString& s = *static_cast<const QString*>(v.constData());
                if (s.size() > largura)
                    v = s.left(largura);
            } else if (!v.isNull()) {
                // A number or date in a text field becomes text here, so it is sorted and stored
                // as text; a null stays null.
                v = v.toString().left(largura);
            }
        }
    }
    // Sorting comes after the cutting, so the order follows the texts as stored, and before the
    // opening, so the view is built only once.
    molde::ordena(*this, linhas, m_indice);
    closeFreeingHere();
    // m_carga only carries the rows from here to fetch during open(). It is emptied afterwards so
    // that the rows are not held twice, which also means that a later reopening brings no rows.
    m_carga = std::move(linhas);
    open();   // one view rebuild, in the order of the index
    m_carga.clear();
}

QVector<QVector<QVariant>> TTabelaTrabalho::fetch()
{
    return m_carga;
}

void TConsultaOrdenada::setOrdem(const QStringList& campos)
{
    m_ordem = campos;
}

QVector<QVector<QVariant>> TConsultaOrdenada::fetch()
{
    // The sort comes on top of the statement's own order: rows equal in all the fields of m_ordem
    // keep the order the query gave them.
    QVector<QVector<QVariant>> linhas = pf::Query::fetch();
    molde::ordena(*this, linhas, m_ordem);
    return linhas;
}

namespace molde {

void ordena(const pf::DataSet& ds, QVector<QVector<QVariant>>& linhas, const QStringList& campos)
{
    // Stable, nulls first, as the dataset's own sort; the columns are found once and each value
    // looked at once.
    QVector<int> colunas;
    // Names that the dataset does not have are skipped without a message; if none is left, the
    // rows stay as they came.
    for (const QString& f : campos)
        if (const int c = ds.indexOf(f.trimmed()); c >= 0)
            colunas.append(c);
    if (colunas.isEmpty())
        return;
    QVector<const QVector<QVariant>*> ponteiros;
    ponteiros.reserve(linhas.size());
    // The const view keeps the loop from detaching the vector, and the pointers stay good as long
    // as linhas is not changed.
    for (const QVector<QVariant>& l : std::as_const(linhas))
        ponteiros.append(&l);
    QVector<pf::TextOrder> ordens;
    // One text order per column, at the same index as in colunas.
    for (const int c : colunas)
        ordens.append(ds.textOrder(c));
    // Each entry tells which old row goes to that place: rows C, A, B give 1, 2, 0.
    const QVector<int> ordem = pf::values::sortedOrder(ponteiros, colunas, false, ordens);
    bool mudou = false;
    for (int i = 0; i < ordem.size() && !mudou; ++i)
        mudou = ordem[i] != i;
    // Rows already in order are left untouched, which saves the rebuild.
    if (!mudou)
        return;
    QVector<QVector<QVariant>> ordenadas;
    ordenadas.reserve(linhas.size());
    // Moving empties the old rows, so the pointers collected above must not be used from here on.
    for (const int i : ordem)
        ordenadas.append(std::move(linhas[i]));
    linhas = std::move(ordenadas);
}

} // namespace molde

namespace molde {

// ---- selection window ------------------------------------------------------------------

QComboBox* criaListaGrupos(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    pf::forms::useItemList(c);
    c->setEditable(true);
    // A typed text is accepted as the choice but never added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(30);
    return c;
}

// Each item starts with the code in six digits, which grupoEscolhido depends on. Code 12 named
// "Tintas" gives "000012 - Tintas", or "000012-Tintas" for Balancete. A closed dataset leaves only
// the item for all groups.
void preencheGrupos(QComboBox* lista, pf::DataSet& tipos, VarianteGrupos variante)
{
    const bool balancete = variante == VarianteGrupos::Balancete;
    lista->clear();
    QStringList itens{balancete ? QStringLiteral("000000-Todos") : QStringLiteral("000000 - Todos")};
    if (tipos.isActive()) {
        const int col = tipos.indexOf(QStringLiteral("CODIGO"));
        const int nome = tipos.indexOf(QStringLiteral("NOME"));
        for (int r = 0; r < tipos.recordCount(); ++r) {
            const QVector<QVariant> v = tipos.rowValues(r);
            // A missing CODIGO column or an empty code is written as 000000, the same code as the
            // first item.
            const QString codigo = pf::formatMask(QStringLiteral("000000"), col >= 0 ? numero(v[col]) : 0);
            const QString n = nome >= 0 ? v[nome].toString() : QString();
            itens << (balancete ? codigo + QLatin1Char('-') + pf::trim(n) : codigo + QStringLiteral(" - ") + n);
        }
    }
    pf::forms::appendItems(lista, itens);
    lista->setCurrentIndex(0);
}

QString grupoEscolhido(const QComboBox* lista)
{
    // The text is read, not the index, because the list can be typed in; a typed "12" comes back
    // as "12", without leading zeros.
    return lista->currentText().left(6);
}

TRadioGroup* criaOpcaoSaida(QWidget* parent, const QString& name, const QString& caption)
{
    auto* g = new TRadioGroup(name, caption, {QStringLiteral("Impressora"), QStringLiteral("Video/Impressora")}, parent);
    g->setItemIndex(SaidaVideo);
    return g;
}

TRadioGroup* criaBaseValor(QWidget* parent, int selecionado, const QString& name)
{
    auto* g = new TRadioGroup(name, QStringLiteral("| Usar valores |"),
                              {QStringLiteral("Valor de custo"), QStringLiteral("Valor de venda"),
                               QStringLiteral("Cusro medio")},
                              parent);
    g->setItemIndex(selecionado);
    return g;
}

QString colunaBaseValor(int base)
{
    switch (base) {
    case BaseCusto:
        return QStringLiteral("CUSTO");
    case BaseMedio:
        return QStringLiteral("MEDIO");
    // Anything but the two named cases gives the sale price, including the -1 of a group with no
    // button chosen.
    default:
        return QStringLiteral("VALOR");
    }
}

QLineEdit* criaCampoData(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    pf::forms::dateMask(e);
    return e;
}

void ordemDatas(QWidget* janela, const QList<QLineEdit*>& campos, QWidget* imprimir)
{
    QList<QWidget*> ordem;
    for (QLineEdit* c : campos)
        ordem << c;
    // The function keeps its own copy of the list, since it runs long after this call ends. With
    // two dates Enter goes from the first to the second and then to imprimir, which is also the
    // answer for a widget not in the list.
    pf::forms::setEnterOrder(janela, ordem, [ordem, imprimir](QWidget* w) -> QWidget* {
        const qsizetype i = ordem.indexOf(w);
        return i >= 0 && i + 1 < ordem.size() ? ordem[i + 1] : imprimir;
    });
}

QString textoData(const QLineEdit* campo)
{
    // displayText keeps the blanks of an incomplete date in place, where text() would drop them
    // and shift the digits. Underscores become spaces only under a mask; without one they are the
    // user's own text.
    QString t = campo->displayText();
    if (!campo->inputMask().isEmpty())
        t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

QDate leData(const QLineEdit* campo)
{
    return pf::strToDate(textoData(campo));
}

QProgressBar* criaProgresso(QWidget* parent, QGroupBox** caixa, const QString& name)
{
    auto* box = new QGroupBox(QStringLiteral("Progresso"), parent);
    box->setObjectName(QStringLiteral("GroupBoxProgresso"));
    auto* bar = new QProgressBar(box);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    auto* lay = new QVBoxLayout(box);
    lay->addWidget(bar);
    // The caller may pass null when it does not need the box. The bar belongs to the box and the
    // box to parent, so neither is deleted by hand.
    if (caixa)
        *caixa = box;
    return bar;
}

void progressoOcupado(QProgressBar* barra)
{
    if (!barra)
        return;
    // A range of 0 to 0 makes Qt show a busy bar without a percentage, for the time when the
    // number of rows is unknown. repaint draws at once, without waiting for the event loop, which
    // a long query would hold up.
    barra->setRange(0, 0);
    barra->repaint();
}

void progressoContando(QProgressBar* barra)
{
    if (!barra)
        return;
    barra->setRange(0, 100);
    barra->setValue(0);
    barra->repaint();
}

int passoProgresso(int recNo, int recordCount, int atual)
{
    // One row or none would make the divisor zero or negative, so the bar keeps its value.
    if (recordCount < 2)
        return atual;
    // Row 51 of 201 gives 510000 / 20000, or 25. The 64-bit product matters from row 214749 on,
    // where 32 bits would overflow. In short runs the last row passes 100, as 3 of 3 gives 150,
    // and is cut to 100.
    const qint64 p = qint64(recNo) * 10000 / ((qint64(recordCount) - 1) * 100);
    return int(std::clamp<qint64>(p, 0, 100));
}

void avancaProgresso(QProgressBar* barra, int recNo, int recordCount)
{
    if (!barra || recordCount < 2)
        return;
    // A paint costs as much as thousands of rows: the bar is painted at most every 50 ms,
    // counted from the run's first row, and at the run's end when it was painted before. A run
    // shorter than that only moves the value, which the window paints when it next can.
    static QElapsedTimer relogio;
    // The clock and the flag are shared by all bars, so they follow one run at a time; a first row
    // starts them afresh.
    static bool pintou = false;
    if (recNo <= 1 || !relogio.isValid()) {
        relogio.start();
        pintou = false;
    }
    const int p = passoProgresso(recNo, recordCount, barra->value());
    // Most rows of a long run do not change the percentage and leave here, before the clock is
    // read.
    if (p == barra->value())
        return;
    if (relogio.elapsed() < 50 && !(p >= 100 && pintou)) {
        barra->setUpdatesEnabled(false);   // setValue would paint at once when its text changes
        barra->setValue(p);
        // Turning updates on again schedules a normal repaint, so the new value appears once
        // events are handled.
        barra->setUpdatesEnabled(true);
        return;
    }
    barra->setValue(p);
    barra->repaint();
    relogio.start();
    pintou = true;
}

QString textoDicaImprimir()
{
    return QStringLiteral("Imprimir Relatorio\rCaso haja problema com a impressão\r"
                          "talves seja necessario configurar a impressora\r"
                          "no menu \"Configuração da impressora\"");
}

QString textoDicaPeriodo()
{
    return QStringLiteral("Informar o periodo em que o sistema deva\rGerar o balancete, pode ser de qualquer\rperiodo");
}

void dicaImprimir(QWidget* botao)
{
    botao->setToolTip(textoDicaImprimir());
}

void dicaPeriodo(QWidget* campo)
{
    campo->setToolTip(textoDicaPeriodo());
}

namespace {
Impressao& impressao()
{
    // Created at first use and shared by the whole program.
    static Impressao f;
    return f;
}
} // namespace

void setImpressao(Impressao f)
{
    // The function replaces the printer for every later emite; passing an empty one brings back
    // printLayout.
    impressao() = std::move(f);
}

// Gives text items without a height that of one line in their own font, measured on an empty text
// so that the content plays no part. Heights already set are kept, so running it again on the same
// layout changes nothing. Only detail, group and sub-detail bands are treated.
void alturasFixas(pf::report::Layout& layout)
{
    using pf::report::ItemKind;
    auto fixa = [](pf::report::Band* banda) {
        // A group or sub-detail may lack a header or footer band.
        if (!banda)
            return;
        for (const auto& it : banda->items()) {
            const ItemKind k = it->kind();
            if ((k == ItemKind::Text || k == ItemKind::Field || k == ItemKind::Figure) && it->rect.height() <= 0)
                it->rect.setHeight(pf::report::textSizeMm(QString(), it->font).height());
        }
    };
    fixa(layout.band(pf::report::BandKind::Detail));
    for (const auto& g : layout.groups()) {
        fixa(g->headerBand());
        fixa(g->footerBand());
    }
    for (const auto& sd : layout.subDetails()) {
        fixa(sd->headerBand());
        fixa(sd->detailBand());
        fixa(sd->footerBand());
    }
}

bool emite(pf::report::Layout& layout, int saida, QWidget* parent)
{
    alturasFixas(layout);
    // Any value but SaidaImpressora means preview. True then tells only that the preview was
    // called, not that something was printed.
    if (saida != SaidaImpressora) {
        pf::report::preview(layout, parent);
        return true;
    }
    QString erro;
    const bool ok = impressao() ? impressao()(layout, &erro) : pf::report::printLayout(layout, &erro);
    if (!ok)
        pf::dialogs::message(erro.isEmpty() ? QStringLiteral("Não foi possível imprimir.") : erro,
                             QStringLiteral("Imprimir"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    return ok;
}

// ---- numbers ---------------------------------------------------------------------------

QString formata(const QString& mascara, double valor)
{
    // The blanks FormataAlinhado puts in front would only be trimmed again.
    return pf::trim(pf::formatMask(mascara, valor));
}

// Copies of the returned function share one store of texts, without a lock, so a formatter and its
// copies belong to a single thread.
std::function<QString(double)> formatador(const QString& mascara, bool aparado)
{
    // The texts made last, one slot per value's bits (0 and -0 stay apart): a report prints the
    // same quantities and prices over and over, and a slot is found without a search. A short
    // report fills a few slots; the table grows when many values miss, up to 1024 slots.
    struct Feito {
        quint64 chave = 0;
        // Needed because the key of 0.0 is zero, like that of a fresh slot; without the flag the
        // value 0 would return an empty text.
        bool usado = false;
        QString texto;
    };
    struct Feitos {
        std::vector<Feito> casas;
        int bits = 0;
        int faltas = 0;
    };
    static constexpr int kBitsInicio = 5, kBitsFim = 10;
    auto feitos = std::make_shared<Feitos>();
    return [mascara, aparado, feitos](double v) {
        quint64 chave = 0;
        // Comparing bits instead of numbers keeps 0 and -0 apart and lets even a NaN find its
        // slot.
        std::memcpy(&chave, &v, sizeof chave);
        Feitos& t = *feitos;
        if (t.casas.empty()) {
            t.bits = kBitsInicio;
            t.casas.resize(size_t(1) << t.bits);
        }
        const quint64 mistura = chave * 0x9E3779B97F4A7C15ull;
        // The multiplication spreads the key, and the top bits choose the slot: with 5 bits the
        // shift is 59 and the index runs from 0 to 31. Two values on one slot simply replace each
        // other.
        Feito* f = &t.casas[size_t(mistura >> (64 - t.bits))];
        if (!f->usado || f->chave != chave) {
            // Growth is counted in misses: the 129th takes 32 slots to 128, the next 513 lead to
            // 512 and another 2049 to the final 1024. Each step throws away the stored texts.
            if (++t.faltas > (4 << t.bits) && t.bits < kBitsFim) {
                t.bits = std::min(kBitsFim, t.bits + 2);
                t.casas.assign(size_t(1) << t.bits, Feito{});
                t.faltas = 0;
                // The old pointer is dead after assign, and the new size gives the value another
                // slot.
                f = &t.casas[size_t(mistura >> (64 - t.bits))];
            }
            f->texto = aparado ? formata(mascara, v) : FormataAlinhado(mascara, 12, v);
            f->chave = chave;
            f->usado = true;
        }
        return f->texto;
    };
}

// Null, invalid and non-numeric values count as 0, so sums and masks need no check of their own. A
// text is read with a decimal point: "12.5" gives 12.5, but "12,5" gives 0.
double numero(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

} // namespace molde

// ---- TMoldeQui -------------------------------------------------------------------------

TMoldeQui::TMoldeQui()
{
    QuickRep1.page = pf::report::PageSetup::letter();
    QuickRep1.page.setMargins(10, 10, 10, 10);
    QuickRep1.exportFormats = pf::report::defaultExportFormats();
    QuickRep1.previewZoom = pf::report::PreviewZoom::PageWidth;
    QuickRep1.printFirstPageHeader = true;
    QuickRep1.printLastPageFooter = true;
    // Totals start again at zero before a generation, so a report previewed and then printed does
    // not add its rows twice. The function holds this, so the object must stay at its address.
    QuickRep1.beforeGenerate = [this] {
        for (double* t : m_totais)
            *t = 0;
    };
}

TMoldeQui::~TMoldeQui() = default;

TMoldeQui::BlocoFirma TMoldeQui::cabecalhoFirma(pf::report::Band& banda, pf::DataSet& empresa, const QString& nome,
                                                const pf::report::Font& fonte, double y)
{
    // The band receives a plain pointer, so the source is kept in m_fontes for the life of the
    // report. It sits behind a unique_ptr so that it does not move when the vector grows; empresa
    // must stay alive as well.
    m_fontes.push_back(std::make_unique<pf::report::DataSetSource>(empresa));
    return MontaCabecalhoFirma(banda, m_fontes.back().get(), QStringLiteral("Controle de Estoque - ") + nome,
                               pf::report::arial(13, true), fonte, y);
}

pf::report::Item* TMoldeQui::figura(pf::report::Band& banda, double x, double y, double largura,
                                    const QString& mascara, const pf::report::Font& fonte)
{
    pf::report::Item* f = banda.addFigure(x, y, largura, mascara, fonte, pf::report::Align::Right);
    // The blanks are trimmed because the alignment to the right already places the figure. Each
    // item gets its own store of texts.
    f->setFormatter(molde::formatador(mascara, true));
    return f;
}

pf::report::Item* TMoldeQui::legenda(pf::report::Band& banda, double x, double largura, const QString& texto,
                                     bool numerica, const pf::report::Font& fonte)
{
    // A numeric caption is aligned to the right like the values of figura, so the same x and
    // largura put both on one edge.
    return banda.addText(x, 0.5, texto, fonte, numerica ? pf::report::Align::Right : pf::report::Align::Left, largura);
}

void TMoldeQui::zeraNaGeracao(std::initializer_list<double*> totais)
{
    for (double* t : totais) {
        *t = 0;
        // The address is kept, not the value: each total must live as long as the report can be
        // generated, which suits members of the derived report and rules out local variables.
        m_totais.push_back(t);
    }
}
