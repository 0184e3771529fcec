/*
 * Edits the one stock setting kept in EMPRESA. The constructor builds the checkbox and then loads
 * its state from SCL1; confirming writes 1 or 0 back and closes the window. Both steps share the
 * query Empresa, closing it before giving it new SQL.
 */
#include "core/UnitCFG.h"
#include "platform/dialogs/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormCFG::TFormCFG(QWidget* parent) : QDialog(parent), Empresa(pf::Connection::logon(), this)
{
    setObjectName(QStringLiteral("FormCFG"));
    setWindowTitle(QStringLiteral("Configuração do Sistema"));
    auto* lay = new QVBoxLayout(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Nao Permite saida no estoque Negativo"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lay->addWidget(CheckBox1);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    lay->addLayout(botoes);
    resize(340, 110);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormCFG::BitBtn1Click);
    // Last in the constructor because it sets CheckBox1, which must already exist.
    FormCreate();
}

void TFormCFG::FormCreate()
{
    try {
        Empresa.close();
        Empresa.setSql(QStringLiteral("select * from empresa"));
        Empresa.open();
        const QVariant scl1 = Empresa.value(QStringLiteral("SCL1"));
        // Only a stored 1 ticks the box; null, 0 or another number leaves it clear.
        CheckBox1->setChecked(!scl1.isNull() && scl1.toInt() == 1);
        Empresa.close();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
    }
}

void TFormCFG::BitBtn1Click()
{
    try {
        Empresa.close();
        // No condition: EMPRESA has one row.
        Empresa.setSql(QStringLiteral("update empresa  set SCL1 = ?"));
        Empresa.addBind(CheckBox1->isChecked() ? 1 : 0);
        Empresa.execSql();
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        // Returning before accept() keeps the window open, so the choice is not lost and can be
        // confirmed again.
        return;
    }
    accept();
}
