/*
 * Implements every service interface on one object and hands out references to itself through
 * services_. The drive probe, copier, windows, temporary copies and directory source come from
 * outside. The choosers and the text box are parentless dialogs wrapped in OverWindow, so they
 * open over the window that asks. Messages, questions and background work are passed on to helper
 * functions.
 */
#include "services.h"

#include "background_work.h"
#include "browse/directory_source.h"
#include "message_box.h"
#include "over_window.h"
#include "platform/copier.h"
#include "platform/drive_probe.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>

namespace korvel {

// Each *this binds to the private base of the matching interface, in Services' field order.
SystemServices::SystemServices(Windows& windows, TemporaryCopies& temporary_copies, platform::Copier& copier)
    : services_{*this, *this, platform::system_drive_probe(), copier, *this, windows, *this, temporary_copies,
                *this, file_system_source()}
{
}

void SystemServices::run(QObject* owner, std::function<void()> work, std::function<void()> done)
{
    run_in_background(owner, std::move(work), std::move(done));
}

void SystemServices::beep()
{
    QApplication::beep();
}

QString SystemServices::open_file_name(QWidget* over, const QString& start_dir)
{
    // No parent, an empty caption, and start_dir as the directory.
    OverWindow<QFileDialog> chooser(over, nullptr, QString(), start_dir);
    // Only a file that exists can be accepted.
    chooser.setFileMode(QFileDialog::ExistingFile);
    // Any result but Accepted, such as closing the window, counts as a cancel and gives a null
    // string.
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives a null string when nothing was selected.
    return chooser.selectedFiles().value(0);
}

QString SystemServices::existing_directory(QWidget* over, const QString& start_dir)
{
    OverWindow<QFileDialog> chooser(over, nullptr, QString(), start_dir);
    chooser.setFileMode(QFileDialog::Directory);
    // Files are not listed, only directories.
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    return chooser.selectedFiles().value(0);
}

void SystemServices::show_message(QWidget* over, const QString& caption, const QString& text)
{
    show_message_box(over, caption, text);
}

bool SystemServices::ask_yes_no(QWidget* over, const QString& caption, const QString& text)
{
    return ask_yes_no_box(over, caption, text);
}

bool SystemServices::open_url(const QUrl& url)
{
    // false when the desktop could not open it.
    return QDesktopServices::openUrl(url);
}

int SystemServices::ask_choice(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                               const QString& tick, bool& ticked)
{
    return ask_choice_box(over, caption, text, buttons, tick, ticked);
}

} // namespace korvel

namespace korvel {

QString SystemServices::ask_text(QWidget* over, const QString& caption, const QString& label, const QString& offered)
{
    // No parent; OverWindow centres the box over `over`, then raises and activates it.
    OverWindow<QInputDialog> box(over, nullptr);
    box.setWindowTitle(caption);
    box.setLabelText(label);
    box.setTextValue(offered);
    if (box.exec() != QDialog::Accepted)
        return QString();
    // Accepted with nothing typed is still an answer, told apart from a cancel.
    return box.textValue().isNull() ? QStringLiteral("") : box.textValue();
}

} // namespace korvel
