#include "core/UnitErro.h"
#include "core/Estado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormErro::TFormErro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormErro"));
    setWindowTitle(QStringLiteral(".: Problema da Conexão :."));
    auto* lay = new QVBoxLayout(this);
    QFont grande = font();
    grande.setPointSize(14);
    grande.setBold(true);
    Label1 = new QLabel(QStringLiteral("Erro ao Conectar com o servidor"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(grande);
    Label2 = new QLabel(QStringLiteral("IP do servidor : ") + ServidorIP, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(grande);
    Label3 = new QLabel(QStringLiteral("Verificar se o computador esta conectado a rede local "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("Se esse computador for o servidor click em Conectar"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("Se for um terminal aborte e verifique as conexão /hub e tente novamente"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
        lay->addWidget(l);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abortar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Conectar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addWidget(BitBtn1);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    lay->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormErro::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormErro::BitBtn2Click);
}

void TFormErro::BitBtn1Click()
{
    m_abortou = true;
    done(QDialog::Rejected);
}

void TFormErro::BitBtn2Click()
{
    done(QDialog::Accepted);
}
