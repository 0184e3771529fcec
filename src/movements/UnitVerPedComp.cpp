/*
 * Shows the COMPRAS rows in a grid and passes the chosen CODIGO to the caller through
 * CodigoSelecionado. The button, a double click and typed keys all call accept, which ends in
 * done, where the value is read from the table's cursor and the table is closed.
 */
#include "movements/UnitVerPedComp.h"
#include "core/Estado.h"
#include "movements/ControlesJanela.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// DataSource1 takes the address of TabCompras, so the table must stay declared before it in the
// class.
TFormVerPedComp::TFormVerPedComp(QWidget* parent)
    : QDialog(parent), TabCompras(QStringLiteral("COMPRAS"), pf::Connection::logon()), DataSource1(&TabCompras)
{
    setObjectName(QStringLiteral("FormVerPedComp"));
    setWindowTitle(QStringLiteral(".: Ver pedidos pentendes (Compras) :."));
    TabCompras.setOrderBy(QStringLiteral("ID"));

    auto* l = new QVBoxLayout(this);
    DBGrid1 = new pf::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    l->addWidget(DBGrid1);
    BitBtn1 = janela::botao(this, "BitBtn1", QStringLiteral("Retornar"));
    l->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(460, 320);

    janela::protegido([this] { TabCompras.open(); });
    DBGrid1->bind(&DataSource1, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 80},
                                 {QStringLiteral("DATA"), QStringLiteral("DATA"), 80},
                                 {QStringLiteral("OBS"), QStringLiteral("OBS"), 260}});
    // The filter sees key presses before the grid does, so a typed character closes the window
    // instead of reaching the grid.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
}

TFormVerPedComp::~TFormVerPedComp() = default;

bool TFormVerPedComp::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Any typed character closes, Enter and Escape included; moving keys move.
        if (!k->text().isEmpty() || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter
            || k->key() == Qt::Key_Escape) {
            accept();
            // Returning true consumes the key, so neither the grid nor the dialog handles it
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFormVerPedComp::done(int r)
{
    // Delivers once: a second call would find the table closed and overwrite the chosen code with
    // an empty string.
    if (!m_entregue) {
        m_entregue = true;
        // The cursor must be read before close. A table that failed to open gives the same empty
        // string as one without rows.
        CodigoSelecionado = (TabCompras.isActive() && !TabCompras.isEmpty())
                                ? TabCompras.fieldByName(QStringLiteral("CODIGO")).asString()
                                : QString();
        TabCompras.close();
    }
    QDialog::done(r);
}
