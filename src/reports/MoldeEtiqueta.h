#pragma once
// What the label windows share: the layout files, the work table of label rows, the code
// range, the filling of the rows, the labels one by one for the report, and the layout editors.
#include "platform/data/DataSet.h"
#include "platform/report/RowSource.h"
#include "reports/MoldeRelatorio.h"

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <QVector>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace etiqueta {

// Pixels of the report layouts (1/96 inch) in millimetres.
inline double mm(double pixels)
{
    return pixels * 25.4 / 96.0;
}

// ---- layout files ----------------------------------------------------------------------

inline const QString kArquivoGrande = QStringLiteral("etiqueta1.INI");
inline const QString kArquivoPequena = QStringLiteral("etiqueta2.INI");

// One line of a layout file as a report reads it.
struct LinhaLida {
    int fallback = 0;        // when the line is missing, not a whole number or out of bounds
    int minimo = 0;          // the bounds of a figure that fits the page
    int maximo = 0;
};
// The values of a layout file of the settings folder; a missing file gives every fallback.
// Lines beyond those asked for are ignored.
QVector<int> leLayout(const QString& arquivo, const QVector<LinhaLida>& linhas);

// What fits an A4 sheet 210 mm wide and 297 mm long with 10 mm side margins: a column's left
// within the 190 mm between them (pixels), a font no larger than the page (points).
constexpr int kLarguraUtilPx = 718;
constexpr int kMaiorFonte = 842;

// etiqueta1.INI: band height, lefts of columns 1 to 4 (pixels), top margin (mm), bar-code and
// text font sizes (points).
struct LayoutGrande {
    int altura = 71;
    int colunas[4] = {8, 184, 360, 536};
    int topo = 7;
    int fonteBarras = 16;
    int fonteTexto = 7;
};
LayoutGrande leLayoutGrande();

// etiqueta2.INI: band height, lefts of columns 1 to 5 (pixels), top margin (mm, line 9);
// lines 7 and 8 are kept for the editor only.
struct LayoutPequena {
    int altura = 57;
    int colunas[5] = {4, 157, 309, 450, 588};
    int topo = 12;
};
LayoutPequena leLayoutPequena();

// The width a label's bar code keeps within (mm): from its left up to the nearest label to the
// right of it, less a quiet zone for the scanner; the last one up to the right margin.
double larguraDasBarras(const QList<double>& esquerdas, double larguraUtil);

// ---- work table ------------------------------------------------------------------------

// Table1: per label column c (1 to 5) the code (14), the name (25) and the price text (15):
// Cod1 nom1 Cus1, cod2 nom2 cus2, cod3 nom3 cus3, cod4 nom4 cus4, Cod5 Nom5 Cus5.
void criaTable1(TTabelaTrabalho& t);
QString campoCodigo(int coluna);
QString campoNome(int coluna);
QString campoPreco(int coluna);
// The table's columns of code, name and price of each label column from 1 to colunas
// (index 0 is label column 1; -1: no such field).
struct CamposEtiqueta {
    int codigo = -1, nome = -1, preco = -1;
};
QVector<CamposEtiqueta> camposDasColunas(const pf::DataSet& t, int colunas);

// The code range fields Edit1 and Edit2 between "Codigo" and "a" (pickers beside them when
// given), in a row.
QHBoxLayout* criaFaixa(QWidget* janela, QLineEdit*& de, QLineEdit*& ate, QWidget* pickerDe = nullptr,
                       QWidget* pickerAte = nullptr);
// The code of the dataset's first row into de and of its last into ate (left on the last row).
void primeiroEUltimo(pf::DataSet& ds, QLineEdit* de, QLineEdit* ate);

// "Codigo >= de and Codigo <= ate": the codes compared as texts, as typed.
std::function<bool(const pf::Record&)> filtroFaixa(const QString& de, const QString& ate);

struct Produto {
    QString codigo;
    QString nome;
    QVariant valor;
};
// The rows of a dataset from first to last (CODIGO, NOME and VALOR where it has one).
QVector<Produto> produtosDe(pf::DataSet& ds);

// The sale price as the large labels print it: two decimals, the regional comma, no
// thousands separator; empty for 0,00 (an empty or zero price).
QString textoPreco(const QVariant& valor);

// The rows of labels of a run. copias: the position of the copies item (0: one label of each
// product, n consecutive products a row, the spare columns of the last row empty; k >= 1: k
// rows of each product, every column of the table filled). porLinha: n; colunas: the columns
// the table fills (4 large, 5 small); preco: store the price text.
QVector<QVector<QVariant>> linhasDeEtiquetas(const TTabelaTrabalho& t, const QVector<Produto>& produtos, int copias,
                                             int porLinha, int colunas, bool preco);

// The labels of the work table one by one for the report: row after row, columns 1 to
// colunas; a column with neither code nor name is left out. Fields: CODIGO, NOME, PRECO.
class Celulas : public pf::report::RowSource {
public:
    Celulas(pf::DataSet& tabela, int colunas);
    bool first() override;
    bool next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    const QVariant* find(const QString& field) const override;
    int coluna() const { return m_coluna; }   // 1..colunas

private:
    enum { Codigo = 0, Nome = 1, Preco = 2 };
    static int campo(const QString& field);       // Codigo, Nome, Preco, or -1
    static bool temTexto(const QVariant& v);
    const QVariant* celula(int qual) const;       // the current label's; an invalid value past the end
    bool acha();   // from the current position to the next label with something in it
    pf::DataSet& m_tabela;
    int m_colunas;
    int m_coluna = 1;
    QVector<CamposEtiqueta> m_campos;   // found when a walk starts
};

// A Code 39 sample as a picture: bars heightPx high, narrow bars modulePx wide.
QPixmap amostraCode39(const QString& texto, int heightPx, int modulePx = 1);

// ---- layout editors --------------------------------------------------------------------

struct CampoEditor {
    QString legenda;   // the caption beside the field
    QString padrao;    // the editor's default
};

// The editor of a layout file: one field per line (Edit1, Edit2, ...), "Confirmar" writes the
// fields trimmed, one a line; "Retornar" closes; "Restaurar Padrão" shows the defaults again.
class TAjustaEtiqueta : public QDialog {
    Q_OBJECT
public:
    TAjustaEtiqueta(const QString& nome, const QString& titulo, const QString& arquivo,
                    const QVector<CampoEditor>& campos, QWidget* parent = nullptr);

    QList<QLineEdit*> Edits;   // Edit1 ... EditN
    QPushButton* BitBtn1;      // "Confirmar"
    QPushButton* BitBtn2;      // "Retornar"
    QPushButton* BitBtn3;      // "Restaurar Padrão"

    virtual void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    QString arquivo() const;   // the file's path in the settings folder

protected:
    QString m_arquivo;
    QVector<CampoEditor> m_campos;
};

} // namespace etiqueta
