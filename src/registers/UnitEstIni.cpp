/*
 * Asks for a product's opening quantity and date and writes them through the product window's own
 * datasets. BitBtn3Click only checks the date and accepts; the writing is in FormClose, which done
 * calls for every way of closing. CodigoSelecionado must therefore name the product before the
 * window opens, and DataEstoqueInicial carries the date in and out.
 */
#include "registers/UnitEstIni.h"
#include "core/Estado.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"
#include "registers/UnitProd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormEstIni::TFormEstIni(TFormProd& produto, QWidget* parent) : QDialog(parent), m_prod(produto)
{
    setObjectName(QStringLiteral("FormEstIni"));
    setWindowTitle(QStringLiteral("Estoque Inicial"));

    auto* lay = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Informe o Estoque Inicial"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lay->addWidget(titulo);

    auto* g = new QGridLayout;
    // With "0" as the start value, closing the window untouched stores a stock of zero, and
    // ESTGERAL is no longer null.
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    pf::forms::pointToComma(Edit2);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    pf::forms::dateMask(MaskEdit1);
    // Proposes the shared date, so the one confirmed for a product is offered again for the next.
    MaskEdit1->setText(pf::formatShortDate(DataEstoqueInicial.date()));
    BitBtn3 = new QPushButton(QStringLiteral("&Confirme"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(true);
    auto* l1 = new QLabel(QStringLiteral("Estoque"), this);
    l1->setBuddy(Edit2);
    auto* l2 = new QLabel(QStringLiteral("Data"), this);
    l2->setBuddy(MaskEdit1);
    g->addWidget(l1, 0, 0);
    g->addWidget(Edit2, 0, 1);
    g->addWidget(l2, 1, 0);
    g->addWidget(MaskEdit1, 1, 1);
    lay->addLayout(g);
    lay->addWidget(BitBtn3);
    // The button comes before the date, so the usual path is quantity, then confirm; the date is
    // visited only when it must change.
    setTabOrder(Edit2, BitBtn3);
    setTabOrder(BitBtn3, MaskEdit1);
    pf::forms::setEnterOrder(this, {Edit2, MaskEdit1},
                             [this](QWidget* w) -> QWidget* { return w == Edit2 ? BitBtn3 : nullptr; });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    setFixedSize(sizeHint());
    Edit2->setFocus();
    Edit2->selectAll();
}

void TFormEstIni::BitBtn3Click()
{
    QDate data;
    // A text that is not a date keeps the window open and leaves DataEstoqueInicial as it was.
    if (!pf::dialogs::guarded([&] { data = pf::strToDate(MaskEdit1->text()); }))
        return;
    DataEstoqueInicial = QDateTime(data, QTime(0, 0));
    accept();
}

// Closing without the button also writes the quantity, but with the date already in
// DataEstoqueInicial: text typed in MaskEdit1 is then ignored.
void TFormEstIni::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// The two writes of the initial stock: all or nothing.
void TFormEstIni::FormClose()
{
    if (m_gravado)
        return;
    // Set before any check, so one window makes at most one attempt, even if done runs again or
    // the write fails.
    m_gravado = true;
    const auto quantidade = pf::parseNumber(Edit2->text());
    if (!quantidade) {
        pf::dialogs::showMessage(QStringLiteral("    valor tem quer ser numerico      "));
        return;
    }
    pf::Query& prod = m_prod.TabProd;
    pf::Query& estFic = m_prod.TabEstFic;
    if (!prod.isActive() || prod.isEmpty())
        return;
    // Both snapshots are taken before the transaction, while the row and screen still hold the
    // user's input; the failure branch needs them to restore it. recNo counts from 1 and rowValues
    // from 0.
    const QVector<QVariant> digitado = prod.rowValues(prod.recNo() - 1);
    const QVector<QString> tela = m_prod.TextosNaTela();
    const bool gravado = pf::dialogs::guarded(
        [&] {
            // Local to this function object, so on an exception it is gone, uncommitted, before
            // the cleanup below runs.
            pf::Transaction t(prod.connection());
            prod.locate(QStringLiteral("CODIGO"), CodigoSelecionado);
            prod.edit();
            prod.fieldByName(QStringLiteral("ESTGERAL")).setAsFloat(*quantidade);
            // The stock on hand starts at the product's cost: the next entry's average weighs it so.
            pf::Field medio = prod.fieldByName(QStringLiteral("MEDIO"));
            const pf::Field custo = prod.fieldByName(QStringLiteral("CUSTO"));
            // An average that already exists is kept, and without a cost MEDIO stays null.
            if (medio.isNull() && !custo.isNull())
                medio.setAsFloat(custo.asFloat());
            prod.post();
            estFic.close();
            estFic.open();
            estFic.append();
            estFic.fieldByName(QStringLiteral("CODIGO")).setAsString(pf::trim(CodigoSelecionado));
            estFic.fieldByName(QStringLiteral("DATA")).setAsDate(DataEstoqueInicial.date());
            estFic.fieldByName(QStringLiteral("HISTORICO")).setAsString(QStringLiteral("Estoque Inicial"));
            estFic.fieldByName(QStringLiteral("ENTRADA")).setAsFloat(*quantidade);
            estFic.post();
            t.commit();
        },
        // Nothing was stored: the product shows again what the user had typed.
        [&] {
            estFic.cancel();
            estFic.close();
            m_prod.RecarregaMantendo(digitado, tela);
        });
    // The failure branch closes estFic itself, so it is left closed either way.
    if (gravado)
        estFic.close();
}
