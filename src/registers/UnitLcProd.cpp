/*
 * Shows a small list of products and narrows it as the user types part of a name or reference. The
 * first showing closes the shared Tabela->TabProd and lists ten products; after that a changed
 * text runs a LIKE query limited to 25 rows. Enter goes from the filter to the list, and Enter or
 * a double click there accepts. Both done() and the destructor call entregaCodigo, which does its
 * work once: it reads the code under the cursor, closes the local query and reopens the shared
 * dataset on that code.
 */
#include "registers/UnitLcProd.h"
#include "core/Estado.h"
#include "core/UnitTabela.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFormLcPro::TFormLcPro(QWidget* parent)
    : QDialog(parent), TabProd(pf::Connection::logon()), DataSource1(&TabProd)
{
    setObjectName(QStringLiteral("FormLcPro"));
    setWindowTitle(QStringLiteral("Localiza Produto pelo Nome"));
    resize(620, 420);

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("Filtro"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lbl->setBuddy(Edit1);
    pf::forms::upperCase(Edit1);
    auto* filtro = new QVBoxLayout;
    filtro->addWidget(lbl);
    filtro->addWidget(Edit1);
    top->addLayout(filtro, 1);

    RadioGroup1 = new QGroupBox(QStringLiteral("| Filtros de Busca |"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rl = new QHBoxLayout(RadioGroup1);
    RadioGroup1Nome = new QRadioButton(QStringLiteral("Nome Produto"), RadioGroup1);
    RadioGroup1Nome->setObjectName(QStringLiteral("RadioGroup1Nome"));
    RadioGroup1Referencia = new QRadioButton(QStringLiteral("Referência"), RadioGroup1);
    RadioGroup1Referencia->setObjectName(QStringLiteral("RadioGroup1Referencia"));
    RadioGroup1Nome->setChecked(true);
    rl->addWidget(RadioGroup1Nome);
    rl->addWidget(RadioGroup1Referencia);
    top->addWidget(RadioGroup1);
    lay->addLayout(top);

    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 110},
                                 {QStringLiteral("NOME"), QStringLiteral("Produto"), 300},
                                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referencia"), 130}});
    lay->addWidget(DBGrid1, 1);

    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    Edit1->setFocus();
}

TFormLcPro::~TFormLcPro()
{
    entregaCodigo();
}

void TFormLcPro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears, so the flag keeps a later one from
    // replacing the user's search with the opening list. entregaCodigo also reads it, to know that
    // the list was ever opened.
    if (!m_aberto) {
        m_aberto = true;
        FormShow();
    }
}

void TFormLcPro::FormShow()
{
    // Tabela may be null, here and in entregaCodigo. The shared dataset stays closed during the
    // search and is reopened at the hand-over.
    if (Tabela)
        Tabela->TabProd.close();
    TabProd.close();
    TabProd.setSql(QStringLiteral("Select  first 10 * from Produtos\norder by nome collate WIN_PTBR, nome, codigo"));
    pf::dialogs::guarded([this] { TabProd.open(); });
}

void TFormLcPro::Edit1Change()
{
    const QString padrao = QStringLiteral("%") + Edit1->text().toUpper() + QStringLiteral("%");
    // The leading letter makes the chosen filter part of the comparison: "cabo" gives "N%CABO%" by
    // name and "R%CABO%" by reference, so the same text under the other filter still counts as a
    // new query.
    const QString consulta = (RadioGroup1Referencia->isChecked() ? QStringLiteral("R") : QStringLiteral("N")) + padrao;
    // Turning typed letters into capitals changes the text again, not the query.
    if (consulta == m_ultimaConsulta && TabProd.isActive())
        return;
    m_ultimaConsulta = consulta;
    TabProd.close();
    // The pattern is bound; "%" and "_" typed by the user stay wildcards.
    if (RadioGroup1Referencia->isChecked())
        TabProd.setSql(QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE REFERENCIA LIKE :PADRAO"));
    else
        TabProd.setSql(QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE :PADRAO"));
    TabProd.bind(QStringLiteral("PADRAO"), padrao);
    pf::dialogs::guarded([this] { TabProd.open(); });
}

bool TFormLcPro::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == Edit1)
                pf::forms::moveFocus(DBGrid1);
            else if (o == DBGrid1)
                accept();
            // Enter is consumed whichever watched control had it, so QDialog's own handling of the
            // key does not run as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFormLcPro::done(int r)
{
    // The code is read before QDialog::done ends the modal run, so CodigoSelecionado is already
    // set when the caller continues.
    entregaCodigo();
    QDialog::done(r);
}

// The hand-over: the code under the cursor, then the shared dataset on that code.
void TFormLcPro::entregaCodigo()
{
    // A picker that was never shown leaves CodigoSelecionado and the shared dataset untouched.
    // After done() the destructor's call stops here too.
    if (m_entregue || !m_aberto)
        return;
    m_entregue = true;
    // This must come before the close below, because the code is read from the current row of the
    // open query.
    CodigoSelecionado = (TabProd.isActive() && !TabProd.isEmpty())
                            ? TabProd.fieldByName(QStringLiteral("CODIGO")).asString()
                            : QString();
    TabProd.close();
    if (!Tabela)
        return;
    pf::dialogs::guarded([] {
        Tabela->TabProd.open();
        if (!Tabela->TabProd.locate(QStringLiteral("CODIGO"), CodigoSelecionado))
            Tabela->TabProd.first();
    });
}
