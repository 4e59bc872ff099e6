/*
 * Implements the fake services: each fake records the window it was asked over and its arguments,
 * then answers from fields the test set beforehand. FakeServices bundles the fakes into a Services
 * value. SwitchableLongWork runs work in place unless in_background is set. KeptWindows owns every
 * window handed to it.
 */
#include "fake_services.h"

#include "window/background_work.h"
#include "window/korvel.h"

#include "window/message_box.h"

namespace korvel::test {

QString ScriptedFileChooser::open_file_name(QWidget* asking, const QString& start_dir)
{
    over.append(asking);
    start_dirs.append(start_dir);
    return answer;
}

QString ScriptedFileChooser::existing_directory(QWidget* asking, const QString& start_dir)
{
    over.append(asking);
    start_dirs.append(start_dir);
    return directory_answer;
}

platform::CopyError RecordingCopier::copy(const std::string& source, const platform::DestinationEntry& destination,
                                          platform::CopyControl& control)
{
    // The index is taken before recording, so calls count from 0 and result(0) answers the first
    // copy.
    const int call = copies();
    sources.append(QString::fromStdString(source));
    destinations.append(QString::fromStdString(destination.path));
    // The hook runs before the result is chosen, so a test can act on the control in the middle of
    // a copy.
    if (during_copy)
        during_copy(call, control);
    return result(call);
}

void ScriptedMessageBoxes::show_message(QWidget* asking, const QString& caption, const QString& text)
{
    over.append(asking);
    seen.append({caption, text, message_box_buttons()});
}

bool ScriptedMessageBoxes::ask_yes_no(QWidget* asking, const QString& caption, const QString& text)
{
    over.append(asking);
    seen.append({caption, text, question_box_buttons()});
    if (on_question)
        on_question();
    return answer_yes;
}

QString ScriptedMessageBoxes::ask_text(QWidget* asking, const QString& caption, const QString& label,
                                       const QString& offered_text)
{
    over.append(asking);
    // The buttons recorded are always OK and Cancel, and the label stands as the box's text.
    seen.append({caption, label, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
    offered.append(offered_text);
    return text_answer;
}

int ScriptedMessageBoxes::ask_choice(QWidget* asking, const QString& caption, const QString& text,
                                     const QStringList& buttons, const QString& tick, bool& ticked)
{
    over.append(asking);
    // The tick's text is added after the buttons only when there is one.
    seen.append({caption, text, tick.isEmpty() ? buttons : buttons + QStringList{tick}});
    if (on_choice)
        on_choice();
    // With no scripted choice left, the last button answers and the tick is cleared; for example,
    // buttons {Yes, No, Cancel} give 2.
    if (choices.isEmpty()) {
        ticked = false;
        return static_cast<int>(buttons.size()) - 1;
    }
    // Scripted choices are used up in order, one per question.
    const Choice choice = choices.takeFirst();
    ticked = choice.ticked;
    return choice.button;
}

PasteAnswers first_button_answers(QString& asked, const QString& destination)
{
    return PasteAnswers(
        [&asked](const QString& text, const QStringList&, const QString&) {
            asked = text;
            return PasteChoice{0};
        },
        destination);
}

Services FakeServices::services()
{
    return services_with(copier);
}

Services FakeServices::services_with(platform::Copier& other)
{
    // The window registry is reached through the windows pointer at each call, so a test can point
    // it at its own registry first.
    return {beeper, chooser, drives, other, boxes, *windows, desktop, temporary_copies, long_work, file_system};
}

void SwitchableLongWork::run(QObject* owner, std::function<void()> work, std::function<void()> done)
{
    if (in_background) {
        run_in_background(owner, std::move(work), std::move(done));
        return;
    }
    // In place, done runs right after work on the calling thread, so the result is there when run
    // returns.
    work();
    done();
}

KeptWindows::KeptWindows() = default;
KeptWindows::~KeptWindows() = default;

Korvel* KeptWindows::keep(std::unique_ptr<Korvel> window)
{
    // emplace_back returns the stored pointer; the window stays where it is when the vector grows,
    // so the raw pointer stays valid while this object lives.
    return kept_.emplace_back(std::move(window)).get();
}

} // namespace korvel::test
