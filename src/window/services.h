#pragma once

// What a browser window reaches outside the program through. Each window is
// given its services when it is built: the system's own in the program, fakes
// in the tests and the benchmark.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QUrl;
class QWidget;

namespace korvel {

class DirectorySource;
class Korvel;
class TemporaryCopies;
namespace platform {
class Copier;
class DriveProbe;
} // namespace platform

// The system beep.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The system's choosers, opened over the window `over` that asks: the full
// path of the chosen file or directory, or a null string when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString open_file_name(QWidget* over, const QString& start_dir) = 0;
    virtual QString existing_directory(QWidget* over, const QString& start_dir) = 0;
};

// The desktop's own handling of files: a file opened with the application
// the user has chosen for its kind.
class Desktop {
public:
    virtual ~Desktop() = default;
    // False when the desktop has no application for it or could not start one.
    virtual bool open_url(const QUrl& url) = 0;
};

// The program's modal information boxes, shown without a parent window but
// over the window `over` that asks.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A box with the one button "Dismiss".
    virtual void show_message(QWidget* over, const QString& caption, const QString& text) = 0;
    // A question with "Yes" (the default) and "No"; true only when Yes was pressed.
    virtual bool ask_yes_no(QWidget* over, const QString& caption, const QString& text) = 0;
    // A line of text asked for, offered filled in; null when the user cancels.
    virtual QString ask_text(QWidget* over, const QString& caption, const QString& label, const QString& offered) = 0;
    // A question with the given buttons, the first the default, and under it
    // a box to tick when tick is not empty: the number of the button pressed
    // (the last one when the box is closed otherwise), the tick in ticked.
    virtual int ask_choice(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                           const QString& tick, bool& ticked) = 0;
};

// The program's windows as a window sees them: where a window it opens is
// kept, and how many count as open.
class Windows {
public:
    virtual ~Windows() = default;
    // Keeps the window for the life of the program and counts it as open
    // until it is hidden.
    virtual Korvel* keep(std::unique_ptr<Korvel> window) = 0;
    virtual int open_count() const = 0;
};

// Where a window reads what it shows (a directory, a disc image), which may
// take long on a slow disc: the program reads on a worker (BackgroundWork),
// under the wait cursor, with the window answering meanwhile.
class LongWork {
public:
    virtual ~LongWork() = default;
    // Runs work, then done on the GUI thread, unless owner has gone first.
    virtual void run(QObject* owner, std::function<void()> work, std::function<void()> done) = 0;
};

// Every service of a window. The objects behind it must outlive every window
// given them; a window hands its own on to the windows it opens.
struct Services {
    Beeper& beeper;
    FileChooser& file_chooser;
    const platform::DriveProbe& drive_probe;
    platform::Copier& copier;
    MessageBoxes& message_boxes;
    Windows& windows;
    Desktop& desktop;
    // Where File > Open File and a drag out copy files for other programs.
    TemporaryCopies& temporary_copies;
    LongWork& long_work;
    // What reads the directories outside disc images.
    const std::shared_ptr<const DirectorySource>& file_system;
};

// The services of the running program; main keeps one for the program's life.
class SystemServices final : private Beeper, private FileChooser, private MessageBoxes, private Desktop,
                             private LongWork {
public:
    SystemServices(Windows& windows, TemporaryCopies& temporary_copies, platform::Copier& copier);
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    const Services& services() const { return services_; }

private:
    void beep() override;
    QString open_file_name(QWidget* over, const QString& start_dir) override;
    QString existing_directory(QWidget* over, const QString& start_dir) override;
    void show_message(QWidget* over, const QString& caption, const QString& text) override;
    bool ask_yes_no(QWidget* over, const QString& caption, const QString& text) override;
    QString ask_text(QWidget* over, const QString& caption, const QString& label, const QString& offered) override;
    bool open_url(const QUrl& url) override;
    int ask_choice(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                   const QString& tick, bool& ticked) override;
    void run(QObject* owner, std::function<void()> work, std::function<void()> done) override;

    Services services_;
};

} // namespace korvel
