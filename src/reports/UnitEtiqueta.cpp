/*
 * Runs the selection window for large labels. Opening it queries just the two end codes to propose
 * a range; the products themselves are read only on confirming. BitBtn2Click then reopens TabProd
 * for the range, builds the label rows in Table1 and previews them through TFormEtiqBar. The same
 * TabProd serves both queries, so its filter, SQL and parameters are replaced together in
 * abreFaixa. After one run the window closes, and FormClose releases the tables.
 */
#include "reports/UnitEtiqueta.h"

#include "platform/forms/Kit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "reports/MoldeEtiqueta.h"
#include "reports/UnitAjuEti1.h"
#include "reports/UnitEtiqBar.h"
#include "stock/UnitBiblioteca.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TFormEtiqueta* FormEtiqueta = nullptr;

TFormEtiqueta::TFormEtiqueta(QWidget* parent)
    : QDialog(parent), TabProd(pf::Connection::logon(), this), Table1(this)
{
    FormEtiqueta = this;
    setObjectName(QStringLiteral("FormEtiqueta"));
    setWindowTitle(QStringLiteral("Etiquetas Codigo de Barra"));
    TabProd.setObjectName(QStringLiteral("TabProd"));
    Table1.setObjectName(QStringLiteral("Table1"));
    etiqueta::criaTable1(Table1);

    auto* lay = new QVBoxLayout(this);
    // Sets Edit1 and Edit2, so it has to run before the exit handlers, the Enter order and
    // FormCreate use them.
    lay->addLayout(etiqueta::criaFaixa(this, Edit1, Edit2));

    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("Retornar"), this);
    pf::forms::setLeaveButton(this, BitBtn1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_FileDialogDetailedView),
                              QStringLiteral("Ajutar Etiqueta na folha"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, BitBtn1, BitBtn3}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    lay->addLayout(botoes);

    CheckBox1 = new QCheckBox(QStringLiteral("Não imprimir com o preça de venda "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lay->addWidget(CheckBox1);

    RadioGroup1 = new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("| Etiqueta por linha |"),
                                  {QStringLiteral("1 p/linha"), QStringLiteral("2 p/linha"), QStringLiteral("3 p/linha"),
                                   QStringLiteral("4 p/linha")},
                                  this);
    // Only a QBoxLayout can change direction; with another layout, or none, the cast gives null
    // and the group keeps its arrangement.
    if (auto* box = qobject_cast<QBoxLayout*>(RadioGroup1->layout()))
        box->setDirection(QBoxLayout::LeftToRight);   // the items side by side
    lay->addWidget(RadioGroup1);

    auto* copias = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    QStringList itens{QStringLiteral("01 de cada")};
    // The items run 01, 04, 08 and so on to 60: index 0 is one copy and index n is 4 * n, so index
    // 3 is 12. The 4 that BitBtn2Click passes to linhasDeEtiquetas has to agree with this step.
    for (int n = 4; n <= 60; n += 4)
        itens << QStringLiteral("%1 de cada").arg(n, 2, 10, QLatin1Char('0'));
    ComboBox1->addItems(itens);
    ComboBox1->setCurrentIndex(0);
    copias->addWidget(new QLabel(QStringLiteral("Opção de impressão"), this));
    copias->addWidget(ComboBox1);
    copias->addStretch();
    lay->addLayout(copias);

    auto* modelo = new QGridLayout;
    modelo->addWidget(new QLabel(QStringLiteral("Modelo da Etiqueta"), this), 0, 0);
    modelo->addWidget(new QLabel(QStringLiteral("16,93 x 44,45 mm  pimaco 6089"), this), 0, 1);
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));
    modelo->addWidget(Label10, 1, 0, 1, 2);
    lay->addLayout(modelo);

    // Connected to leaving the field, not to each keystroke, so a code is normalised only once it
    // has been typed in full.
    pf::forms::onExit(Edit1, [this] { Edit1Exit(); });
    pf::forms::onExit(Edit2, [this] { Edit2Exit(); });
    pf::forms::setEnterOrder(this, {Edit1, Edit2, BitBtn2});
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEtiqueta::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEtiqueta::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormEtiqueta::BitBtn3Click);

    FormCreate();
}

TFormEtiqueta::~TFormEtiqueta()
{
    FormClose();
    if (FormEtiqueta == this)
        FormEtiqueta = nullptr;
}

void TFormEtiqueta::FormCreate()
{
    Label10->setPixmap(etiqueta::amostraCode39(amostra(), 40, 2));
    Label10->setToolTip(amostra());
    // The index counts from 0, so 3 selects "4 p/linha".
    RadioGroup1->setItemIndex(3);
    pf::dialogs::guarded([&] {
        // The default range, all products: the first and the last code, not the table.
        TabProd.setSql(sqlPontas());
        TabProd.open();
        TabProd.setSortFields({QStringLiteral("CODIGO")});
        etiqueta::primeiroEUltimo(TabProd, Edit1, Edit2);
    });
}

// The smallest and the largest code (a null code sorts first, as in the window's own order).
QString TFormEtiqueta::sqlPontas()
{
    // Each half sits in its own subselect so that its order and "first 1" apply before the union.
    // With "union all" a single product comes back twice, as both first and last; an empty table
    // gives no row.
    return QStringLiteral("select * from (select first 1 CODIGO, NOME, VALOR from PRODUTOS order by CODIGO nulls first) "
                          "union all select * from (select first 1 CODIGO, NOME, VALOR from PRODUTOS "
                          "order by CODIGO desc nulls last)");
}

// The products whose codes lie in the range as the database compares them; the window's own
// filter then takes the texts as typed. An empty first code also takes a null code.
QString TFormEtiqueta::sqlFaixa(bool semInicio)
{
    // With a first code the condition has two parameters, the first code and then the last;
    // without one it has only the last. The cast gives each parameter a type of its own, 254
    // characters wide, instead of leaving it to follow the column.
    return QStringLiteral("select CODIGO, NOME, VALOR from PRODUTOS where %1CODIGO <= cast(? as varchar(254))")
        .arg(semInicio ? QStringLiteral("CODIGO is null or ") : QStringLiteral("CODIGO >= cast(? as varchar(254)) and "));
}

void TFormEtiqueta::abreFaixa(const QString& de, const QString& ate)
{
    // The window's filter and order are set on the closed table: the rows are filtered and
    // sorted once, as they are read.
    TabProd.close();
    TabProd.setFilter(etiqueta::filtroFaixa(de, ate));
    TabProd.setSortFields({QStringLiteral("CODIGO")});
    TabProd.setSql(sqlFaixa(de.isEmpty()));
    // Parameters are bound by position, so those of an earlier run must go first. The test on de
    // has to match the one given to sqlFaixa: for "10" to "20" two values are bound, for an empty
    // first code just "20".
    TabProd.clearParams();
    if (!de.isEmpty())
        TabProd.addBind(de);
    TabProd.addBind(ate);
    TabProd.open();
}

void TFormEtiqueta::Edit1Exit()
{
    // The normalised code is written back to the field because BitBtn2Click takes the range
    // straight from the field texts.
    Edit1->setText(NormalizaCodigo(Edit1->text(), false));
}

void TFormEtiqueta::Edit2Exit()
{
    Edit2->setText(NormalizaCodigo(Edit2->text(), false));
}

void TFormEtiqueta::BitBtn1Click()
{
    close();
}

void TFormEtiqueta::BitBtn2Click()
{
    // Keeps a second click from starting another run while this one is working. It is not enabled
    // again, since the window closes at the end.
    BitBtn2->setEnabled(false);
    pf::dialogs::guarded(
        [&] {
            Table1.recria();
            abreFaixa(Edit1->text(), Edit2->text());
            // The row builder takes the number of labels, while TFormEtiqBar below takes the item
            // index and adds the 1 itself. With "3 p/linha" the index is 2, and both arrive at 3
            // labels a row.
            const int porLinha = RadioGroup1->itemIndex() + 1;
            Table1.setIndice({QStringLiteral("COD1")});
            Table1.carrega(etiqueta::linhasDeEtiquetas(Table1, etiqueta::produtosDe(TabProd), ComboBox1->currentIndex(),
                                                       porLinha, 4, CheckBox1->isChecked()));
            {
                // The layout reads Table1 through this window, so the rows must be loaded before
                // it is built, and it is destroyed before the tables are closed.
                TFormEtiqBar layout(*this, RadioGroup1->itemIndex());
                layout.Preview(this);
            }
        });
    // The window closes: its range goes with its rows, not filtered again first.
    TabProd.close();
    TabProd.clearFilter();
    close();
}

void TFormEtiqueta::BitBtn3Click()
{
    // TFormEtiqBar reads its layout when it is built, so an adjustment saved here before
    // confirming is used by that run.
    TFormAjuEti1 editor(this);
    pf::dialogs::showModal(editor);
}

void TFormEtiqueta::FormClose()
{
    // closeEvent, done and the destructor all lead here, and one closing can pass through all
    // three; the flag lets only the first close the tables.
    if (m_fechado)
        return;
    m_fechado = true;
    TabProd.close();
    Table1.close();
}

void TFormEtiqueta::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TFormEtiqueta::done(int r)
{
    // Covers a dialog ended by accept or reject, which reach done without a close event.
    FormClose();
    QDialog::done(r);
}
