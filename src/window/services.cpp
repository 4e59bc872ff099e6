#include "services.h"

#include "message_box.h"
#include "platform/copier.h"
#include "platform/drive_probe.h"

#include <QApplication>
#include <QFileDialog>

namespace korvel {

SystemServices::SystemServices()
    : services_{*this, *this, platform::system_drive_probe(), platform::system_copier(), *this}
{
}

void SystemServices::beep()
{
    QApplication::beep();
}

QString SystemServices::open_file_name(const QString& start_dir)
{
    return QFileDialog::getOpenFileName(nullptr, QString(), start_dir);
}

void SystemServices::show_message(const QString& caption, const QString& text)
{
    show_message_box(caption, text);
}

bool SystemServices::ask_yes_no(const QString& caption, const QString& text)
{
    return ask_yes_no_box(caption, text);
}

} // namespace korvel
