/*
 * Gives the program's Seams: a Qt beep, a parentless Qt open-file chooser, and the platform's
 * system drive probe and copier.
 */
#include "seams.h"

#include "platform/copier.h"
#include "platform/drive_probe.h"

#include <QApplication>
#include <QFileDialog>

namespace korvel {
namespace {

class SystemBeeper final : public Beeper {
public:
    void beep() override { QApplication::beep(); }
};

class SystemFileChooser final : public FileChooser {
public:
    QString open_file_name(const QString& start_dir) override
    {
        return QFileDialog::getOpenFileName(nullptr, QString(), start_dir);
    }
};

} // namespace

Seams& seams()
{
    static SystemBeeper beeper;
    static SystemFileChooser chooser;
    // Built on the first call only; every later call returns the same object, with whatever
    // pointers a test has put in it.
    static Seams current{&beeper, &chooser, &platform::system_drive_probe(), &platform::system_copier()};
    return current;
}

} // namespace korvel
