#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace pf::dialogs {

using Icon = QMessageBox::Icon;
using Button = QMessageBox::StandardButton;
using Buttons = QMessageBox::StandardButtons;

// The one door for modal windows, message boxes, file choices and ending the program.
// The program installs the real door; tests install a scripted one.
class Door {
public:
    virtual ~Door() = default;
    virtual int showModal(QDialog& d) = 0;
    virtual Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                           Button defaultButton) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter) = 0;
    // Ends the program at once. The real door never returns; a scripted one records the end
    // and returns, so every caller returns right after calling it.
    virtual void endProgram(int code) = 0;
};

void install(std::unique_ptr<Door> door);
Door& door();

int showModal(QDialog& d);
Button message(const QString& text, const QString& caption = QString(), Icon icon = QMessageBox::Information,
               Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::NoButton);
// The window toolkit's plain message (caption: the application's title).
void showMessage(const QString& text);
// An error box with the database's or the toolkit's text.
void showError(const QString& text);
// Yes/No question with No as the default; true on Yes.
bool askYesNo(const QString& text, const QString& caption, Icon icon = QMessageBox::Question);
QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QString* selectedFilter = nullptr);
void endProgram(int code = 0);

// The one error guard: runs fn; a pf::DbError or pf::EConvertError it throws runs onFailure
// (before the message, so a window can cancel its edit first), is shown with showError and gives
// false. Any other exception passes through.
bool guarded(const std::function<void()>& fn, const std::function<void()>& onFailure = {});

// The real door: exec(), QMessageBox, QFileDialog, and the end of the process.
class ProgramDoor : public Door {
public:
    int showModal(QDialog& d) override;
    Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter) override;
    void endProgram(int code) override;
};

} // namespace pf::dialogs
