#pragma once

#include <memory>
#include <vector>

// Fakes of a browser window's outside services, shared by the tests and the
// benchmark: they sound nothing, probe no drive, copy nothing and show no box,
// and keep what was asked of them.

#include "browse/directory_source.h"
#include "platform/copier.h"
#include "platform/drive_probe.h"
#include "transfer/paste_answers.h"
#include "transfer/temporary_copies.h"
#include "window/services.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace korvel::test {

class CountingBeeper final : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class ScriptedFileChooser final : public FileChooser {
public:
    QString open_file_name(QWidget* over, const QString& start_dir) override;
    QString existing_directory(QWidget* over, const QString& start_dir) override;
    QString answer;
    // What the directory chooser gives; null, as if cancelled.
    QString directory_answer;
    QStringList start_dirs;
    // The window each choice was asked over.
    QList<const QWidget*> over;
};

class FixedDriveProbe final : public platform::DriveProbe {
public:
    bool drive_exists(char letter) const override { return letters.contains(letter); }
    std::vector<std::string> disc_mount_points() const override { return mount_points; }
    std::vector<std::string> mount_points;
    QSet<char> letters;
};

// Records every copy asked for and answers with a chosen result; a hook runs
// while "copying", on the paste's worker thread, so a test can act during a
// copy and see the control the copy was given.
class RecordingCopier final : public platform::Copier {
public:
    platform::CopyError copy(const std::string& source, const platform::DestinationEntry& destination,
                             platform::CopyControl& control) override;
    int copies() const { return static_cast<int>(sources.size()); }
    QStringList sources;
    QStringList destinations;
    std::function<platform::CopyError(int call)> result = [](int) { return platform::CopyError{}; };
    std::function<void(int call, platform::CopyControl& control)> during_copy;
};

// What a box showed: its caption, text and buttons in order.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Keeps every box a window shows, with the buttons the real box would have,
// and answers each question with `answer_yes`.
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    void show_message(QWidget* over, const QString& caption, const QString& text) override;
    bool ask_yes_no(QWidget* over, const QString& caption, const QString& text) override;
    // Kept among the boxes seen, with the label as its text and the button "OK".
    QString ask_text(QWidget* over, const QString& caption, const QString& label, const QString& offered) override;
    // Kept among the boxes seen, the tick's text after the buttons; answered
    // from choices in order, then with the last button.
    int ask_choice(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                   const QString& tick, bool& ticked) override;
    int shown() const { return static_cast<int>(seen.size()); }
    struct Choice {
        int button;
        bool ticked = false;
    };
    QList<Choice> choices;
    QList<SeenBox> seen;
    // The window each box was shown over.
    QList<const QWidget*> over;
    bool answer_yes = false;
    // Runs as each yes/no question is asked, before it is answered.
    std::function<void()> on_question;
    // Runs as each question of choices is asked, before it is answered.
    std::function<void()> on_choice;
    // The text each ask_text answers; null, as if cancelled.
    QString text_answer;
    QStringList offered;
};

// A paste's questions answered with their first button, the text of the last one kept in asked.
PasteAnswers first_button_answers(QString& asked, const QString& destination);

// Keeps every URL handed to the desktop and answers with `answer`.
class RecordingDesktop final : public Desktop {
public:
    bool open_url(const QUrl& url) override
    {
        urls.append(url);
        return answer;
    }
    QList<QUrl> urls;
    bool answer = true;
};

// Runs a window's reading in place, so that a test's slot has shown its
// directory when it returns; or, once in_background is set, as the program
// runs it.
class SwitchableLongWork final : public LongWork {
public:
    void run(QObject* owner, std::function<void()> work, std::function<void()> done) override;
    bool in_background = false;
};

// One set of fakes, and the services that reach them.
// Keeps the windows that File > New opens, each counted as open for good.
class KeptWindows final : public Windows {
public:
    KeptWindows();
    ~KeptWindows() override;
    Korvel* keep(std::unique_ptr<Korvel> window) override;
    int open_count() const override { return static_cast<int>(kept_.size()); }

private:
    std::vector<std::unique_ptr<Korvel>> kept_;
};

class FakeServices {
public:
    FakeServices() = default;
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    Services services();
    // The same fakes with another copier, such as the system's.
    Services services_with(platform::Copier& other);

    CountingBeeper beeper;
    ScriptedFileChooser chooser;
    FixedDriveProbe drives;
    RecordingCopier copier;
    ScriptedMessageBoxes boxes;
    KeptWindows kept;
    RecordingDesktop desktop;
    // Real copies, in a temporary folder of the test's.
    TemporaryCopies temporary_copies;
    SwitchableLongWork long_work;
    std::shared_ptr<const DirectorySource> file_system = file_system_source();
    // Where new windows go: kept here, unless a test's registry takes them.
    Windows* windows = &kept;
};

} // namespace korvel::test
