/*
 * Empties the groups of tables that the user marks with "S". One fixed list drives both sides: the
 * window builds a row from each entry, and ZeraGrupo deletes from the tables the entry names.
 * Confirming walks the rows in list order, asks about each marked group and runs it in a
 * transaction of its own, so a failure leaves the groups before it emptied. Edits[i] belongs to
 * entry i of the list, and the two orders must stay in step.
 */
#include "core/UnitLimpa.h"
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const std::array<DefinicaoGrupo, 5>& GruposDeLimpeza()
{
    // Built on the first call and then shared by reference. ESTFIC stands in two groups, so
    // running both just deletes from an already empty table. A new group means a new array size
    // here and in Edits, and new loop limits in the window.
    static const std::array<DefinicaoGrupo, 5> grupos{{
        {GrupoLimpeza::Produtos, QStringLiteral("Arquivo de Produtos"),
         QStringLiteral("Tem Certeza que deseja Excluir cadastro de Produtos ?"),
         {QStringLiteral("PRODUTOS"), QStringLiteral("ESTFIC")}},
        {GrupoLimpeza::Ficha, QStringLiteral("Ficha de Movimento do estoque"),
         QStringLiteral("Tem Certeza que deseja Excluir Ficha de MovimentoProdutos ?"),
         {QStringLiteral("ESTFIC")}},
        {GrupoLimpeza::Compras, QStringLiteral("Controle de Compras"),
         QStringLiteral("Tem Certeza que deseja Excluir Controle de Compras ?"),
         {QStringLiteral("COMPRAS"), QStringLiteral("COMPPED")}},
        {GrupoLimpeza::Clientes, QStringLiteral("Cadastro Clientes"),
         QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Clientes ?"),
         {QStringLiteral("CLIENTES")}},
        {GrupoLimpeza::Fornecedores, QStringLiteral("Cadastro fornecedores"),
         QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Fornecedores ?"),
         {QStringLiteral("FORNECEDOR"), QStringLiteral("FORNEPROD")}},
    }};
    return grupos;
}

void ZeraGrupo(pf::Connection& conn, GrupoLimpeza grupo)
{
    for (const DefinicaoGrupo& g : GruposDeLimpeza()) {
        // Matched by the enum value and not by position. A value without an entry opens no
        // transaction and changes nothing.
        if (g.grupo != grupo)
            continue;
        // An exception from any statement leaves this block before commit(), so PRODUTOS cannot
        // end up emptied while ESTFIC keeps its rows.
        pf::Transaction t(conn);
        // SQL takes no bound parameter for a table name, so it is joined in as text. The names
        // come from the fixed list and not from user input.
        for (const QString& tabela : g.tabelas)
            pf::execSql(conn, QStringLiteral("DELETE FROM ") + tabela);
        // This group deletes the ESTFIC rows but keeps the products, so their ESTGERAL is reset in
        // the same transaction. The Produtos group needs no such step, since its product rows are
        // gone.
        if (grupo == GrupoLimpeza::Ficha)
            pf::execSql(conn, QStringLiteral("UPDATE PRODUTOS SET ESTGERAL = 0"));
        t.commit();
    }
}

TFormLimpa::TFormLimpa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLimpa"));
    setWindowTitle(QStringLiteral(".: Inicializa os Arquivos"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Marque  S para os arquivos que deseja zerar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    lay->addWidget(Label1);
    auto* grade = new QGridLayout;
    QList<QWidget*> ordem;
    for (int i = 0; i < 5; ++i) {
        auto* rotulo = new QLabel(GruposDeLimpeza()[i].rotulo, this);
        // Label1 is the heading, so the row labels start one number later than the fields: i = 0
        // gives Label2 and Edit1.
        rotulo->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        QLineEdit* e = new QLineEdit(QStringLiteral("N"), this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMaxLength(1);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
        pf::forms::upperCase(e);
        // Whatever is neither "N" nor "S", an empty field included, falls back to "N" on leaving,
        // so a group is marked by a plain "S" alone.
        pf::forms::onExit(e, [e] {
            const QString t = pf::trim(e->text());
            if (t != QLatin1String("N") && t != QLatin1String("S"))
                e->setText(QStringLiteral("N"));
        });
        grade->addWidget(rotulo, i, 0);
        grade->addWidget(e, i, 1);
        Edits[i] = e;
        ordem << e;
    }
    // The empty third column takes the spare width and keeps the fields next to their labels.
    grade->setColumnStretch(2, 1);
    lay->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Retornar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // Without this, Enter in a field could press a button instead of moving to the next field.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    lay->addLayout(botoes);
    // Enter moves from Edits[0] to Edits[1] and so on. The loop stops at 4 to keep i + 1 inside
    // the array; the last field matches nothing there and leads to BitBtn1.
    pf::forms::setEnterOrder(this, ordem, [this](QWidget* w) -> QWidget* {
        for (int i = 0; i < 4; ++i)
            if (w == Edits[i])
                return Edits[i + 1];
        return BitBtn1;
    });
    resize(380, 260);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormLimpa::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormLimpa::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    pf::Connection& conn = pf::Connection::logon();
    for (int i = 0; i < 5; ++i) {
        const DefinicaoGrupo& g = GruposDeLimpeza()[i];
        if (Edits[i]->text() != QLatin1String("S"))
            continue;
        // A "no" skips this group and the loop goes on. With fields 1 and 3 marked and the first
        // question refused, COMPRAS and COMPPED are still emptied.
        if (!pf::dialogs::askYesNo(g.pergunta, QStringLiteral("Excluir")))
            continue;
        try {
            ZeraGrupo(conn, g.grupo);
        } catch (const pf::DbError& e) {
            // The group is rolled back; the later groups do not run.
            pf::dialogs::showError(e.text());
            return;
        }
    }
    pf::dialogs::showMessage(QStringLiteral("|       Processo Concluindo       |"));
    accept();
}
