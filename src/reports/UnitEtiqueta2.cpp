/*
 * Prints product labels for a range of codes straight to a label printer, with no preview. It
 * works on the product table shared through Tabela, not on one of its own: FormCreate opens and
 * sorts it, the pickers move its current row, and BitBtn2Click filters it for the print. The
 * filter therefore has to be removed on every way out, by BitBtn2Click when nothing was printed
 * and by FormClose otherwise. Unlike a finished print, a run without output leaves the window
 * open.
 */
#include "reports/UnitEtiqueta2.h"

#include "platform/forms/Kit.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "platform/dialogs/Dialogs.h"
#include "registers/UnitLcProd.h"
#include "reports/MoldeEtiqueta.h"
#include "reports/MoldeRelatorio.h"
#include "reports/UnitArgQui.h"
#include "stock/UnitBiblioteca.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormEtiqueta2* FormEtiqueta2 = nullptr;

QString TFormEtiqueta2::mensagemFaixaVazia()
{
    return QStringLiteral("Nenhum produto na faixa de códigos informada. Nada foi impresso.");
}

TFormEtiqueta2::TFormEtiqueta2(QWidget* parent) : QDialog(parent)
{
    FormEtiqueta2 = this;
    setObjectName(QStringLiteral("FormEtiqueta2"));
    setWindowTitle(QStringLiteral("Etiquetas Codigo de Barra / Impressora ARGOX"));

    auto* lay = new QVBoxLayout(this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
        b->setIcon(pf::forms::standardIcon(this, QStyle::SP_FileDialogContentsView));
        // Without focus of its own, a picker button leaves the focus in the code field when
        // clicked and is skipped by Tab.
        b->setFocusPolicy(Qt::NoFocus);
    }
    lay->addLayout(etiqueta::criaFaixa(this, Edit1, Edit2, SpeedButton1, SpeedButton2));

    auto* meio = new QHBoxLayout;
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    meio->addWidget(Image2);
    meio->addWidget(new QLabel(QStringLiteral("Comunicação Paralela [LPT1]"), this));
    meio->addStretch();
    lay->addLayout(meio);

    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCloseButton), QStringLiteral("Retornar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {BitBtn2, BitBtn1}) {
        b->setAutoDefault(false);
        pf::forms::enterPresses(b);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormEtiqueta2::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormEtiqueta2::SpeedButton2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEtiqueta2::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEtiqueta2::BitBtn1Click);

    FormCreate();
}

TFormEtiqueta2::~TFormEtiqueta2()
{
    FormClose();
    if (FormEtiqueta2 == this)
        FormEtiqueta2 = nullptr;
}

void TFormEtiqueta2::FormCreate()
{
    pf::dialogs::guarded([&] {
        pf::Table& prod = Tabela->TabProd;
        prod.open();
        // The range is proposed from the ends of the sorted table, so the order has to be set
        // before primeiroEUltimo reads them.
        prod.setSortFields({QStringLiteral("Codigo")});
        etiqueta::primeiroEUltimo(prod, Edit1, Edit2);
    });
    // The sample symbol: 95 modules from x = 10, two pixels a module.
    QPixmap amostra(2 * (95 + 20), 2 * 85);
    amostra.fill(Qt::white);
    QPainter p(&amostra);
    p.scale(2, 2);
    DesenhaEAN13(amostraEAN13(), p);
    // Painting must be finished before the pixmap is handed to the label.
    p.end();
    Image2->setPixmap(amostra);
}

// The picker leaves the shared product table on the chosen code; when it is not found there
// the table stays where it was and the field takes that row's code.
void TFormEtiqueta2::escolhe(QLineEdit* campo)
{
    {
        // The block destroys the picker before the table is moved; the choice comes back through
        // CodigoSelecionado, not through the picker object.
        TFormLcPro picker(this);
        pf::dialogs::showModal(picker);
    }
    pf::dialogs::guarded([&] {
        pf::Table& prod = Tabela->TabProd;
        // The table is shared, so it may have been closed elsewhere since FormCreate opened it.
        if (!prod.isActive())
            prod.open();
        prod.setSortFields({QStringLiteral("Codigo")});
        prod.locate(QStringLiteral("Codigo"), CodigoSelecionado);
        // At the end of the table, as when it holds no rows, there is no code to take and the
        // field is emptied.
        campo->setText(prod.eof() ? QString() : prod.fieldByName(QStringLiteral("CODIGO")).asString());
    });
}

void TFormEtiqueta2::SpeedButton1Click()
{
    escolhe(Edit1);
}

void TFormEtiqueta2::SpeedButton2Click()
{
    escolhe(Edit2);
}

void TFormEtiqueta2::BitBtn1Click()
{
    close();
}

void TFormEtiqueta2::BitBtn2Click()
{
    BitBtn2->setEnabled(false);
    // Stays false when the range is empty, when the guarded block stops early and when emite
    // reports no output; these three cases all keep the window open.
    bool impresso = false;
    pf::dialogs::guarded([&] {
        pf::Table& prod = Tabela->TabProd;
        if (!prod.isActive())
            prod.open();
        prod.setSortFields({QStringLiteral("Codigo")});
        // A filter left on the shared table is dropped before the range is set, so the emptiness
        // test below speaks for this range alone.
        prod.clearFilter();
        prod.setFilter(etiqueta::filtroFaixa(Edit1->text(), Edit2->text()));
        if (prod.isEmpty()) {
            pf::dialogs::message(mensagemFaixaVazia(), windowTitle(), QMessageBox::Information);
        } else {
            // TFormArgQui is given no range: the order and filter set above stay on the shared
            // table while it prints.
            TFormArgQui layout;
            impresso = molde::emite(layout.QuickRep1, molde::SaidaImpressora, this);
        }
    });
    if (impresso) {
        // The filter is still on here; closing leads to FormClose, which removes it.
        close();
        return;
    }
    // Nothing was printed: the range can be changed and tried again.
    Tabela->TabProd.clearFilter();
    BitBtn2->setEnabled(true);
}

void TFormEtiqueta2::FormClose()
{
    // Tabela may already be gone when the window is destroyed, and then there is nothing to close.
    // The flag stops the repeated calls from closeEvent, done and the destructor from closing
    // tables that others may have reopened.
    if (m_fechado || !Tabela)
        return;
    m_fechado = true;
    Tabela->TabEmpresa.close();
    // Closed before the filter is cleared, so the full table is not filtered again just to be
    // closed.
    Tabela->TabProd.close();
    Tabela->TabProd.clearFilter();
}

void TFormEtiqueta2::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TFormEtiqueta2::done(int r)
{
    FormClose();
    QDialog::done(r);
}
