/*
 * Runs the selection window for small labels, from the range of codes to the preview. Opening it
 * loads the products and proposes the first and last code as the range. Confirming filters those
 * loaded products, turns them into label rows in Table1 and previews a layout that reads Table1.
 * The window then closes, and FormClose releases both tables whichever way it was left.
 */
#include "reports/UnitEtiqSimples.h"

#include "platform/forms/Kit.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/MoldeEtiqueta.h"
#include "reports/UnitAjuEti2.h"
#include "reports/UnitEtiqSimpQui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormEtiqsimples* FormEtiqsimples = nullptr;

TFormEtiqsimples::TFormEtiqsimples(QWidget* parent)
    : QDialog(parent), TabProd(pf::Connection::logon(), this), Table1(this)
{
    FormEtiqsimples = this;
    setObjectName(QStringLiteral("FormEtiqsimples"));
    setWindowTitle(QStringLiteral(".: Etiquetas Simples"));
    TabProd.setObjectName(QStringLiteral("TabProd"));
    Table1.setObjectName(QStringLiteral("Table1"));
    etiqueta::criaTable1(Table1);

    auto* lay = new QVBoxLayout(this);
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    lay->addLayout(etiqueta::criaFaixa(this, Edit1, Edit2));

    auto* copias = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    QStringList itens{QStringLiteral("01 de cada")};
    // The items run 01, 05, 10 and so on to 65: index 0 is one copy and index n is 5 * n, so index
    // 3 is 15. BitBtn2Click passes the index and not the text, so this step has to agree with the
    // step of 5 passed there.
    for (int n = 5; n <= 65; n += 5)
        itens << QStringLiteral("%1 de cada").arg(n, 2, 10, QLatin1Char('0'));
    ComboBox1->addItems(itens);
    copias->addWidget(new QLabel(QStringLiteral("Opção de impressão"), this));
    copias->addWidget(ComboBox1);
    copias->addStretch();
    lay->addLayout(copias);

    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("Retornar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_FileDialogDetailedView),
                              QStringLiteral("Ajutar Etiqueta na folha"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, BitBtn1, BitBtn3}) {
        // QDialog makes its push buttons auto-default; with that off, Enter in a code field does
        // not click one of them.
        b->setAutoDefault(false);
        pf::forms::enterPresses(b);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    lay->addLayout(botoes);
    setTabOrder(BitBtn2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn3);
    setTabOrder(BitBtn3, ComboBox1);

    connect(BitBtn2, &QPushButton::clicked, this, &TFormEtiqsimples::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEtiqsimples::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormEtiqsimples::BitBtn3Click);

    FormCreate();
}

TFormEtiqsimples::~TFormEtiqsimples()
{
    FormClose();
    if (FormEtiqsimples == this)
        FormEtiqsimples = nullptr;
}

void TFormEtiqsimples::FormCreate()
{
    pf::dialogs::guarded([&] {
        TabProd.setSql(QStringLiteral("Select CODIGO, NOME from PRODUTOS"));
        TabProd.open();
        // The order must be set before primeiroEUltimo, which takes the two ends of the range from
        // the sorted rows.
        TabProd.setSortFields({QStringLiteral("CODIGO")});
        etiqueta::primeiroEUltimo(TabProd, Edit1, Edit2);
    });
    ComboBox1->setCurrentIndex(0);
}

void TFormEtiqsimples::BitBtn1Click()
{
    close();
}

void TFormEtiqsimples::BitBtn2Click()
{
    pf::dialogs::guarded(
        [&] {
            Table1.recria();
            // The filter works on the rows opened in FormCreate; the query itself is not changed
            // for the range.
            TabProd.clearFilter();
            TabProd.setFilter(etiqueta::filtroFaixa(Edit1->text(), Edit2->text()));
            Table1.carrega(etiqueta::linhasDeEtiquetas(Table1, etiqueta::produtosDe(TabProd), ComboBox1->currentIndex(), 5,
                                                       5, false));
            {
                // The layout holds a reference to Table1, so the block ends its life before the
                // window closes and FormClose closes that table.
                TFormEtiqSimpQui layout(*this);
                layout.Preview(this);
            }
            TabProd.clearFilter();
        },
        [&] {
            // Repeats the clearing for a run that stops before reaching the one above.
            TabProd.clearFilter();
        });
    close();
}

void TFormEtiqsimples::BitBtn3Click()
{
    // The positions are read when TFormEtiqSimpQui is built, so a change saved here before
    // confirming counts for that run.
    TFormAjuEti2 editor(this);
    pf::dialogs::showModal(editor);
}

void TFormEtiqsimples::FormClose()
{
    // Closing can come here several times: closeEvent, the done that QDialog::closeEvent leads to,
    // and the destructor. Only the first call closes the tables.
    if (m_fechado)
        return;
    m_fechado = true;
    Table1.close();
    TabProd.close();
}

void TFormEtiqsimples::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TFormEtiqsimples::done(int r)
{
    FormClose();
    QDialog::done(r);
}
