/*
 * Sends modal windows, message boxes, file choices and the end of the program through one
 * replaceable Door. The free functions forward to the door held in slot(), and ProgramDoor is the
 * one that shows real Qt dialogs and ends the process. guarded builds on the same path, so the
 * errors it reports also reach the installed door.
 */
#include "platform/dialogs/Dialogs.h"
#include "platform/data/Connection.h"
#include "platform/system/Formats.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QSqlDatabase>
#include <cstdlib>

namespace pf::dialogs {

namespace {
// Created on first use with a ProgramDoor, so door() works before any install; returned by
// reference so that install can replace it.
std::unique_ptr<Door>& slot()
{
    static std::unique_ptr<Door> d = std::make_unique<ProgramDoor>();
    return d;
}
}

void install(std::unique_ptr<Door> d)
{
    // A null d puts a ProgramDoor back, so the slot is never empty and door() can dereference it.
    // The previous door is destroyed here, and references to it end with it.
    slot() = d ? std::move(d) : std::make_unique<ProgramDoor>();
}

Door& door() { return *slot(); }

int showModal(QDialog& d) { return door().showModal(d); }

Button message(const QString& text, const QString& caption, Icon icon, Buttons buttons, Button defaultButton)
{
    return door().message(text, caption, icon, buttons, defaultButton);
}

void showMessage(const QString& text)
{
    message(text, QApplication::applicationName(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

void showError(const QString& text)
{
    message(text, QApplication::applicationName(), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesNo(const QString& text, const QString& caption, Icon icon)
{
    // Anything but Yes counts as No, including a box closed without a choice.
    return message(text, caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return door().openFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QString* selectedFilter)
{
    return door().saveFileName(parent, caption, dir, filter, selectedFilter);
}

void endProgram(int code) { door().endProgram(code); }

bool guarded(const std::function<void()>& fn, const std::function<void()>& onFailure)
{
    QString erro;
    try {
        fn();
        return true;
    } catch (const DbError& e) {
        erro = e.text();
    } catch (const EConvertError& e) {
        erro = e.text();
    }
    // Runs outside the try: an exception from onFailure goes to the caller, and the message is
    // then not shown.
    if (onFailure)
        onFailure();
    showError(erro);
    return false;
}

int ProgramDoor::showModal(QDialog& d) { return d.exec(); }

Button ProgramDoor::message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                            Button defaultButton)
{
    // The active window becomes the parent; when there is none, the box stands on its own.
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<Button>(box.exec());
}

QString ProgramDoor::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString ProgramDoor::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                  QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

void ProgramDoor::endProgram(int code)
{
    // Detach from the database so the server sees a clean end.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        // false keeps Qt from opening a connection that is closed just to look at it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    // _Exit runs no destructors or exit handlers and need not flush C streams, so the connections
    // are closed and the output is flushed before it.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace pf::dialogs
