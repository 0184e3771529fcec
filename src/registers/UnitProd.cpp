/*
 * Runs the product registration window: it builds the form, loads one product at a time into
 * TabProd and keeps the figures, photo and supplier list in step with it. The code field drives
 * the flow: leaving it normalises the code, loads the product through CarregaProduto and redraws
 * through MostraProduto, or offers to create a missing one. The product grid works by putting a
 * code in that field and leaving it again. Edits stay in TabProd until they are posted, whereas
 * supplier links are posted at once. The flag m_fechando stops the focus handling of the code
 * field while the window closes.
 */
#include "registers/UnitProd.h"
#include "core/Estado.h"
#include "stock/UnitBiblioteca.h"
#include "core/UnitLogON.h"
#include "stock/UnitEstoque.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Kit.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "stock/ComandosProduto.h"
#include "registers/UnitFoto.h"
#include "registers/UnitLcProd.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

// Holds "S" from the creation of a product in Edit1Exit until MostraProduto next runs without its
// criado argument, which puts "N" back.
QString ProdutoNovo = QStringLiteral("N");
QDateTime DataEstoqueInicial;

namespace {

const QString kCodigo = QStringLiteral("CODIGO");

} // namespace

TFormProd::TFormProd(QWidget* parent)
    : QDialog(parent),
      TabProd(LOGON->Logon),
      TabForProd(LOGON->Logon),
      TabEstFic(LOGON->Logon),
      TabTipos(QStringLiteral("TIPOS"), LOGON->Logon),
      TabForne(QStringLiteral("FORNECEDOR"), LOGON->Logon),
      QFicha(LOGON->Logon),
      GridProduto(LOGON->Logon),
      DataSource1(&TabProd),
      DataSource2(&GridProduto),
      DataSource3(&TabForne)
{
    setObjectName(QStringLiteral("FormProd"));
    setWindowTitle(QStringLiteral(".:  Cadastro de Produto  :."));

    // 1-2: the default date of the initial stock; a fresh connection.
    DataEstoqueInicial = pf::clockNow();
    pf::dialogs::guarded([] { LOGON->Logon.reopen(); });

    TabProd.setUpdateTable(QStringLiteral("PRODUTOS"));
    // Rows added through a dataset get their ID in this hook, as soon as the insert starts. The
    // INSERT in Edit1Exit goes past the dataset, so it has to ask NovoId for itself.
    TabProd.afterInsert = [](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(LOGON->NovoId(QStringLiteral("PRODUTO")));
    };
    TabForProd.setUpdateTable(QStringLiteral("FORNEPROD"));
    TabForProd.afterInsert = [](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(LOGON->NovoId(QStringLiteral("FORPROD")));
    };
    // New movement rows only: the table is never read whole.
    TabEstFic.setSql(QStringLiteral("SELECT * FROM ESTFIC WHERE 1 = 0"));
    TabEstFic.setUpdateTable(QStringLiteral("ESTFIC"));
    TabEstFic.afterInsert = [](pf::DataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(LOGON->NovoId(QStringLiteral("ESTFIC")));
    };
    GridProduto.setSql(QStringLiteral("select Codigo,nome from produtos order by codigo"));

    // The controls must exist before any data is loaded: carregaGrupos fills DBComboBox1, and
    // MostraProduto writes to the labels, the photo and the supplier list.
    montaJanela();

    // 4: group choices and the product list.
    carregaGrupos();
    carregaLista();
    // 5: the first product of the list.
    if (GridProduto.isActive() && !GridProduto.isEmpty()) {
        const QString primeiro = GridProduto.fieldByName(kCodigo).asString();
        CarregaProduto(primeiro);
    } else {
        CarregaProduto(QString());
    }
    MostraProduto();
    Edit1->setFocus();
}

TFormProd::~TFormProd()
{
    // Destroying the child widgets can still move the focus. With the flag set, Edit1Exit returns
    // at once instead of loading a product or asking a question.
    m_fechando = true;
}

void TFormProd::montaJanela()
{
    using namespace pf::forms;
    resize(900, 660);
    auto* raiz = new QVBoxLayout(this);

    // Title and help labels.
    auto* topo = new QHBoxLayout;
    auto* titulo = label(this, QStringLiteral("LabelTitulo"), QStringLiteral("| Cadastro de Produtos |"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    topo->addWidget(titulo);
    auto* ajuda = new QVBoxLayout;
    ajuda->addWidget(new QLabel(QStringLiteral("Coloque o mouse, sobre as celulas"), this));
    ajuda->addWidget(new QLabel(QStringLiteral("e receberá ajuda"), this));
    topo->addLayout(ajuda);
    topo->addStretch(1);
    LabelTotal = label(this, QStringLiteral("LabelTotal"), QString());
    topo->addWidget(LabelTotal);
    raiz->addLayout(topo);

    auto* meio = new QHBoxLayout;
    raiz->addLayout(meio, 3);

    // Fields, in two columns of caption and field, in the order of the window, of Tab and of Enter.
    auto* campos = new QGridLayout;
    meio->addLayout(campos, 3);
    Edit1 = make<QLineEdit>(this, QStringLiteral("Edit1"));
    upperCase(Edit1);
    // The values are single bits, so one field can combine treatments. "Venda" has 1 + 2 + 4 + 8 =
    // 15: capitals, point turned to comma, checked on leaving, and two decimals.
    enum Trato { Maiusculas = 1, Virgula = 2, Conferido = 4, Decimais = 8, Data = 16 };
    // One row describes one bound field: the member to fill, its object name, the database column,
    // the caption, its place in the grid and its treatments. The order of the rows is also the
    // order in which Enter visits them. A null caption means the field is bound but hidden.
    const struct {
        pf::DBEdit* TFormProd::*membro;
        const char* nome;
        const char* campo;
        const char* rotulo;
        int coluna;
        int span;
        int trato;
        QString dica;
    } vinculos[] = {
        {&TFormProd::DBEdit15, "DBEdit15", "REFERENCIA", "Referencia", 3, 1, Maiusculas, {}},
        {&TFormProd::DBEdit2, "DBEdit2", "NOME", "Produto", 1, 3, Maiusculas,
         QStringLiteral("Abrevie o nome do produto: cabem 40 caracteres")},
        {&TFormProd::DBEdit7, "DBEdit7", "EXTENDIDA", "Descrição", 1, 3, 0, {}},
        {&TFormProd::DBEdit1, "DBEdit1", "COR", "Cor", 1, 1, Maiusculas, {}},
        {&TFormProd::DBEdit10, "DBEdit10", "NCM", "NCM", 3, 1, 0, {}},
        {&TFormProd::DBEdit4, "DBEdit4", "UNIDADE", "Unidade", 1, 1, Maiusculas | Virgula,
         QStringLiteral("Unidade do produto, ex: PC, KG, MT, UN")},
        {&TFormProd::DBEdit11, "DBEdit11", "MINIMO", "Est.Min", 3, 1, Conferido,
         lines({"Informar a quantidade minima que", "deve haver no estoque deste produto",
                "informação necessaria para que o sistema ", "possa atraves de relatorio solicitar reposição"})},
        {&TFormProd::DBEdit5, "DBEdit5", "MAXIMO", "Est.Max", 1, 1, Conferido, {}},
        {&TFormProd::DBEdit12, "DBEdit12", "IMPFISCAL", "ICMS I/Fiscal", 3, 1, Maiusculas,
         QStringLiteral("Aliquota do ICMS da impressora fiscal: 1700 quer dizer 17%")},
        {&TFormProd::DBEdit6, "DBEdit6", "IPI", "Aliq IPI %", 1, 1, Conferido, {}},
        {&TFormProd::DBEdit14, "DBEdit14", "LOCACAO", "Localização", 3, 1, Maiusculas,
         lines({"Informe aqui a localização", "do produto no seu estoque", "Ex:  A-001  (Estante A Prateleira 001)"})},
        {&TFormProd::DBEdit17, "DBEdit17", "COR", "Serie", 1, 1, Maiusculas, {}},
        {&TFormProd::DBEdit16, "DBEdit16", "GARANTIA", "Marca", 3, 1, Maiusculas, {}},
        {&TFormProd::DBEdit19, "DBEdit19", "VALIDADE", "Validade\nProduto", 1, 1, Data | Conferido, {}},
        {&TFormProd::DBEdit18, "DBEdit18", "NUMERO", "Num/Tamanho", 3, 1, Maiusculas, {}},
        {&TFormProd::DBEdit9, "DBEdit9", "CUSTO", "Custo", 1, 1, Virgula | Conferido | Decimais,
         QStringLiteral("Use somente a virgula para separar os centavos")},
        {&TFormProd::DBEdit8, "DBEdit8", "VALOR", "Venda", 3, 1, Maiusculas | Virgula | Conferido | Decimais,
         QStringLiteral("Use somente a virgula para separar os centavos")},
        {&TFormProd::DBEdit3, "DBEdit3", "MEMO", "Obs", 1, 3, Maiusculas, {}},
        {&TFormProd::DBEdit13, "DBEdit13", "TIPO", nullptr, 0, 0, 0, {}},   // never shown
    };
    // The code field heads the list by hand because it is a plain QLineEdit, not bound to TabProd:
    // typing in it searches for a product and does not edit the record.
    QList<FieldRow> linhasCampos{
        {QStringLiteral("Codigo"), Edit1, 1, 1,
         lines({"Digitar o codigo do produto e teclar ENTER", "para CADASTRAR novo produto utilize a tecla novo",
                "o sistema criará seguencialmente o proximo codigo",
                "se não sabe o codigo do produto pode-se usar o botão",
                "\"Localizar\", a busca será feira atraves do nome do produto", "ou parte do nome"})}};
    for (const auto& c : vinculos) {
        // The pointer to member stores the new control in the form's own field, so later code can
        // use names such as DBEdit4 directly.
        pf::DBEdit* e = this->*c.membro = make<pf::DBEdit>(this, QString::fromLatin1(c.nome));
        // The group combo is created right after "Referencia" because Qt's default tab order
        // follows the order of creation. Its row is appended at the same point below, which keeps
        // Enter in step.
        if (c.membro == &TFormProd::DBEdit15) {
            DBComboBox1 = make<QComboBox>(this, QStringLiteral("DBComboBox1"));
            DBComboBox1->setEditable(true);
            DBComboBox1->setInsertPolicy(QComboBox::NoInsert);
        }
        if (c.trato & Data)
            dateMask(e);
        if (c.trato & Maiusculas)
            upperCase(e);
        if (c.trato & Virgula)
            pointToComma(e);
        e->bind(&DataSource1, QString::fromLatin1(c.campo));
        if (c.trato & Decimais)
            formataDecimais(e);
        // Number and date fields refuse what does not parse when they are left.
        if (c.trato & Conferido)
            onExit(e, [this, e] {
                // updateRecord passes the typed text to the dataset and throws when it cannot be
                // accepted. In that case the field is remembered in m_recusado and takes the focus
                // back; a later success in the same field clears the mark.
                if (pf::dialogs::guarded([e] { e->updateRecord(); }, [this, e] { m_recusado = e; })) {
                    if (m_recusado == e)
                        m_recusado.clear();
                } else {
                    e->setFocus(Qt::OtherFocusReason);
                }
            });
        if (!c.rotulo) {
            // Skipping the rest keeps the field out of linhasCampos, and so out of both the layout
            // and the Enter order, though it stays bound to its column.
            e->hide();
            continue;
        }
        linhasCampos.append({QString::fromUtf8(c.rotulo), e, c.coluna, c.span, c.dica});
        if (c.membro == &TFormProd::DBEdit15)
            linhasCampos.append({QStringLiteral("Grupo/Familia"), DBComboBox1, 1, 3});
    }

    // The group field writes its text (cut to CLASSE's six characters).
    connect(&DataSource1, &pf::DataSource::changed, this, [this] {
        // A record back in browse state has nothing pending, so the mark for unsaved combo text is
        // dropped and the stored CLASSE may be shown again.
        if (!TabProd.isActive() || TabProd.state() == pf::DataSet::State::Browse)
            m_comboSujo = false;
        // While the user's text is still unwritten, a change elsewhere in the record must not
        // replace it with the old stored value.
        if (m_comboSujo)
            return;
        const QString t = (TabProd.isActive() && !TabProd.isEmpty())
                              ? TabProd.fieldByName(QStringLiteral("CLASSE")).asString()
                              : QString();
        if (DBComboBox1->currentText() != t) {
            // setEditText fires editTextChanged. The flag tells that handler the text came from
            // the record, so merely showing a product does not put it in edit mode.
            m_carregandoCombo = true;
            DBComboBox1->setEditText(t);
            m_carregandoCombo = false;
        }
    });
    connect(DBComboBox1, &QComboBox::editTextChanged, this, [this] {
        if (m_carregandoCombo || !ProdutoCarregado())
            return;
        // The mark is set before edit(). If the change of state fires the handler above, it then
        // finds the text pending and leaves it alone instead of restoring the stored value.
        m_comboSujo = true;
        if (TabProd.state() == pf::DataSet::State::Browse)
            TabProd.edit();
    });
    // The text is written at two moments: when the record is about to be saved, and when the combo
    // loses the focus. The first covers a save made while the cursor is still in the combo.
    connect(&DataSource1, &pf::DataSource::updatingRecord, this, [this] { gravaCombo(); });
    pf::forms::onExit(DBComboBox1, [this] { gravaCombo(); });

    // addFieldRows returns the next free grid row. The supplier block goes there, and the row
    // after it takes the spare height, so the fields stay together at the top.
    int linha = addFieldRows(campos, linhasCampos);

    // The supplier list, its button and the hidden supplier grid.
    auto* forn = new QVBoxLayout;
    forn->addWidget(new QLabel(QStringLiteral("Fornecedor"), this));
    auto* fornLinha = new QHBoxLayout;
    ComboBox2 = make<QComboBox>(this, QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(220);
    SpeedButton9 = quickToolButton(this, QStringLiteral("SpeedButton9"), QStringLiteral("..."));
    SpeedButton9->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fornLinha->addWidget(ComboBox2, 1);
    fornLinha->addWidget(SpeedButton9);
    forn->addLayout(fornLinha);
    DBGrid2 = make<pf::DBGrid>(this, QStringLiteral("DBGrid2"));
    // The grid is bound to TabForne now, but that table is opened only by SpeedButton9Click and
    // closed again when the grid is left.
    DBGrid2->bind(&DataSource3, {{QStringLiteral("NOME"), QStringLiteral("NOME"), 240}});
    DBGrid2->setMinimumHeight(140);
    DBGrid2->hide();
    forn->addWidget(DBGrid2);
    campos->addLayout(forn, linha, 0, 1, 4);
    ++linha;
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    campos->setRowStretch(linha, 1);

    // Right side: figures, photograph, buttons.
    auto* lado = new QVBoxLayout;
    meio->addLayout(lado, 2);
    auto* valores = new QGridLayout;
    LabelMedio = label(this, QStringLiteral("LabelMedio"), QString());
    LabelMedio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelMargem = label(this, QStringLiteral("LabelMargem"), QString());
    LabelEstoque = label(this, QStringLiteral("LabelEstoque"), QString());
    for (QLabel* l : {LabelMedio, LabelMargem, LabelEstoque}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(110);
    }
    lado->addLayout(valores);
    addFieldRows(valores, {{QStringLiteral("Custo Medio"), LabelMedio},
                           {QStringLiteral("Margem"), LabelMargem},
                           {QStringLiteral("Estoque ->"), LabelEstoque}});

    auto* foto = new QGroupBox(QStringLiteral("Foto do Produto"), this);
    foto->setObjectName(QStringLiteral("PanelFoto"));
    auto* fotoLay = new QVBoxLayout(foto);
    Image3 = label(foto, QStringLiteral("Image3"), QString());
    Image3->setFixedSize(268, 198);
    Image3->setAlignment(Qt::AlignCenter);
    fotoLay->addWidget(Image3, 0, Qt::AlignCenter);
    BitBtn7 = button(foto, QStringLiteral("BitBtn7"), QStringLiteral("Cad/Alt &Foto"));
    fotoLay->addWidget(BitBtn7);
    lado->addWidget(foto);

    auto* botoes = new QGridLayout;
    SpeedButton6 = quickToolButton(this, QStringLiteral("SpeedButton6"), QStringLiteral("Novo numeração\n&Automatico"));
    SpeedButton1 = quickToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&Novo"));
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QStringLiteral("Copiar/Clonar Reg"));
    BitBtn5->setToolTip(lines({"Esse comando é utilizado para clonar", "os dados de outro registro",
                                "evitando a necessidade de redigita-lo"}));
    // Cloning is offered only for a product just created: Edit1Exit enables the button after the
    // insert, and entering the code field or searching by name disables it.
    BitBtn5->setEnabled(false);
    SpeedButton2 = quickToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Loc p/Nome"));
    SpeedButton3 = quickToolButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("&Excluir"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Retornar"));
    pf::forms::setLeaveButton(this, BitBtn2);
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("&Confirme/Atualizar"));
    BitBtn1->setToolTip(QStringLiteral("Confirme a alteração, cadastro"));
    BitBtn1->setAutoDefault(true);
    for (QToolButton* b : {SpeedButton9, SpeedButton6, SpeedButton1, SpeedButton2, SpeedButton3})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QToolButton* b : {SpeedButton6, SpeedButton1, SpeedButton2, SpeedButton3})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    botoes->addWidget(SpeedButton6, 0, 0);
    botoes->addWidget(SpeedButton1, 0, 1);
    botoes->addWidget(BitBtn5, 1, 0);
    botoes->addWidget(SpeedButton2, 1, 1);
    botoes->addWidget(SpeedButton3, 2, 0);
    botoes->addWidget(BitBtn2, 2, 1);
    botoes->addWidget(BitBtn1, 3, 0, 1, 2);
    lado->addLayout(botoes);
    lado->addStretch(1);

    DBGrid1 = make<pf::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource2, {{kCodigo, kCodigo, 120}, {QStringLiteral("NOME"), QStringLiteral("NOME"), 360}});
    raiz->addWidget(DBGrid1, 2);

    // Enter moves along the fields; from "Obs" to the confirmation.
    QList<QWidget*> ordem;
    // The Enter order comes from the same list as the layout, so a new row in the table above
    // takes part in both.
    for (const FieldRow& r : linhasCampos)
        ordem << r.control;
    setEnterOrder(this, ordem, [this](QWidget* w) -> QWidget* { return w == DBEdit3 ? BitBtn1 : nullptr; });
    // eventFilter compares the sender with the line edit inside the combo, not with the combo
    // itself, so the filter has to be installed there. The line edit exists because the combo was
    // made editable.
    if (DBComboBox1->lineEdit())
        DBComboBox1->lineEdit()->installEventFilter(this);

    pf::forms::onEnter(Edit1, [this] { Edit1Enter(); });
    pf::forms::onExit(Edit1, [this] { Edit1Exit(); });
    pf::forms::onExit(DBGrid2, [this] { DBGrid2Exit(); });
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1Escolhe(); });
    // A click only moves the focus. Leaving the grid runs DBGrid2Exit, and that is what stores the
    // chosen supplier; the same holds for keys picked up in eventFilter.
    connect(DBGrid2, &QAbstractItemView::clicked, this, [this] { pf::forms::moveFocus(DBEdit4); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { pf::forms::moveFocus(DBEdit4); });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
}

// "Custo" and "Venda" show two decimals while they are not being typed into.
void TFormProd::formataDecimais(pf::DBEdit* e)
{
    // The field is the context object of the connection, so Qt drops the connection when the field
    // is destroyed.
    connect(&DataSource1, &pf::DataSource::changed, e, [this, e] {
        if (!ProdutoCarregado() || TabProd.state() != pf::DataSet::State::Browse)
            return;
        const pf::Field f = TabProd.fieldByName(e->dataField());
        if (f.isNull())
            return;
        // The text is reformatted only when it already stands for the stored number, within a tiny
        // tolerance for floating point. A stored 12.5 shown with one decimal gets two; text that
        // does not parse, or means another number, is left as it is.
        const auto typed = pf::parseNumber(e->text());
        if (!typed || std::abs(*typed - f.asFloat()) > 1e-9)
            return;
        const QString t = pf::formatMask(QStringLiteral("0.00"), f.asFloat());
        if (e->text() != t)
            e->setText(t);
    });
}

void TFormProd::gravaCombo()
{
    // Without this test, passing through the combo would write CLASSE again although nothing was
    // typed.
    if (!m_comboSujo)
        return;
    if (TabProd.state() == pf::DataSet::State::Edit || TabProd.state() == pf::DataSet::State::Insert) {
        m_carregandoCombo = true;
        TabProd.fieldByName(QStringLiteral("CLASSE")).setAsString(DBComboBox1->currentText());
        m_carregandoCombo = false;
    }
    // The mark is cleared even when the dataset was not in edit or insert state, so such text is
    // dropped and the next change shows the stored value.
    m_comboSujo = false;
}

void TFormProd::carregaGrupos()
{
    // Clearing and filling the combo changes its text. The flag keeps those changes from being
    // taken for typing, which would put a loaded product in edit mode.
    m_carregandoCombo = true;
    DBComboBox1->clear();
    pf::dialogs::guarded([this] {
        TabTipos.close();
        TabTipos.open();
        QStringList itens;
        // Each choice starts with the group code padded to six digits: code 12 gives "000012", a
        // space and the name. Since CLASSE keeps six characters, choosing an entry stores just the
        // padded code.
        for (TabTipos.first(); !TabTipos.eof(); TabTipos.next())
            itens.append(pf::formatMask(QStringLiteral("000000"), TabTipos.fieldByName(kCodigo).asInteger()) +
                         QLatin1Char(' ') + TabTipos.fieldByName(QStringLiteral("NOME")).asString());
        DBComboBox1->addItems(itens);
    });
    // Qt selects the first entry when items are added to an empty combo. Both calls undo that, so
    // no group appears chosen until a record supplies one.
    DBComboBox1->setCurrentIndex(-1);
    DBComboBox1->setEditText(QString());
    m_carregandoCombo = false;
}

void TFormProd::carregaLista()
{
    pf::dialogs::guarded([this] {
        GridProduto.close();
        GridProduto.open();
        // Reached only if the list opened without an exception. contaProdutos uses the mark once,
        // taking the row count from the list instead of running a query.
        m_listaContada = true;
    });
}

void TFormProd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFormProd::FormShow()
{
    // A dialog being shown gives its focus field a focus-in, and that enters the code field.
    // Where none came (the field could not take the focus), it is entered once the showing is over.
    const int antes = m_entradasNoCodigo;
    Edit1->setFocus();
    // A delay of zero runs the check after the pending events, so a normal focus-in has already
    // raised the counter. Because the form is the timer's context, the call is dropped if the form
    // is destroyed first.
    QTimer::singleShot(0, this, [this, antes] {
        if (m_entradasNoCodigo == antes && !m_fechando)
            Edit1Enter();
    });
}

// Every way of closing (close box, "&Retornar", Esc) ends here.
void TFormProd::done(int r)
{
    // The flag comes first because QDialog::done hides the window, and hiding takes the focus away
    // from the current field. Edit1Exit must already know that the form is closing.
    m_fechando = true;
    QDialog::done(r);
    TabProd.close();
    TabForProd.close();
    TabEstFic.close();
    TabTipos.close();
    TabForne.close();
    GridProduto.close();
}

bool TFormProd::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == DBComboBox1->lineEdit() && enter) {
            pf::forms::moveFocus(DBEdit2);
            return true;
        }
        // A typed key (Enter included) picks the row; the arrows only move the cursor.
        const bool tecla = !k->text().isEmpty() && k->text().at(0).isPrint();
        // Enter is tested by its key because its text is a control character, which isPrint
        // rejects. Arrow keys carry no text and so fall through to the grid.
        if ((o == DBGrid1 || o == DBGrid2) && (enter || tecla)) {
            if (o == DBGrid1)
                DBGrid1Escolhe();
            else
                pf::forms::moveFocus(DBEdit4);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TFormProd::ProdutoCarregado() const
{
    // An open query that found no row does not count as a loaded product. Code that reads or edits
    // fields of TabProd relies on this test first.
    return TabProd.isActive() && !TabProd.isEmpty();
}

bool TFormProd::CarregaProduto(const QString& codigo)
{
    TabProd.close();
    // A code longer than the column cannot match any product, and Firebird can refuse a parameter
    // that does not fit. The query with a false condition still opens the dataset, with its fields
    // but no rows.
    if (codigo.size() > LarguraCodigo(LOGON->Logon)) {
        TabProd.setSql(QStringLiteral("Select * from produtos where 1 = 0"));
    } else {
        TabProd.setSql(QStringLiteral("Select * from produtos where codigo = :CODIGO"));
        TabProd.bind(QStringLiteral("CODIGO"), codigo);
    }
    // False covers both a query that failed to open and one that found nothing.
    return pf::dialogs::guarded([this] { TabProd.open(); }) && !TabProd.isEmpty();
}

void TFormProd::MostraProduto(bool criado)
{
    // The code field is set first because the photo is looked up by its text. Any text the user
    // had there is replaced by the loaded code, or cleared when no product is loaded.
    Edit1->setText(ProdutoCarregado() ? pf::trim(TabProd.fieldByName(kCodigo).asString()) : QString());
    calculaMedioMargem();
    MostraFoto(Image3, Edit1->text());
    preencheFornecedores();
    CalculaEstoque();
    if (!criado)
        ProdutoNovo = QStringLiteral("N");
}

void TFormProd::calculaMedioMargem()
{
    if (!ProdutoCarregado()) {
        LabelMedio->setText(FormataAlinhado(QStringLiteral("##0.00"), 12, 0));
        LabelMargem->setText(QStringLiteral("0.0%"));
        return;
    }
    LabelMedio->setText(FormataAlinhado(QStringLiteral("##0.00"), 12,
                                        TabProd.fieldByName(QStringLiteral("MEDIO")).asFloat()));
    QString margem = QStringLiteral("0.0%");
    const double custo = TabProd.fieldByName(QStringLiteral("CUSTO")).asFloat();
    const double valor = TabProd.fieldByName(QStringLiteral("VALOR")).asFloat();
    if (custo != 0) {
        // The margin is a percentage over cost: a cost of 80 and a price of 100 give 100 / 80 *
        // 100 - 100 = 25. A cost of zero skips the division, and a result that is not finite is
        // not shown; both leave "0.0%".
        const double m = valor / custo * 100 - 100;
        if (std::isfinite(m))
            margem = pf::formatMask(QStringLiteral("0.0%"), m).trimmed();
    }
    LabelMargem->setText(margem);
}

void TFormProd::CalculaEstoque()
{
    // The normalised code is written back into the field, so DBGrid2Exit later compares and stores
    // supplier links with this form of it.
    Edit1->setText(NormalizaCodigo(Edit1->text(), true));
    double saldo = 0;
    if (ProdutoCarregado()) {
        // A database error is absorbed here and the label shows a balance of zero, so that drawing
        // the rest of the product can go on.
        try {
            saldo = EstoqueProduto(LOGON->Logon, TabProd.fieldByName(kCodigo).asString());
        } catch (const pf::DbError&) {
            saldo = 0;
        }
    }
    LabelEstoque->setText(pf::formatMask(QStringLiteral("0.0##"), saldo));
}

void TFormProd::contaProdutos()
{
    const auto mostra = [this](int total) {
        LabelTotal->setText(QStringLiteral("Prod Cadastrado.:") + pf::formatMask(QStringLiteral("#000"), total));
    };
    // The first count after the list was read is its number of rows: every product, read a
    // moment ago. Later ones ask the database, which sees other desktops' products too.
    if (std::exchange(m_listaContada, false) && GridProduto.isActive()) {
        mostra(GridProduto.recordCount());
        return;
    }
    try {
        QFicha.close();
        QFicha.setSql(QStringLiteral("select count(*) as treg from produtos"));
        QFicha.open();
        mostra(QFicha.fieldByName(QStringLiteral("treg")).asInteger());
        QFicha.close();
    } catch (const std::exception&) {
        // The label keeps its text.
    }
}

void TFormProd::abreForProd()
{
    TabForProd.close();
    TabForProd.setSql(QStringLiteral("Select * from FORNEPROD where prod = :CODIGO"));
    // The constant serves here as the parameter name; the column it is compared with is prod.
    // Errors are not caught in this method: preencheFornecedores ignores them, and DBGrid2Exit
    // calls it inside guarded.
    TabForProd.bind(kCodigo, ProdutoCarregado() ? TabProd.fieldByName(kCodigo).asString() : QString());
    TabForProd.open();
}

void TFormProd::preencheFornecedores()
{
    ComboBox2->clear();
    try {
        abreForProd();
        for (TabForProd.first(); !TabForProd.eof(); TabForProd.next())
            ComboBox2->addItem(TabForProd.fieldByName(QStringLiteral("NOME")).asString());
        // The loop leaves the cursor past the last row, so it is brought back to the first,
        // matching the entry selected in the combo.
        TabForProd.first();
        if (ComboBox2->count() > 0)
            ComboBox2->setCurrentIndex(0);
    } catch (const std::exception&) {
        // Errors while filling the list are ignored.
    }
}

void TFormProd::Edit1Enter()
{
    // FormShow compares this counter before and after showing, to learn whether the focus-in
    // really happened.
    ++m_entradasNoCodigo;
    contaProdutos();
    BitBtn5->setEnabled(false);
    preencheFornecedores();
}

void TFormProd::Edit1Exit()
{
    // Losing the focus because the window is closing or hidden is not a decision by the user, so
    // no product is loaded and no question appears.
    if (m_fechando || !isVisible())
        return;
    const QString texto = pf::trim(Edit1->text());
    if (texto.isEmpty()) {
        // Leaving the field empty closes the window. The flag is set before the close is queued,
        // so another loss of focus in between does not start the search again; the delay lets the
        // current focus change finish first.
        m_fechando = true;
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    const QString codigo = NormalizaCodigo(texto, true);
    Edit1->setText(codigo);
    if (CarregaProduto(codigo)) {
        MostraProduto();
        return;
    }
    if (pf::dialogs::message(QStringLiteral("Produto nao Localizado, Cadastra?"), QStringLiteral("Aviso"),
                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::Yes) == QMessageBox::Yes) {
        const bool inserido = pf::dialogs::guarded([&] {
            // The number is fetched inside guarded as well, so a failure to get one is handled
            // like a failed INSERT and no product is taken as created.
            const int id = LOGON->NovoId(QStringLiteral("PRODUTO"));
            pf::execSql(LOGON->Logon, QStringLiteral("INSERT INTO Produtos (id,Codigo) values (?, ?)"), {id, codigo});
        });
        if (!inserido) {
            // MostraProduto rewrites the code field from whatever is loaded, so the typed code has
            // to be put back after it. The user can then correct it or try again.
            CarregaProduto(QString());
            MostraProduto();
            Edit1->setText(codigo);
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The INSERT did not pass through TabProd, so the new row is read back here before the
        // fields can edit it.
        CarregaProduto(codigo);
        ProdutoNovo = QStringLiteral("S");
        MostraProduto(true);
        BitBtn5->setEnabled(true);
        pf::forms::moveFocus(DBEdit15);
        return;
    }
    // When the user declines, TabProd has no row, so this call resets the figures and the supplier
    // list before the code field is offered again.
    MostraProduto();
    pf::forms::moveFocus(Edit1);
}

void TFormProd::SpeedButton1Click()
{
    // No record is created here. The user types a code, and leaving the field offers to create it
    // if it is not found.
    Edit1->clear();
    LabelMedio->clear();
    pf::forms::moveFocus(Edit1);
}

void TFormProd::SpeedButton2Click()
{
    BitBtn5->setEnabled(false);
    TabProd.close();
    {
        // The inner block destroys the picker before the product is loaded, which also closes its
        // query. By then CodigoSelecionado holds the chosen code.
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    CarregaProduto(CodigoSelecionado);
    MostraProduto();
}

void TFormProd::DBGrid1Escolhe()
{
    if (!GridProduto.isActive() || GridProduto.isEmpty())
        return;
    // The product is not loaded directly. The code is placed in Edit1, which takes the focus and
    // loses it again, so that Edit1Exit does the loading and redrawing. Without the focus step in
    // between, the new code would be on screen beside the old product.
    Edit1->setText(GridProduto.fieldByName(kCodigo).asString());
    Edit1->setFocus(Qt::OtherFocusReason);
    pf::forms::moveFocus(DBEdit1);
}

void TFormProd::SpeedButton9Click()
{
    // Closing and reopening reads the suppliers afresh each time the list is called up. If that
    // fails, the grid stays hidden.
    if (!pf::dialogs::guarded([this] {
            TabForne.close();
            TabForne.open();
        }))
        return;
    // The grid must be visible before it can receive the focus, and it needs the focus because
    // losing it is what stores the choice.
    DBGrid2->show();
    DBGrid2->setFocus(Qt::OtherFocusReason);
}

void TFormProd::DBGrid2Exit()
{
    // The grid is hidden once the choice is handled, so a further call finds it hidden and does
    // not store the supplier a second time.
    if (!DBGrid2->isVisible())
        return;
    if (!ProdutoCarregado() || !TabForne.isActive() || TabForne.isEmpty()) {
        DBGrid2->hide();
        TabForne.close();
        return;
    }
    // Code and name are copied now, since TabForne is closed at the end of this method.
    const int forne = TabForne.fieldByName(kCodigo).asInteger();
    const QString nome = TabForne.fieldByName(QStringLiteral("NOME")).asString();
    try {
        // This starts an edit of the product and leaves it pending: nothing here posts TabProd.
        // The link row in FORNEPROD, below, is posted immediately.
        TabProd.edit();
        TabProd.fieldByName(QStringLiteral("FORNECEDOR")).setAsInteger(forne);
    } catch (const std::exception&) {
        // Setting the default supplier fails silently.
    }
    DBGrid2->hide();
    pf::dialogs::guarded(
        [&] {
            if (!TabForProd.isActive())
                abreForProd();
            // The search uses supplier and product together, so choosing a supplier already linked
            // to this product adds no second row.
            if (!TabForProd.locate(QStringList{QStringLiteral("FORNE"), QStringLiteral("PROD")},
                                   QVariantList{forne, Edit1->text()})) {
                TabForProd.append();
                TabForProd.fieldByName(QStringLiteral("PROD")).setAsString(pf::trim(Edit1->text()));
                TabForProd.fieldByName(QStringLiteral("FORNE")).setAsInteger(forne);
                TabForProd.fieldByName(QStringLiteral("NOME")).setAsString(nome);
                TabForProd.post();
            }
        },
        [this] { TabForProd.cancel(); });
    TabForne.close();
    // Reads the links again so that a new supplier appears in the combo. The first entry is
    // selected afterwards, which need not be the one just chosen.
    preencheFornecedores();
}

bool TFormProd::GravaProduto()
{
    // A failed post comes back as false instead of an exception, so the caller can decide what
    // happens to the typed values.
    return pf::dialogs::guarded([this] { TabProd.post(); });
}

QList<pf::DBEdit*> TFormProd::camposLigados() const
{
    // The order of this list matters: TextosNaTela and RecarregaMantendo pair texts with fields by
    // position, so bound fields must not be added or removed between the two. Hidden ones are
    // included as well.
    return findChildren<pf::DBEdit*>();
}

QVector<QString> TFormProd::TextosNaTela() const
{
    QVector<QString> t;
    for (const pf::DBEdit* e : camposLigados())
        t.append(e->text());
    return t;
}

void TFormProd::RecarregaMantendo(const QVector<QVariant>& digitado, const QVector<QString>& tela)
{
    // Drops the pending edit and reads the row again with the query and code already set, then
    // puts the user's values back over the fresh data. digitado follows the order of the dataset's
    // fields, tela the order of camposLigados.
    TabProd.cancel();
    try {
        TabProd.close();
        TabProd.open();
    } catch (const pf::DbError&) {
        return;
    }
    // The row may have been deleted in the meantime; then there is nothing to put the values back
    // into.
    if (TabProd.isEmpty())
        return;
    bool mudou = false;
    for (int i = 0; i < TabProd.fieldCount() && i < digitado.size(); ++i) {
        const QVariant guardado = TabProd.field(i).value();
        const QVariant& v = digitado[i];
        // Two nulls are equal, and a null never equals a value, so a stored null against a typed 0
        // counts as a change. Values themselves are compared only when both sides have one.
        const bool igual = (guardado.isNull() || !guardado.isValid()) == (v.isNull() || !v.isValid()) &&
                           (guardado.isNull() || !guardado.isValid() || guardado == v);
        if (igual)
            continue;
        // Editing starts at the first difference. If the fresh row already matches everything, the
        // dataset stays in browse state with nothing to save.
        if (!mudou) {
            TabProd.edit();
            mudou = true;
        }
        TabProd.field(i).setValue(v);
    }
    // Text typed into a field and not yet written stays on screen, still to be written.
    const QList<pf::DBEdit*> campos = camposLigados();
    // This comes after the values are restored, because setting them can refresh the controls. It
    // brings back text such as a half-typed number, which never reached the dataset.
    for (int i = 0; i < campos.size() && i < tela.size(); ++i)
        if (campos[i]->text() != tela[i])
            campos[i]->setTypedText(tela[i]);
}

void TFormProd::BitBtn7Click()
{
    const QString escolhido = pf::dialogs::openFileName(
        this, QString(), QString(), QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg)"));
    // An empty path means the user cancelled the dialog, and the current photo stays.
    if (escolhido.isEmpty())
        return;
    QString erro;
    // The returned image only tells success from failure: a null one comes with its reason in
    // erro. What is displayed is loaded again by product code, through the same call MostraProduto
    // uses.
    const QImage foto = GravaFoto(escolhido, Edit1->text(), &erro);
    if (foto.isNull()) {
        pf::dialogs::showError(erro);
        return;
    }
    MostraFoto(Image3, Edit1->text());
}
