#pragma once
// The kit every report is built from: the selection window's shared controls and steps,
// the work table, and the report layout's page set-up, firm block, masks and totals.
//
// A selection window (QDialog) of a report:
//   ComboBox1 = molde::criaListaGrupos(this);  molde::preencheGrupos(ComboBox1, TabTipos);
//   RadioGroup1 = molde::criaOpcaoSaida(this);          // "Impressora" / "Video/Impressora"
//   RadioGroup3 = molde::criaBaseValor(this, molde::BaseVenda);
//   MaskEdit1 = molde::criaCampoData(this, "MaskEdit1");  molde::ordemDatas(this, {MaskEdit1}, BitBtn1);
//   ProgressBar1 = molde::criaProgresso(this, &GroupBoxProgresso);
//   molde::dicaImprimir(BitBtn1);
// A run (pf::EConvertError / pf::DbError caught and shown with pf::dialogs::showError):
//   const QDate ate = molde::leData(MaskEdit1);             // bad date: the conversion message
//   const QString grupo = molde::grupoEscolhido(ComboBox1);  // "000000": all
//   rela.recria(); ... per cursor row: molde::avancaProgresso(ProgressBar1, q.recNo(), q.recordCount());
//   rela.carrega(linhas);                                    // one load, sorted by its index
//   TFormXxxQui layout(...);  molde::emite(layout.QuickRep1, RadioGroup1->itemIndex(), this);
// A report layout derives from TMoldeQui:
//   Band& ph = QuickRep1.pageHeader(25);  cabecalhoFirma(ph, TabEmpresa, "Estoque ");
//   Item* f = figura(d, x, 0, w, "##,##0.00");               // FormataAlinhado, blanks trimmed
//   zeraNaGeracao({&total1, &total2});                        // every generation starts at 0
#include "platform/forms/Kit.h"
#include "core/CabecalhoFirma.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"

#include <QGroupBox>
#include <QHash>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QWidget;

// The windows' option boxes: the kit's radio group with an item index.
using TRadioGroup = pf::forms::TRadioGroup;

// A work table (rela, TabProd, ...): rows are gathered by the run and carried in at once;
// texts are cut to their field widths. Sorted by its index fields.
class TTabelaTrabalho : public pf::MemTable {
    Q_OBJECT
public:
    explicit TTabelaTrabalho(QObject* parent = nullptr);
    void setIndice(const QStringList& fields);   // the order of the report, stable
    // Close, create anew and open: nothing of an earlier run remains.
    void recria();
    // A row with every field null, in field order, to fill by indexOf(name).
    QVector<QVariant> linhaVazia() const { return QVector<QVariant>(fieldCount()); }
    // Replaces the rows by these (in field order) and opens on the first row of the index.
    void carrega(QVector<QVector<QVariant>> linhas);

protected:
    QVector<QVector<QVariant>> fetch() override;

private:
    QVector<QVector<QVariant>> m_carga;
    QStringList m_indice;
};

// A query whose rows come in the order of these fields (stable, nulls first, as a dataset's
// sorted field list orders them), sorted once as they are fetched.
class TConsultaOrdenada : public pf::Query {
    Q_OBJECT
public:
    using pf::Query::Query;
    void setOrdem(const QStringList& campos);

protected:
    QVector<QVector<QVariant>> fetch() override;

private:
    QStringList m_ordem;
};

// A report's rows over a dataset (its fields looked up by name once per generation).
using TFonteDados = pf::report::DataSetSource;

namespace molde {

// Orders rows of the dataset's fields as its sorted field list would.
void ordena(const pf::DataSet& ds, QVector<QVector<QVariant>>& linhas, const QStringList& campos);

// ---- selection window ------------------------------------------------------------------

enum class VarianteGrupos {
    Padrao,      // "000000 - Todos", "000012 - NOME"
    Balancete    // "000000-Todos", "000012-NOME" (the name without blanks)
};
// The editable group list (objectName ComboBox1 unless named).
QComboBox* criaListaGrupos(QWidget* parent, const QString& name = QStringLiteral("ComboBox1"));
// Clears the list, adds the "all" item and one item per row of tipos in its order; selects the first.
void preencheGrupos(QComboBox* lista, pf::DataSet& tipos, VarianteGrupos variante = VarianteGrupos::Padrao);
// The first six characters of the list's text (typed or chosen).
QString grupoEscolhido(const QComboBox* lista);
inline bool todosOsGrupos(const QString& grupo) { return grupo == QLatin1String("000000"); }

// Output choice: 0 "Impressora", 1 "Video/Impressora" (selected).
enum Saida { SaidaImpressora = 0, SaidaVideo = 1 };
TRadioGroup* criaOpcaoSaida(QWidget* parent, const QString& name = QStringLiteral("RadioGroup1"),
                            const QString& caption = QStringLiteral("| Opção |"));

// Value basis: "Valor de custo", "Valor de venda", "Cusro medio".
enum BaseValor { BaseCusto = 0, BaseVenda = 1, BaseMedio = 2 };
TRadioGroup* criaBaseValor(QWidget* parent, int selecionado, const QString& name = QStringLiteral("RadioGroup3"));
// The PRODUTOS column of a basis: "CUSTO", "VALOR", "MEDIO".
QString colunaBaseValor(int base);

// A date field with the documented mask.
QLineEdit* criaCampoData(QWidget* parent, const QString& name);
// Enter in a date field moves to the next one, from the last to the print button.
void ordemDatas(QWidget* janela, const QList<QLineEdit*>& campos, QWidget* imprimir);
// The field's text with its blanks, as the mask stores it ("  /  /  " when empty).
QString textoData(const QLineEdit* campo);
// The field's date in the program's short date format; else pf::EConvertError with the
// toolkit's conversion message ("'<text>' is not a valid date").
QDate leData(const QLineEdit* campo);

// The progress bar (0..100) inside a group box "Progresso".
QProgressBar* criaProgresso(QWidget* parent, QGroupBox** caixa = nullptr,
                            const QString& name = QStringLiteral("ProgressBar1"));
// After a cursor row (the first is 1): RecNo * 10000 div ((RecordCount - 1) * 100), at most 100;
// under two rows nothing moves. Painted at once when 50 ms have passed since the run's first row
// or the last paint, and at the end of a run that painted before.
void avancaProgresso(QProgressBar* barra, int recNo, int recordCount);
// While the database computes a run's sums the bar shows work going on (no percentage);
// then it counts the rows from 0.
void progressoOcupado(QProgressBar* barra);
void progressoContando(QProgressBar* barra);
int passoProgresso(int recNo, int recordCount, int atual);

// Tooltips of the print button and of the period fields.
QString textoDicaImprimir();
QString textoDicaPeriodo();
void dicaImprimir(QWidget* botao);
void dicaPeriodo(QWidget* campo);

// Prints at once (SaidaImpressora) or previews. The printing can be replaced (tests);
// with no printer the message is shown and false returned.
using Impressao = std::function<bool(pf::report::Layout&, QString*)>;
void setImpressao(Impressao impressao);   // empty: pf::report::printLayout
bool emite(pf::report::Layout& layout, int saida, QWidget* parent = nullptr);

// The texts of the bands printed per row get the height of their font once, so that the
// generation does not measure it again for every row (the pages come out the same).
void alturasFixas(pf::report::Layout& layout);

// ---- numbers ---------------------------------------------------------------------------

// FormataAlinhado(mask, 12, value) with the blanks in front trimmed.
QString formata(const QString& mascara, double valor);
// formata (aparado) or FormataAlinhado(mask, 12, value), each value's text made once per item.
std::function<QString(double)> formatador(const QString& mascara, bool aparado);
inline const QString kMascaraQuant = QStringLiteral("##,##0.0");
inline const QString kMascaraValor = QStringLiteral("##,##0.00");

// A value read for a row: null or not a number counts as 0.
double numero(const QVariant& v);

} // namespace molde

// ---- report layout ---------------------------------------------------------------------

// The base of the report layouts (TFormXxxQui): one report component, QuickRep1, set up as the
// frame says (Letter portrait, 10 mm margins, text/RTF/XLSX/PDF, empty reports still print).
class TMoldeQui {
public:
    TMoldeQui();
    virtual ~TMoldeQui();
    TMoldeQui(const TMoldeQui&) = delete;
    TMoldeQui& operator=(const TMoldeQui&) = delete;

    pf::report::Layout QuickRep1;

    using BlocoFirma = ::BlocoFirma;
    // The title "Controle de Estoque - " + nome (Arial 13 bold) at the top of the band and the
    // firm block under it: EMPRESA, ENDEREÇO, CIDADE (ESTADO further right), CNPJ with the fields
    // of the firm's current row.
    BlocoFirma cabecalhoFirma(pf::report::Band& banda, pf::DataSet& empresa, const QString& nome,
                              const pf::report::Font& fonte = pf::report::arial(8), double y = 0);

    // A figure printed through molde::formata with the mask.
    static pf::report::Item* figura(pf::report::Band& banda, double x, double y, double largura,
                                    const QString& mascara, const pf::report::Font& fonte = pf::report::arial(7));
    // Column captions: texts left-aligned, numeric ones right-aligned in their width.
    static pf::report::Item* legenda(pf::report::Band& banda, double x, double largura, const QString& texto,
                                     bool numerica = false, const pf::report::Font& fonte = pf::report::arial(7));

    // These totals become 0 at the creation and at the start of every generation.
    void zeraNaGeracao(std::initializer_list<double*> totais);

    int Preview(QWidget* parent = nullptr)
    {
        molde::alturasFixas(QuickRep1);
        return pf::report::preview(QuickRep1, parent);
    }

private:
    std::vector<double*> m_totais;
    std::vector<std::unique_ptr<pf::report::DataSetSource>> m_fontes;
};
