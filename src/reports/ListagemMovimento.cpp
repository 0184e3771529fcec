/*
 * Lists movements of a period, for one invoice or for all. BitBtn2Click reads the dates, takes the
 * SQL from sqlListagem, binds the values, opens QFic and calls mostra; the window closes only when
 * that succeeded. TMovimentosListados::fetch reduces the rows of a query to one for each run of
 * equal ID. FormClose releases both datasets, once.
 */
#include "reports/ListagemMovimento.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"
#include "reports/MoldeRelatorio.h"
#include "reports/MoldeResumo.h"

#include "reports/RelatorioComum.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormListaMov::TFormListaMov(const Textos& textos, QWidget* parent)
    : QDialog(parent),
      TabEmpresa(QStringLiteral("EMPRESA"), pf::Connection::logon(), this),
      QFic(pf::Connection::logon(), this)
{
    setObjectName(textos.objeto);
    setWindowTitle(textos.titulo);
    TabEmpresa.setObjectName(QStringLiteral("TabEmpresa"));
    QFic.setObjectName(QStringLiteral("QFic"));

    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(textos.rotulo, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(Label1);
    auto* grade = new QGridLayout;
    MaskEdit1 = molde::criaCampoData(this, QStringLiteral("MaskEdit1"));
    MaskEdit2 = molde::criaCampoData(this, QStringLiteral("MaskEdit2"));
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    grade->addWidget(new QLabel(textos.rotuloPeriodo, this), 0, 0);
    grade->addWidget(MaskEdit1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
    grade->addWidget(MaskEdit2, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("N.Fiscal N."), this), 1, 0);
    grade->addWidget(Edit1, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Informar 0 (zero) para todas"), this), 1, 2, 1, 2);
    lay->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = molde::criaBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    BitBtn3 = molde::criaBotao(this, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    lay->addLayout(botoes);

    molde::ordemDatas(this, {MaskEdit1, MaskEdit2}, BitBtn2);
    for (QLineEdit* campo : {MaskEdit1, MaskEdit2})
        pf::forms::onEnter(campo, [this] { BitBtn2->setEnabled(true); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormListaMov::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormListaMov::BitBtn3Click);

    // Only the firm's table is opened now; QFic waits for the click, since its SQL depends on the
    // invoice field. A failure is shown and the window is still built.
    try {
        TabEmpresa.open();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

TFormListaMov::~TFormListaMov()
{
    FormClose();
}

// Keeps the first row of each run with the same ID, moving the kept rows forward in place. Only
// neighbours are compared, so the query must deliver equal IDs together: 5, 5, 7, 7, 5 would leave
// 5, 7, 5.
QVector<QVector<QVariant>> TMovimentosListados::fetch()
{
    QVector<QVector<QVariant>> linhas = pf::Query::fetch();
    const int id = indexOf(QStringLiteral("ID"));
    // The empty case must leave here: fica starts at 1, so the resize below would otherwise add a
    // row that was never read.
    if (id < 0 || linhas.isEmpty())
        return linhas;
    // A movement's rows lie together: the first of them stays.
    qsizetype fica = 1;
    // fica counts the rows kept, so fica - 1 is the last of them. With IDs 5, 5, 7, row 1 is
    // skipped, row 2 moves to index 1 and fica ends at 2.
    for (qsizetype r = 1; r < linhas.size(); ++r) {
        if (linhas[r].value(id) == linhas[fica - 1].value(id))
            continue;
        // Until the first repeat both indexes are equal, and a row must not be moved onto itself.
        if (fica != r)
            linhas[fica] = std::move(linhas[r]);
        ++fica;
    }
    linhas.resize(fica);
    return linhas;
}

void TFormListaMov::BitBtn2Click()
{
    QDate de, ate;
    // Both dates are read before anything is opened. One that cannot be converted ends the click
    // with the window open and the cursor in the first date, whichever of the two was wrong.
    try {
        de = molde::leData(MaskEdit1);
        ate = molde::leData(MaskEdit2);
    } catch (const pf::EConvertError& e) {
        pf::dialogs::showMessage(QStringLiteral("Erro em uma das datas") + e.text());
        MaskEdit1->setFocus();
        return;
    }
    bool mostrou = false;
    {
        resumo::BotaoOcupado ocupado(BitBtn2);
        mostrou = molde::protegido([&] {
            // The invoice number: "0" (blanks around it allowed) lists all; else a whole number.
            const QString nota = pf::trim(Edit1->text());
            const bool umaNota = nota != QLatin1String("0");
            // Converted before QFic is closed, so an exception here leaves the previous query as
            // it was.
            const qint32 numero = umaNota ? pf::strToInt(nota) : 0;
            QFic.close();
            QFic.setSql(sqlListagem(umaNota));
            // Drops the values of an earlier click before new ones are added. Their order is
            // fixed: the invoice number, when there is one, then the first and last date. The SQL
            // for umaNota must therefore expect three values in that order, and the other only the
            // dates.
            QFic.clearParams();
            if (umaNota)
                QFic.addBind(numero);
            QFic.addBind(de);
            QFic.addBind(ate);
            QFic.open();
            QFic.first();
            // Set before mostra runs, so the period text already matches the rows just read.
            m_periodo = periodo(molde::textoData(MaskEdit1), molde::textoData(MaskEdit2));
            mostra();
        });
    }
    // After a failure the window stays open with what was typed, ready for another try.
    if (mostrou)
        close();
}

void TFormListaMov::BitBtn3Click()
{
    close();
}

// Reached from closeEvent and again from the destructor; the flag makes the second call do
// nothing.
void TFormListaMov::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    TabEmpresa.close();
    QFic.close();
}

void TFormListaMov::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}
