/*
 * Builds the main window of the stock-control program and decides which other windows a user may
 * open from it. Menu items and tool buttons come from tables, and a click on either goes through
 * Executa, which asks Autoriza to pass the gate and then has AbreJanela look up the opener by
 * window name. The gates work on globals shared with the dialogs: AcessoUsuario, AcessoAutorizado
 * and SenhaMaster. After construction FormCreate must run; it takes the start-up steps in a fixed
 * order and installs the key handler only once someone has logged in. Both ways out, closeEvent
 * and EncerraPorSinal, write a log-out entry, but only closeEvent can refuse to end.
 */
#include "app/UnitPrincipal.h"
#include "platform/forms/Kit.h"
#include "platform/system/EndSignals.h"
#include "core/Estado.h"
#include "stock/SchemaPass.h"
#include "core/UnSenha.h"
#include "core/UnitAcessos.h"
#include "stock/UnitBiblioteca.h"
#include "core/UnitCFG.h"
#include "core/UnitCalender.h"
#include "core/UnitLimpa.h"
#include "core/UnitLogs.h"
#include "core/UnitManSen.h"
#include "core/UnitSetupRede.h"
#include "core/UnitLogON.h"
#include "movements/UnitCompras.h"
#include "movements/UnitMovEst2.h"
#include "platform/data/Connection.h"
#include "movements/UnitAltLan.h"
#include "registers/UnitCCustos.h"
#include "registers/UnitEmpresa.h"
#include "registers/UnitCliente.h"
#include "registers/UnitKit.h"
#include "registers/UnitProd.h"
#include "registers/UnitTipos.h"
#include "registers/Unitforne.h"
#include "registers/Unitforpro.h"
#include "reports/UnitEtiqSimples.h"
#include "reports/UnitEtiqueta.h"
#include "reports/UnitEtiqueta2.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitBalMen.h"
#include "reports/UnitContar.h"
#include "reports/UnitEstMin.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitInve.h"
#include "reports/UnitdatValid.h"
#include "reports/UnitExpExcel.h"
#include "reports/UnitBalCen.h"
#include "reports/UnitBalCli.h"
#include "reports/UnitEntrada.h"
#include "reports/UnitEstFor.h"
#include "reports/UnitListGeral.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "reports/UnitRelSai.h"
#include "reports/UnitVenda.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"
#include "platform/system/Settings.h"
#include "platform/system/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The first TForm1 constructed puts itself here and its destructor clears the pointer again. A
// further instance leaves it alone, so it is null before the first window and after that window
// has gone.
TForm1* Form1 = nullptr;

namespace {

// The windows that the menu and the tool buttons open, by class name. One line per window:
//     {QStringLiteral("TFormProd"), &AbreModal<TFormProd>},
// A window missing here opens nothing (its gate still runs).
std::map<QString, Abridor> AbridoresDasJanelas()
{
    // The keys must equal the janela strings of the menu and button tables letter for letter,
    // including odd capitals such as "TFormEtiqsimples" and "TFormforpro". A mismatch still
    // compiles and shows up only as a click that does nothing.
    return {
        {QStringLiteral("TFormProd"), &AbreModal<TFormProd>},
        {QStringLiteral("TFormMovEst2"), &AbreModal<TFormMovEst2>},
        {QStringLiteral("TFormImpRap"), &AbreModal<TFormImpRap>},
        {QStringLiteral("TFormFicMov2"), &AbreModal<TFormFicMov2>},
        {QStringLiteral("TFormContar"), &AbreModal<TFormContar>},
        {QStringLiteral("TFormEstMin"), &AbreModal<TFormEstMin>},
        {QStringLiteral("TFormInve"), &AbreModal<TFormInve>},
        {QStringLiteral("TFormBalMen"), &AbreModal<TFormBalMen>},
        {QStringLiteral("TFormDatValid"), &AbreModal<TFormDatValid>},
        {QStringLiteral("TFormEtiqueta"), &AbreModal<TFormEtiqueta>},
        {QStringLiteral("TFormEtiqsimples"), &AbreModal<TFormEtiqsimples>},
        {QStringLiteral("TFormEtiqueta2"), &AbreModal<TFormEtiqueta2>},
        {QStringLiteral("TFormForne"), &AbreModal<TFormForne>},
        {QStringLiteral("TFormCliente"), &AbreModal<TFormCliente>},
        {QStringLiteral("TFormTipos"), &AbreModal<TFormTipos>},
        {QStringLiteral("TFormCCustos"), &AbreModal<TFormCCustos>},
        {QStringLiteral("TFormforpro"), &AbreModal<TFormforpro>},
        {QStringLiteral("TFormEmpresa"), &AbreModal<TFormEmpresa>},
        {QStringLiteral("TFormAltLan"), &AbreModal<TFormAltLan>},
        {QStringLiteral("TFormManSen"), &AbreModal<TFormManSen>},
        {QStringLiteral("TFormCFG"), &AbreModal<TFormCFG>},
        {QStringLiteral("TFormSetupRede"), &AbreModal<TFormSetupRede>},
        {QStringLiteral("TFormLimpa"), &AbreModal<TFormLimpa>},
        {QStringLiteral("TFormLogs"), &AbreModal<TFormLogs>},
        {QStringLiteral("TFormCompras"), &AbreModal<TFormCompras>},
        {QStringLiteral("TFormExpExcel"), &AbreModal<TFormExpExcel>},
        {QStringLiteral("TFormEstFor"), &AbreModal<TFormEstFor>},
        {QStringLiteral("TFormBalCen"), &AbreModal<TFormBalCen>},
        {QStringLiteral("TFormBalCli"), &AbreModal<TFormBalCli>},
        {QStringLiteral("TFormEntrada"), &AbreModal<TFormEntrada>},
        {QStringLiteral("TFormRelSai"), &AbreModal<TFormRelSai>},
        {QStringLiteral("TFormVenda"), &AbreModal<TFormVenda>},
        {QStringLiteral("TFormListGeral"), &AbreModal<TFormListGeral>},
        {QStringLiteral("TFormRelFor"), &AbreModal<TFormRelFor>},
        {QStringLiteral("TFormRelCli"), &AbreModal<TFormRelCli>},
        {QStringLiteral("TFormKit"), &AbreModal<TFormKit>},
    };
}

// These three keys stand in the janela column but have no entry in the opener map, so AbreJanela
// handles them itself after its lookup has failed.
const char* const Sair = "Sair";
const char* const Logo = "Logo";
const char* const Backup = "Backup";

struct ItemDef {
    const char* nome;     // objectName of the menu item
    const char* texto;    // "-": a separator
    Porta porta;
    // The access right to test, read only for Porta::Bit; for Porta::Zera, Autoriza tests right 1
    // whatever stands here. The menu and the buttons together use 1, 2, 4, 8, 16, 32 and 64, which
    // add up to 127, the mask in dbtool::FirstUserRights.
    int bit;
    const char* janela;   // the opener's key
};

struct MenuDef {
    const char* nome;
    const char* texto;
    QList<ItemDef> itens;
};

// MontaMenu recognises a separator by the text "-" alone and reads none of the other fields.
const ItemDef Separador{"", "-", Porta::Nenhuma, 0, ""};

// The order here is the order on screen, and an & marks the letter that works as the shortcut. The
// backup and restore items share one key, so both lead to the same message. The gate belongs to
// the item and not to the window, so a window that also has a tool button needs the same gate in
// MontaBotoes.
QList<MenuDef> Menus()
{
    return {
        {"Menu1", "&1-Arquivos", {
            {"ItemTFormMovEst2", "&A-Movimenta Estoque", Porta::Bit, 2, "TFormMovEst2"},
            {"ItemTFormAltLan", "&C-Altera Lançamento", Porta::Bit, 2, "TFormAltLan"},
            {"ItemTFormLogs", "&D-Arquivo de Log do Sistema", Porta::Nenhuma, 0, "TFormLogs"},
            Separador,
            {"ItemSair1", "&E-Sair do Programa", Porta::Nenhuma, 0, Sair},
        }},
        {"Menu2", "&2-Relatorios", {
            {"ItemTFormImpRap", "&A-Posição do Estoque Atual", Porta::Bit, 4, "TFormImpRap"},
            {"ItemTFormBalMen", "&B-Balancete mensal p/mês", Porta::Bit, 4, "TFormBalMen"},
            {"ItemTFormEstFor", "&C-Relatório entrada/saida p/Fornecedor", Porta::Bit, 4, "TFormEstFor"},
            {"ItemTFormBalCen", "&D-Relatório de Saida p/Centro de Custo  ", Porta::Bit, 4, "TFormBalCen"},
            {"ItemTFormBalCli", "&E-Relatório de Saida por Cliente", Porta::Bit, 4, "TFormBalCli"},
            {"ItemTFormFicMov2", "&F-Ficha de Movimento", Porta::Bit, 8, "TFormFicMov2"},
            {"ItemTFormListGeral", "&G-Listagem Geral dos Produtos", Porta::Nenhuma, 0, "TFormListGeral"},
            {"ItemTFormEtiqueta2", "I&-Etiqueta Argox", Porta::Nenhuma, 0, "TFormEtiqueta2"},
            {"ItemTFormEtiqueta", "&H-Etiquetas Cod Barra (Grandes)", Porta::Nenhuma, 0, "TFormEtiqueta"},
            {"ItemTFormEtiqsimples", "&Z-Etiquetas Cod Barra (Pequenas)", Porta::Nenhuma, 0, "TFormEtiqsimples"},
            {"ItemTFormVenda", "&R-Tabela de Venda", Porta::Nenhuma, 0, "TFormVenda"},
            Separador,
            {"ItemTFormEntrada", "&J-Relatorio de Entrada", Porta::Bit, 2, "TFormEntrada"},
            {"ItemTFormRelSai", "&L-Relatorio de Saida", Porta::Bit, 2, "TFormRelSai"},
            Separador,
            {"ItemTFormRelFor", "&M-Listagem de Fornecedor", Porta::Nenhuma, 0, "TFormRelFor"},
            {"ItemTFormRelCli", "&N-Listagem de Clientes", Porta::Nenhuma, 0, "TFormRelCli"},
            {"ItemTFormInve", "&O-Inventário", Porta::Nenhuma, 0, "TFormInve"},
            {"ItemTFormEstMin", "&P-Estoque Minimo", Porta::Nenhuma, 0, "TFormEstMin"},
            {"ItemTFormContar", "&Q-Contar Estoque", Porta::Nenhuma, 0, "TFormContar"},
            {"ItemTFormDatValid", "&R-Relatório validade produtos", Porta::Nenhuma, 0, "TFormDatValid"},
        }},
        {"Menu3", "&3-Cadastros", {
            {"ItemTFormProd", "&A-Cadastro de Produtos", Porta::Bit, 1, "TFormProd"},
            {"ItemTFormForne", "&B-Cadastro de Fornecedor", Porta::Bit, 16, "TFormForne"},
            {"ItemTFormCliente", "&C-Cadastro de Cliente", Porta::Bit, 16, "TFormCliente"},
            {"ItemTFormEmpresa", "&D-Cadastro da Empresa", Porta::Nenhuma, 0, "TFormEmpresa"},
            Separador,
            {"ItemTFormTipos", "&E-Cadastro de Familia / Grupos", Porta::Bit, 16, "TFormTipos"},
            {"ItemTFormCCustos", "&F-Cadastro de Centro de Custo ", Porta::Bit, 16, "TFormCCustos"},
            Separador,
            {"ItemTFormManSen", "&G-Manutenção de Senha", Porta::Master, 0, "TFormManSen"},
            {"ItemTFormforpro", "&J-Alterar Arq (Forne x Prod)", Porta::Nenhuma, 0, "TFormforpro"},
        }},
        {"Menu4", "&4-Controle de Compras", {
            Separador,
            {"ItemTFormCompras", "&A-Cadastro de Pedido", Porta::Bit, 64, "TFormCompras"},
            Separador,
        }},
        {"Menu5", "&5-Exporta", {
            {"ItemTFormExpExcel", "&A-Exporta arquivo para Excel", Porta::Nenhuma, 0, "TFormExpExcel"},
        }},
        {"Menu6", "&6-Setup", {
            {"ItemLogo", "&X-Altera o Logo da Empresa", Porta::Nenhuma, 0, Logo},
            {"ItemTFormLimpa", "&L-Inicializar todos os arquivos  (Zerar)", Porta::Zera, 1, "TFormLimpa"},
            {"ItemTFormCFG", "&M-Configura Programa", Porta::Master, 0, "TFormCFG"},
            Separador,
            {"ItemTFormSetupRede", "&E-Setup Configura Rede (IP Servidor)", Porta::Nenhuma, 0, "TFormSetupRede"},
            Separador,
            {"ItemBackup", "&H-Copia de Segurança (Backup)", Porta::Nenhuma, 0, Backup},
            {"ItemRestore", "&J-Copia de Segurança (Restore)", Porta::Nenhuma, 0, Backup},
        }},
        {"Menu7", "&7-Sair do Programa", {
            {"ItemSair7", "&A-Sair do Programa", Porta::Nenhuma, 0, Sair},
        }},
    };
}

// The key handler: every key-down after the login, in every window; never consumes a key.
class TTeclas : public QObject {
public:
    explicit TTeclas(QObject* parent) : QObject(parent) {}

    // Installed on the application, so it sees the events of all its objects and must sort out the
    // key presses itself. Qt offers one key event to the focused widget and, while it is ignored,
    // to each parent in turn, which would start one calculator per level. Therefore the first
    // widget to get a press is remembered, and the same event arriving at an ancestor of it is
    // skipped. Each path returns false, so the widgets still receive their keys.
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease) {
            // A later event object may be created at the same address; forgetting the pointer
            // keeps a new press from being taken for the old one.
            m_ultimo = nullptr;   // the key-down is over
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(alvo);
        if (!w)
            return false;   // the window's copy of the key; the widget gets it next
        auto* k = static_cast<QKeyEvent*>(e);
        // A key that its first receiver ignored goes on to that receiver's parents: the same key-down.
        if (k == m_ultimo && k->timestamp() == m_instante && m_receptor && m_receptor != w &&
            w->isAncestorOf(m_receptor)) {
            return false;
        }
        // Recorded before the Alt test and the key handling, so that the parents are skipped in
        // those cases too. The skip above leaves these fields alone: m_receptor remains the first
        // receiver, and grandparents are its ancestors as well.
        m_ultimo = k;
        m_instante = k->timestamp();
        m_receptor = w;
        if (k->modifiers() & Qt::AltModifier)
            return false;   // the system key-down of Alt combinations
        // F2 has no guard like the one for F3, so each new press asks for a calculator again.
        if (k->key() == Qt::Key_F2) {
            pf::shell().startCalculator();   // a failure shows nothing
        } else if (k->key() == Qt::Key_F3) {
            // The modal calendar runs its own event loop, and its keys pass through this filter
            // too. The flag stops F3 inside the calendar from opening a second one on top.
            if (CalendarioAberto != QLatin1String("S")) {
                CalendarioAberto = QStringLiteral("S");
                {
                    TFormCalender calendario(QApplication::activeWindow());
                    pf::dialogs::showModal(calendario);
                }
                // The inner block has destroyed the calendar before the flag is cleared. Keys
                // pressed and released inside it have overwritten the three remembered values, so
                // they are set back below; otherwise this same F3, reaching a parent widget, would
                // open the calendar again.
                CalendarioAberto.clear();
                // The same key goes on to the parents of its receiver.
                m_ultimo = k;
                m_instante = k->timestamp();
                m_receptor = w;
            }
        }
        return false;
    }

private:
    // Only compared, never dereferenced, because the event may be long gone. An address can be
    // used again, so the time stamp and the receiver have to agree as well.
    const QKeyEvent* m_ultimo = nullptr;
    quint64 m_instante = 0;
    // Becomes null when the widget is destroyed, and the ancestor test is then skipped instead of
    // using a dead pointer.
    QPointer<QWidget> m_receptor;
};

} // namespace

QString MensagemAcessoNegado()
{
    return QStringLiteral("       Acesso não autorizado         ");
}

// ---------------------------------------------------------------- logo

TImagemLogo::TImagemLogo(QWidget* parent) : QWidget(parent)
{
    // Lets the logo area grow and shrink with the window, whatever the size of the picture.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Keeps the picture at its full size; the fitting is done at each paint, so making the window
// larger again brings back the detail. A null pixmap leaves the area empty.
void TImagemLogo::setPicture(const QPixmap& p)
{
    m_picture = p;
    update();
}

// Centres the picture, shrinks it when it is too large and never enlarges it. In an area of 800 x
// 500, a picture of 1200 x 600 is drawn as 800 x 400 starting at (0, 50), while one of 200 x 100
// keeps its size and starts at (300, 200).
void TImagemLogo::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize s = m_picture.size();
    if (s.width() > width() || s.height() > height())
        s.scale(size(), Qt::KeepAspectRatio);
    const QRect alvo(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawPixmap(alvo, m_picture);
}

// ---------------------------------------------------------------- main window

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_abridores(AbridoresDasJanelas())
{
    setObjectName(QStringLiteral("Form1"));
    if (!Form1)
        Form1 = this;
    setWindowTitle(QStringLiteral(":: Controle de Vesquel ::"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("Centro"));
    auto* lay = new QVBoxLayout(centro);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    // Has to come before the loop below, which reads the SpeedButton pointers that this call fills
    // in.
    MontaBotoes();
    auto* barra = new QHBoxLayout;
    barra->setSpacing(1);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6,
                           SpeedButton7})
        barra->addWidget(b);
    barra->addStretch();
    lay->addLayout(barra);

    Image1 = new TImagemLogo(centro);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The stretch factor 1 gives the logo all the height that the button row does not need.
    lay->addWidget(Image1, 1);

    // The warning panel stands over the logo.
    Panel1 = new QFrame(Image1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    auto* layPainel = new QVBoxLayout(Panel1);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{
        QStringLiteral("O formato da data em seu computador"),
        QStringLiteral("precisa ser corrigido."),
        QStringLiteral("O formato correto é DD/MM/AA, "),
        QStringLiteral("os passos para resolver esse problema "),
        QStringLiteral("são os seguintes:"),
        QStringLiteral("Iniciar , Configurações , Painel de Controle"),
        QStringLiteral("selecionar \"opções regionais e de idioma\""),
        QStringLiteral("selecionar pesonalizado.. Data.. e selecionar"),
        QStringLiteral("o formato DD/MM/AA."),
    }.join(QLatin1Char('\n')));
    layPainel->addWidget(Memo1);
    // No layout manages the panel, so it needs a fixed place, measured from the logo's top left
    // corner. It stays hidden unless the date test in FormCreate shows it.
    Panel1->setGeometry(20, 20, 380, 210);
    Panel1->hide();

    setCentralWidget(centro);

    Label2 = new QLabel(QStringLiteral("OPERADOR"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(Label2, 1);

    MontaMenu();
    resize(900, 600);
}

// The key handler is a child of this window and is deleted only later, by the QObject base
// destructor. Taking it off the application first keeps it from seeing events while the window is
// being taken down.
TForm1::~TForm1()
{
    if (m_teclas)
        qApp->removeEventFilter(m_teclas);
    if (Form1 == this)
        Form1 = nullptr;
}

// Each table row holds the address of a SpeedButton member, so one pass creates the button and
// sets the member the constructor then puts in the row. A window that is also in the menu has the
// same gate and right in both tables, for example right 2 for TFormMovEst2; change them together.
void TForm1::MontaBotoes()
{
    struct BotaoDef {
        QToolButton** botao;
        const char* nome;
        QStyle::StandardPixmap figura;
        const char* dica;
        Porta porta;
        int bit;
        const char* janela;
    };
    const BotaoDef botoes[] = {
        {&SpeedButton1, "SpeedButton1", QStyle::SP_FileDialogDetailedView, "Cadastro de Produtos", Porta::Bit, 1, "TFormProd"},
        {&SpeedButton2, "SpeedButton2", QStyle::SP_ArrowRight, "Movimenta Estoque", Porta::Bit, 2, "TFormMovEst2"},
        {&SpeedButton3, "SpeedButton3", QStyle::SP_DirIcon, "Cadastro de Kits", Porta::Bit, 32, "TFormKit"},
        {&SpeedButton4, "SpeedButton4", QStyle::SP_FileDialogNewFolder, "Pedido de Compras", Porta::Bit, 64, "TFormCompras"},
        {&SpeedButton5, "SpeedButton5", QStyle::SP_FileDialogContentsView, "Posição do Estoque Atual", Porta::Bit, 4, "TFormImpRap"},
        {&SpeedButton6, "SpeedButton6", QStyle::SP_FileIcon, "Ficha de Movimento", Porta::Bit, 8, "TFormFicMov2"},
        {&SpeedButton7, "SpeedButton7", QStyle::SP_DialogCloseButton, "Sair do Programa", Porta::Nenhuma, 0, Sair},
    };
    for (const BotaoDef& d : botoes) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.nome));
        b->setIcon(pf::forms::standardIcon(this, d.figura));
        b->setIconSize(QSize(32, 32));
        b->setToolTip(QString::fromUtf8(d.dica));
        // A click on the button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        // The lambda runs long after this function has returned, when the table is gone, so it
        // gets copies of the values and no reference to d.
        const Porta porta = d.porta;
        const int bit = d.bit;
        const QString janela = QString::fromLatin1(d.janela);
        connect(b, &QToolButton::clicked, this, [this, porta, bit, janela] { Executa(porta, bit, janela); });
        *d.botao = b;
    }
}

void TForm1::MontaMenu()
{
    for (const MenuDef& m : Menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.texto));
        menu->setObjectName(QString::fromLatin1(m.nome));
        // Qt normally hides separators at the start or end of a menu and merges neighbouring ones.
        // Menu4 begins and ends with a separator, and this keeps both visible.
        menu->setSeparatorsCollapsible(false);
        for (const ItemDef& it : m.itens) {
            if (QString::fromUtf8(it.texto) == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(it.texto));
            a->setObjectName(QString::fromLatin1(it.nome));
            // Copied for the click handler because the list returned by Menus() lives only as long
            // as the loop.
            const Porta porta = it.porta;
            const int bit = it.bit;
            const QString janela = QString::fromLatin1(it.janela);
            connect(a, &QAction::triggered, this, [this, porta, bit, janela] { Executa(porta, bit, janela); });
        }
    }
}

// Adds an opener or replaces the one of that name. AbreJanela searches this map first, so an
// opener stored under "Sair", "Logo" or "Backup" takes the place of the built-in action. An empty
// function counts as no opener.
void TForm1::DefineAbridor(const QString& janela, Abridor abre)
{
    m_abridores[janela] = std::move(abre);
}

// Returns whether the gate lets the user through, and shows the refusal itself, so the caller need
// only stop. With Porta::Bit the user's own right is enough; without it the authorization dialog
// gets a chance to supply the right. For example, a user without right 2 who clicks "Movimenta
// Estoque" sees the dialog, and the window opens only if AcessoAutorizado holds right 2
// afterwards.
bool TForm1::Autoriza(Porta porta, int bit)
{
    // The outcome is read from the globals AcessoAutorizado and SenhaMaster and not from the
    // dialog's return value, so each case must reset its global before calling this.
    auto pedeAutorizacao = [this] {
        TFormAcessos acessos(this);
        pf::dialogs::showModal(acessos);
    };
    bool ok = true;
    switch (porta) {
    case Porta::Nenhuma:
        return true;
    case Porta::Bit:
        if (TemAcesso(AcessoUsuario, bit) == QLatin1String("S"))
            return true;
        // Without the reset, a right granted for an earlier click would still be there if this
        // dialog were closed without an answer.
        AcessoAutorizado = 0;
        pedeAutorizacao();
        ok = TemAcesso(AcessoAutorizado, bit) == QLatin1String("S");
        break;
    case Porta::Master:
        // Overwrites the value that FormCreate took from the login, so even a user who logged in
        // as master is asked again each time.
        SenhaMaster = QStringLiteral("N");
        pedeAutorizacao();
        ok = SenhaMaster == QLatin1String("S");
        break;
    case Porta::Zera:
        // Asked every time: the logged-in user's own mask plays no part.
        AcessoAutorizado = 0;
        pedeAutorizacao();
        // The right is fixed at 1 here; the bit parameter is not used for this gate.
        ok = TemAcesso(AcessoAutorizado, 1) == QLatin1String("S");
        break;
    }
    if (!ok)
        pf::dialogs::showMessage(MensagemAcessoNegado());
    return ok;
}

// The one route for menu and button clicks. AbreJanela makes no check of its own, so code that
// calls it directly passes by the gate.
void TForm1::Executa(Porta porta, int bit, const QString& janela)
{
    if (Autoriza(porta, bit))
        AbreJanela(janela);
}

// Looks for an opener first and for the three built-in actions second. A name found in neither is
// ignored without a message.
void TForm1::AbreJanela(const QString& janela)
{
    const auto it = m_abridores.find(janela);
    if (it != m_abridores.end() && it->second) {
        it->second(this);
        return;
    }
    // close() goes through closeEvent, so the program stays open if the log-out entry cannot be
    // written.
    if (janela == QLatin1String(Sair))
        close();
    else if (janela == QLatin1String(Logo))
        AlteraLogo();
    else if (janela == QLatin1String(Backup))
        MensagemBackup();
}

// Serves both the backup and the restore item. It only points to the separate application; no data
// is copied here.
void TForm1::MensagemBackup()
{
    pf::dialogs::showMessage(QStringList{
        QStringLiteral("**     Utilize o Aplicativo instalado          /"),
        QStringLiteral("**     junto com o programa"),
        QStringLiteral("**     para fazer o Backup e restauração"),
        QStringLiteral("**     da base de dados"),
    }.join(QLatin1Char('\n')));
}

// The first line of templogo.ini holds the path of the picture, as AlteraLogo writes it. If the
// line is missing or empty, or the picture cannot be read, the logo stays as it is and nothing is
// reported.
void TForm1::CarregaLogo()
{
    const QStringList linhas = pf::readLines(pf::settingsFile(QStringLiteral("templogo.ini")));
    if (linhas.isEmpty() || linhas.first().isEmpty())
        return;
    QImageReader leitor(linhas.first());
    const QImage imagem = leitor.read();
    if (!imagem.isNull())
        Image1->setPicture(QPixmap::fromImage(imagem));
}

void TForm1::AlteraLogo()
{
    const QString arquivo = pf::dialogs::openFileName(this, QStringLiteral("Abrir"), QString(),
        QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.gif *.ico *.emf *.wmf);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    QImageReader leitor(arquivo);
    const QImage imagem = leitor.read();
    // Tested before anything changes, so a file that is no readable picture affects neither the
    // logo on screen nor the stored path.
    if (imagem.isNull()) {
        pf::dialogs::showError(QStringLiteral("Não foi possível carregar a figura %1: %2")
                                   .arg(QDir::toNativeSeparators(arquivo), leitor.errorString()));
        return;
    }
    Image1->setPicture(QPixmap::fromImage(imagem));
    // Only the path is stored, not the picture, so a file that is later moved or deleted no longer
    // appears at the next start. The path is made absolute because that start may have another
    // working directory. If writing fails, the new logo still stays on screen for this run.
    const QString ini = pf::settingsFile(QStringLiteral("templogo.ini"));
    if (!pf::writeLines(ini, {QFileInfo(arquivo).absoluteFilePath()}))
        pf::dialogs::showError(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(ini)));
}

// Returns true only when someone is logged in and the window is ready for use. On a database or
// other standard exception it shows the text and ends the program with status 1; when no operator
// is set it ends with status 0. If the login window reports Encerrou(), it returns false without
// calling endProgram itself.
bool TForm1::FormCreate()
{
    try {
        // 1. The schema pass.
        AdicionaColunasFaltantes(LOGON ? LOGON->Logon : pf::Connection::logon());
        // 2. The application's title (the caption of plain messages).
        QApplication::setApplicationName(QStringLiteral("Controle de Vesquel"));
        // 3. The short date format is "dd/MM/yy" for the whole run (pf::formatShortDate);
        //    the separator comes from the system (pf::dateSeparator).
        // 4. The logo: any failure is silent.
        CarregaLogo();
        // 5. The date separator test.
        const QString hoje = pf::trim(pf::formatShortDate(pf::clockToday()).replace(QLatin1Char('/'), pf::dateSeparator()));
        // Expects eight characters with "/" at positions 2 and 5. For 5 March 2024, "05/03/24"
        // passes, while a system separator of "." gives "05.03.24" and shows the panel. This is
        // only a warning: the login follows either way.
        if (hoje.size() != 8 || hoje.at(2) != QLatin1Char('/') || hoje.at(5) != QLatin1Char('/'))
            Panel1->show();
        // 6. The login.
        {
            // The block destroys the login window before the main window goes on. The login leaves
            // its result in the globals UsuarioLogado and MasterLogado, which are copied below.
            TFormProtecao protecao;
            pf::dialogs::showModal(protecao);
            if (protecao.Encerrou())
                return false;
            Operador = UsuarioLogado;
            SenhaMaster = MasterLogado;
        }
    } catch (const pf::DbError& e) {
        pf::dialogs::showError(e.text());
        pf::dialogs::endProgram(1);
        return false;
    } catch (const std::exception& e) {
        pf::dialogs::showError(QString::fromUtf8(e.what()));
        pf::dialogs::endProgram(1);
        return false;
    }
    // 7. The status line.
    Label2->setText(QStringLiteral("Operador: ") + Operador + QStringLiteral(" *  ") +
                    QStringLiteral("para ajuda, coloque o mouse sobre o objeto") +
                    QStringLiteral(" /  F2-Calculadora  F3-Calendario"));
    // 8. Nobody logged in: the end.
    if (Operador.isEmpty()) {
        // Status 0, because leaving without a login is not an error.
        pf::dialogs::endProgram(0);
        return false;
    }
    // 9. The key handler.
    if (!m_teclas) {
        m_teclas = new TTeclas(this);
        qApp->installEventFilter(m_teclas);
    }
    return true;
}

// Ends the program on a signal without showing a message or asking anything, unlike closeEvent.
// The log-out entry is written first because the connection is closed right after it. The exit
// status is derived from the signal number.
void TForm1::EncerraPorSinal(int sinal)
{
    try {
        // Before a login there is no one to log out.
        if (LOGON && !UsuarioLogado.isEmpty())
            LOGON->GravaLog(QStringLiteral("Saiu do sistema nessa data e hora "), UsuarioLogado);
    } catch (const pf::DbError&) {
        // A dead database does not keep the program alive.
    }
    pf::Connection::logon().close();
    pf::dialogs::endProgram(pf::exitStatusForSignal(sinal));
}

// The backup reminder comes first, whatever happens next. The window closes only after the log-out
// entry has been written; on a database error the user sees the text, the event is ignored and the
// program keeps running.
void TForm1::closeEvent(QCloseEvent* e)
{
    pf::dialogs::showMessage(QStringLiteral("** Faça backup do sistema regularmente **\n"
                                            "** Utilize o aplicativo instalado junto com o programa  **"));
    try {
        // Thrown as a DbError so that a missing LOGON takes the same path as a failed write:
        // message shown, window kept open.
        if (!LOGON)
            throw pf::DbError(QStringLiteral("Sem conexão com o banco de dados"));
        LOGON->GravaLog(QStringLiteral("Saiu do sistema nessa data e hora "), UsuarioLogado);
    } catch (const pf::DbError& err) {
        pf::dialogs::showError(err.text());
        e->ignore();
        return;
    }
    e->accept();
}
