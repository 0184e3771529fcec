/*
 * Builds the dialog shown when the server in ServidorIP cannot be reached. One button gives up and
 * the other goes on, and both close the window through done(). The abort button also sets
 * m_abortou, which the caller reads through Abortou() once the modal run is over.
 */
#include "core/UnitErro.h"
#include "platform/forms/Kit.h"
#include "core/Estado.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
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
    // A long address is shown elided (whole in the tip): the window fits the screen.
    const QString endereco = QStringLiteral("IP do servidor : ") + ServidorIP;
    // With neither a screen of its own nor a primary one, the width falls back to 1024 below.
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // Nine tenths of the usable width: 1920 pixels give 1728. The same limit caps the whole window
    // further down.
    const int larguraMaxima = tela ? tela->availableGeometry().width() * 9 / 10 : 1024;
    // Measured with the large font because the label is drawn in it. The 40 pixels leave room
    // beside the text, so 1728 allows 1688. Cutting in the middle keeps the caption's start and
    // the address's end readable.
    Label2 = new QLabel(QFontMetrics(grande).elidedText(endereco, Qt::ElideMiddle, larguraMaxima - 40), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(grande);
    Label2->setToolTip(endereco);
    Label3 = new QLabel(QStringLiteral("Verificar se o computador esta conectado a rede local "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("Se esse computador for o servidor click em Conectar"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("Se for um terminal aborte e verifique as conexão /hub e tente novamente"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
        lay->addWidget(l);
    setMaximumWidth(larguraMaxima);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogCancelButton), QStringLiteral("Abortar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(pf::forms::standardIcon(this, QStyle::SP_DialogOkButton), QStringLiteral("Conectar"), this);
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
    // The dialog result alone cannot tell an abort: Esc also ends with Rejected. The flag marks
    // this button.
    m_abortou = true;
    done(QDialog::Rejected);
}

void TFormErro::BitBtn2Click()
{
    done(QDialog::Accepted);
}
