#include "platform/report/Preview.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/Render.h"
#include "platform/system/Memory.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace pf::report {

namespace {
constexpr double kZoomStep = 1.25;
constexpr double kMinScale = 0.5;  // px per mm
constexpr double kMaxScale = 40;

QPushButton* button(QWidget* parent, QLayout* layout, const QString& text, const QString& name,
                    const QString& tip = QString())
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    layout->addWidget(b);
    return b;
}

// A bar text's width in a widget's font, measured once per font: every preview has the same bar.
// The font is compared as it is (a shared font compares at once), not by its text key.
int textWidth(const QWidget* w, const QString& text)
{
    // Kept for the process: a font must not outlive the application's font data at exit.
    static QFont* const font = new QFont;
    static QHash<QString, int> widths;
    if (widths.isEmpty() || !(w->font() == *font)) {
        *font = w->font();
        widths.clear();
    }
    const auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    const int width = w->fontMetrics().horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

// A narrow button for a symbol ("|<", "+"), so that the bar fits a small screen.
QPushButton* symbolButton(QWidget* parent, QLayout* layout, const QString& text, const QString& name,
                          const QString& tip)
{
    QPushButton* b = button(parent, layout, text, name, tip);
    b->setFixedWidth(std::max(32, textWidth(b, text) + 20));
    return b;
}
} // namespace

// A long report's pages are freed aside: closing the preview does not wait for them. The
// window's parts keep no reference into them (a page is drawn into an image of its own).
Preview::~Preview()
{
    freePages();
}

Preview::Preview(PageModel model, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    m_first = symbolButton(this, bar, QStringLiteral("|<"), QStringLiteral("FirstButton"), QStringLiteral("Primeira página"));
    m_prior = symbolButton(this, bar, QStringLiteral("<"), QStringLiteral("PriorButton"), QStringLiteral("Página anterior"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setMinimumWidth(textWidth(m_pageLabel, QStringLiteral("Página 0000 de 0000")) + 12);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = symbolButton(this, bar, QStringLiteral(">"), QStringLiteral("NextButton"), QStringLiteral("Próxima página"));
    m_last = symbolButton(this, bar, QStringLiteral(">|"), QStringLiteral("LastButton"), QStringLiteral("Última página"));
    bar->addSpacing(16);
    QPushButton* zin = symbolButton(this, bar, QStringLiteral("+"), QStringLiteral("ZoomInButton"), QStringLiteral("Ampliar"));
    QPushButton* zout = symbolButton(this, bar, QStringLiteral("-"), QStringLiteral("ZoomOutButton"), QStringLiteral("Reduzir"));
    bar->addSpacing(16);
    QPushButton* print = button(this, bar, QStringLiteral("Imprimir"), QStringLiteral("PrintButton"));
    m_save = button(this, bar, QStringLiteral("Salvar"), QStringLiteral("SaveButton"),
                    QStringLiteral("Salvar o relatório em arquivo"));
    bar->addStretch();
    QPushButton* close = button(this, bar, QStringLiteral("Fechar"), QStringLiteral("CloseButton"));

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PageArea"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PageView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_area->setWidget(m_view);
    outer->addWidget(m_area, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_model.pageCount() - 1); });
    connect(zin, &QPushButton::clicked, this, &Preview::zoomIn);
    connect(zout, &QPushButton::clicked, this, &Preview::zoomOut);
    connect(print, &QPushButton::clicked, this, &Preview::printPages);
    connect(m_save, &QPushButton::clicked, this, &Preview::savePages);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* pgDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pgDown, &QShortcut::activated, this, [this] { showPage(m_page + 1); });
    auto* pgUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pgUp, &QShortcut::activated, this, [this] { showPage(m_page - 1); });

    load(std::move(model));
}

void Preview::load(PageModel model)
{
    m_model = std::move(model);
    m_page = 0;
    setWindowTitle(m_model.title.isEmpty() ? QStringLiteral("Visualização do relatório") : m_model.title);
    printer = [](const PageModel& m, QString* error) { return printModel(m, error); };
    m_save->setVisible(!m_model.formats.isEmpty());
    // The focus starts where a new preview's does, not on the button the last report left it on.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Over the whole available screen, also where no window manager maximises.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    else
        resize(1000, 800);
    setWindowState(windowState() | Qt::WindowMaximized);
    applyInitialZoom();
    refresh();
    m_area->horizontalScrollBar()->setValue(0);
    m_area->verticalScrollBar()->setValue(0);
}

void Preview::freePages()
{
    constexpr qsizetype kPagesFreedAside = 64;
    if (m_model.pages.size() >= kPagesFreedAside)
        pf::freeAside(std::exchange(m_model, PageModel()));
    else
        m_model = PageModel();
}

void Preview::release()
{
    freePages();
    m_page = 0;
    // The empty view: the next pages are fitted to the width with no scroll bar left over.
    if (!m_view->pixmap().isNull()) {
        m_view->setPixmap(QPixmap());
        m_view->resize(m_view->sizeHint());
    }
}

void Preview::applyInitialZoom()
{
    m_fitWidth = m_model.zoom == PreviewZoom::PageWidth;
    m_fitPage = m_model.zoom == PreviewZoom::WholePage;
    if (m_model.zoom == PreviewZoom::Percent100)
        m_scale = logicalDpiX() / 25.4;
    else
        fitPageWidth();
}

void Preview::fitPageWidth()
{
    const QSizeF size = m_model.pageSizeMm;
    const int margin = 24;
    // The room with no scroll bar shown: the fit does not depend on whether the last page
    // drawn (or the last report, in a kept preview) needed one.
    if (m_area->size() != m_roomAt || m_area->style() != m_roomStyle) {
        m_roomAt = m_area->size();
        m_roomStyle = m_area->style();
        m_room = m_area->maximumViewportSize();
    }
    const QSize room = m_room;
    const double w = std::max(100, room.width() - margin);
    const double h = std::max(100, room.height() - margin);
    double s = w / size.width();
    if (m_fitPage)
        s = std::min(s, h / size.height());
    m_scale = std::clamp(s, kMinScale, kMaxScale);
}

void Preview::showPage(int page)
{
    if (m_model.pageCount() == 0)
        return;
    m_page = std::clamp(page, 0, m_model.pageCount() - 1);
    refresh();
    m_area->verticalScrollBar()->setValue(0);
}

void Preview::zoomIn()
{
    m_fitWidth = m_fitPage = false;
    m_scale = std::min(kMaxScale, m_scale * kZoomStep);
    refresh();
}

void Preview::zoomOut()
{
    m_fitWidth = m_fitPage = false;
    m_scale = std::max(kMinScale, m_scale / kZoomStep);
    refresh();
}

void Preview::refresh()
{
    const int n = m_model.pageCount();
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(n ? m_page + 1 : 0).arg(n));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
    // The page is drawn when the window shows (showEvent): a hidden preview draws nothing.
    if (n == 0 || !isVisible())
        return;
    const double dpr = devicePixelRatioF();
    QImage img = renderPageImage(m_model, m_page, m_scale * 25.4 * dpr);
    img.setDevicePixelRatio(dpr);
    m_view->setPixmap(QPixmap::fromImage(img));
    m_view->resize(m_view->sizeHint());
}

void Preview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (m_fitWidth || m_fitPage) {
        fitPageWidth();
        refresh();
    }
}

void Preview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A kept preview stands over the window of the report it shows, as if that window owned it.
    if (m_over && m_over != parentWidget())
        if (QWindow* w = windowHandle(); w && m_over->windowHandle())
            w->setTransientParent(m_over->windowHandle());
    if (m_fitWidth || m_fitPage)
        fitPageWidth();
    refresh();
}

void Preview::printPages()
{
    QString error;
    if (!printer || !printer(m_model, &error))
        pf::dialogs::message(error.isEmpty() ? QStringLiteral("Não foi possível imprimir.") : error,
                             QStringLiteral("Imprimir"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
}

void Preview::savePages()
{
    if (m_model.formats.isEmpty())
        return;
    static QString lastDir = QDir::homePath();
    QString selected;
    QString name = pf::dialogs::saveFileName(this, QStringLiteral("Salvar relatório"), lastDir,
                                             exportFilter(m_model.formats), &selected);
    if (name.isEmpty())
        return;
    std::optional<ExportFormat> format = formatForFileName(name, m_model.formats);
    if (!format) {
        for (ExportFormat f : m_model.formats)
            if (formatFilter(f) == selected)
                format = f;
        if (!format)
            format = m_model.formats.first();
        name += QLatin1Char('.') + formatExtension(*format);
    }
    lastDir = QFileInfo(name).absolutePath();
    QString error;
    if (!exportModel(*format, m_model, name, &error))
        pf::dialogs::message(error, QStringLiteral("Salvar relatório"), QMessageBox::Critical, QMessageBox::Ok,
                             QMessageBox::Ok);
}

// The pages move into the preview: a long report is not copied. The outermost window (the
// main window, which the report windows open over) keeps one preview for every report after
// (building the preview's widgets and its native window takes longer than a short report's
// rows); the pages go when the preview closes. A report with no window gets a preview of its own.
int previewModel(PageModel model, QWidget* parent)
{
    if (!parent) {
        Preview p(std::move(model), parent);
        return pf::dialogs::showModal(p);
    }
    QWidget* dono = parent;
    while (dono->parentWidget())
        dono = dono->parentWidget();
    QPointer<Preview> p;
    for (QObject* o : dono->children())
        if (auto* k = qobject_cast<Preview*>(o); k && k->m_free) {
            p = k;
            break;
        }
    if (p)
        p->load(std::move(model));
    else
        p = new Preview(std::move(model), dono);
    p->m_over = parent->window();
    // Taken while it shows: a report that previews from within a preview gets one of its own.
    p->m_free = false;
    struct Devolve {
        QPointer<Preview>& p;
        ~Devolve()
        {
            if (p) {
                p->release();
                p->m_free = true;
            }
        }
    } devolve{p};
    return pf::dialogs::showModal(*p);
}

int preview(Layout& layout, QWidget* parent)
{
    return previewModel(layout.generate(), parent);
}

bool printLayout(Layout& layout, QString* error)
{
    return printModel(layout.generate(), error);
}

} // namespace pf::report
