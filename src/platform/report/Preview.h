#pragma once
#include "platform/report/PageModel.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStyle;

namespace pf::report {

class Layout;

// The report preview: one page at a time, zoomed to the page width (or as the model asks),
// first/previous/next/last page, zoom in/out, "Imprimir", and "Salvar" offering only the
// model's formats. objectName "Preview"; buttons FirstButton, PriorButton, NextButton,
// LastButton, ZoomInButton, ZoomOutButton, PrintButton, SaveButton, CloseButton; the page
// text PageLabel; the page image PageView.
class Preview : public QDialog {
    Q_OBJECT
public:
    explicit Preview(PageModel model, QWidget* parent = nullptr);
    ~Preview() override;

    const PageModel& model() const { return m_model; }
    int currentPage() const { return m_page; }   // from 0
    double pixelsPerMm() const { return m_scale; }
    void showPage(int page);
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    // Sends the pages to the printer; a failure is shown through the dialogs door.
    void printPages();
    // Asks for a file through the dialogs door and exports the pages to it.
    void savePages();

    // Shows other pages in this window, from the first, as a new preview would; release
    // frees them (and the page drawn).
    void load(PageModel model);
    void release();

    // The printing used by printPages (default: printModel to the default printer).
    std::function<bool(const PageModel&, QString*)> printer;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    void freePages();
    void applyInitialZoom();

    PageModel m_model;
    int m_page = 0;
    double m_scale = 1;     // screen pixels per millimetre
    bool m_fitWidth = false;
    bool m_fitPage = false;
    QScrollArea* m_area = nullptr;
    // The area's room with no scroll bar, for the size and style it was asked at (asking the
    // scroll bars' hints each time is slow).
    QSize m_roomAt;
    const QStyle* m_roomStyle = nullptr;
    QSize m_room;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton *m_first = nullptr, *m_prior = nullptr, *m_next = nullptr, *m_last = nullptr;
    QPushButton* m_save = nullptr;
    QPointer<QWidget> m_over;   // the report's window, under a kept preview
    bool m_free = false;        // kept by its window, and free for the next report
    friend int previewModel(PageModel model, QWidget* parent);
};

// Shows the pages modally through the dialogs door, in the preview that the parent's outermost
// window keeps for its reports (a preview of their own for a report with no parent).
int previewModel(PageModel model, QWidget* parent = nullptr);
// Generates the layout's pages and previews them.
int preview(Layout& layout, QWidget* parent = nullptr);
// Generates the layout's pages and prints them at once (no preview); false with the
// message in *error when nothing was printed.
bool printLayout(Layout& layout, QString* error);

} // namespace pf::report
