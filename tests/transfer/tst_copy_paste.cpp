/*
 * Tests copy and paste of files between Korvel windows through the system clipboard. Copy writes a
 * transfer list: the "Korvel\n" marker, then one "source\tshown name\n" line for each selected
 * file. Paste checks for that marker, asks a Yes/No question, then runs the copy away from the GUI
 * thread, reporting failures, conflicts, skips and renames in message boxes. WindowFixture opens
 * the windows and supplies fakes: a beeper, scripted message boxes answered in order, and a
 * recording copier. It can also swap in the system copier. init() gives each test fresh source and
 * target folders. HeldCopy pauses one copy on the job's thread so tests can watch progress,
 * disabling and cancellation part way through.
 */
#include "platform/directories.h"
#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "transfer/copy_progress.h"
#include "transfer/paste_answers.h"
#include "window/progress_dialog.h"
#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QSemaphore>
#include <atomic>
#include <cerrno>

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

// One clipboard is shared by every window of the application, so tests set it directly and all
// open windows see the change.
QClipboard* clipboard()
{
    return QApplication::clipboard();
}

// An absolute path of the host's form for a POSIX one: on Windows a path
// starts at a drive, and "/s/A" would be refused as relative.
QString host_path(const QString& posix)
{
#ifdef _WIN32
    return QStringLiteral("C:") + posix;
#else
    return posix;
#endif
}

// A transfer list with each source that starts a line in the host's form.
QString host_list(QString list)
{
    return list.replace(QStringLiteral("\n/"), QStringLiteral("\n") + host_path(QStringLiteral("/")));
}

// The system's own numbers of the failures the fake copier reports: errno on
// POSIX, GetLastError() on Windows, so that each names its usual cause.
struct SystemCodes {
    int exists;
    int no_space;
    int denied;
    int cross_device;
    int input_output;
};
#ifdef _WIN32
constexpr SystemCodes system_codes{80, 112, 5, 17, 30};
#else
constexpr SystemCodes system_codes{EEXIST, ENOSPC, EACCES, EXDEV, EIO};
#endif

} // namespace

class TestCopyPaste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copy_lists_selected_files_under_their_shown_names();
    void copy_leaves_out_what_does_not_resolve();
    void copy_with_nothing_to_list_beeps_and_keeps_the_clipboard();
    void copy_of_only_names_the_list_cannot_carry_beeps();
    void paste_follows_the_clipboard_data();
    void paste_follows_the_clipboard();
    void paste_follows_the_clipboard_in_every_window();
    void a_new_window_starts_with_paste_as_the_clipboard_says();
    void paste_without_marker_beeps();
    void paste_answered_no_does_nothing();
    void paste_of_only_the_marker_runs_nothing_and_lists_again();
    void paste_copies_each_entry_under_its_name();
    void paste_stops_at_the_first_failure_data();
    void paste_stops_at_the_first_failure();
    void paste_asks_about_what_cannot_be_read_data();
    void paste_asks_about_what_cannot_be_read();
    void paste_asks_when_the_room_is_short_data();
    void paste_asks_when_the_room_is_short();
    void paste_refuses_unsafe_entries_data();
    void paste_refuses_unsafe_entries();
    void paste_hands_long_names_over_whole_data();
    void paste_hands_long_names_over_whole();
    void paste_needs_the_marker_at_the_start();
    void copy_leaves_out_what_paste_would_refuse();
    void paste_with_the_real_copier_refuses_what_copy_never_lists_data();
    void paste_with_the_real_copier_refuses_what_copy_never_lists();
    void paste_into_a_half_filled_folder_data();
    void paste_into_a_half_filled_folder();
    void a_name_there_asks_with_both_files_sizes_and_dates();
    void paste_again_finds_the_files_there();
    void paste_reports_files_named_by_bytes_that_are_no_utf8();
    void progress_shows_only_for_long_jobs_data();
    void progress_shows_only_for_long_jobs();
    void abort_stops_the_copy_in_progress();
    void progress_names_the_file_and_counts_files_and_bytes();
    void while_a_paste_runs_only_its_window_is_held_off();
    void two_windows_paste_at_once();
    void the_progress_steps_aside_while_a_question_is_open();
    void the_end_of_a_window_cancels_its_paste_and_waits();

private:
    // Held in optionals so init() can emplace a new folder before each test; emplace destroys the
    // previous QTemporaryDir first, which removes its files.
    std::optional<QTemporaryDir> source_;
    std::optional<QTemporaryDir> target_;
    // The canonical form gives one spelling even when the temporary folder is reached through a
    // symbolic link. Expected clipboard and box texts are built from that spelling.
    QString source() const { return QDir(source_->path()).canonicalPath(); }
    QString target() const { return QDir(target_->path()).canonicalPath(); }
    QStringList file_names(Korvel* window) const;
};

// Collects the shown texts of the window's file list, in the order the list holds them.
QStringList TestCopyPaste::file_names(Korvel* window) const
{
    QStringList names;
    for (int i = 0; i < window->files()->count(); ++i)
        names.append(window->files()->text(i));
    return names;
}

void TestCopyPaste::init()
{
    // Qt Test calls init() before each test function. Clearing the clipboard makes each test start
    // with Paste disabled.
    source_.emplace();
    target_.emplace();
    clipboard()->clear();
    // TRANS.TBL maps each on-disc name to a long name. The window then lists the three files by
    // their long names, as the next test checks.
    korvel::test::write_file(source() + "/TRANS.TBL",
                             "F READ_ME.TXT;1  Read Me First.txt\n"
                             "F CAFE.TXT;1  Café au lait.txt\n"
                             "F NOTES.;1  notes\n");
    korvel::test::write_file(source() + "/READ_ME.TXT;1", "read me");
    korvel::test::write_file(source() + "/CAFE.TXT;1", "café");
    korvel::test::write_file(source() + "/NOTES.;1", "notes");
}

void TestCopyPaste::copy_lists_selected_files_under_their_shown_names()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    // The order C, n, R shows the names sorted without regard to case.
    QCOMPARE(file_names(window), (QStringList{"Café au lait.txt", "notes", "Read Me First.txt"}));
    window->select_all();
    window->copy_selected_files();
    // Each line holds the on-disc path, a TAB, then the shown name, in the order shown, and ends
    // with LF.
    const QString expected = "Korvel\n" + source() + "/CAFE.TXT;1\tCafé au lait.txt\n" + source()
                           + "/NOTES.;1\tnotes\n" + source() + "/READ_ME.TXT;1\tRead Me First.txt\n";
    QCOMPARE(clipboard()->text(), expected);
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
    QVERIFY(korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled());
}

void TestCopyPaste::copy_leaves_out_what_does_not_resolve()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    window->select_all();
    // The file is removed after it was selected, so copy resolves each selection again and drops
    // the entry that no longer exists.
    QFile::remove(source() + "/NOTES.;1");
    window->copy_selected_files();
    const QString expected = "Korvel\n" + source() + "/CAFE.TXT;1\tCafé au lait.txt\n" + source()
                           + "/READ_ME.TXT;1\tRead Me First.txt\n";
    QCOMPARE(clipboard()->text(), expected);
}

void TestCopyPaste::copy_with_nothing_to_list_beeps_and_keeps_the_clipboard()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    // The first copy has nothing selected. The second selects "Read Me First.txt" after its file
    // was removed. Each copy beeps once and leaves this earlier list in place, so Paste stays
    // enabled.
    clipboard()->setText("Korvel\n/earlier\tlist\n");
    window->copy_selected_files();
    QFile::remove(source() + "/READ_ME.TXT;1");
    window->files()->set_selected(2, true);
    window->copy_selected_files();
    QCOMPARE(fixture.fakes.beeper.beeps, 2);
    QCOMPARE(clipboard()->text(), QStringLiteral("Korvel\n/earlier\tlist\n"));
    QVERIFY(korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled());
}

// A TAB ends a field of the list: a selection of only such names lists nothing.
void TestCopyPaste::copy_of_only_names_the_list_cannot_carry_beeps()
{
#ifdef _WIN32
    QSKIP("Windows names hold no TAB nor any other control character");
#endif
    korvel::test::write_file(target() + "/tab\there", "x");
    WindowFixture fixture;
    Korvel* tabbed = fixture.open(target());
    clipboard()->setText("Korvel\n/earlier\tlist\n");
    tabbed->select_all();
    // select_all picks the only entry, the one whose name holds a TAB.
    QCOMPARE(tabbed->files()->selected_indexes(), QList<int>{0});
    tabbed->copy_selected_files();
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(clipboard()->text(), QStringLiteral("Korvel\n/earlier\tlist\n"));
}

void TestCopyPaste::paste_follows_the_clipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // Only an exact "Korvel\n" at the very start enables Paste. The other rows put it elsewhere,
    // drop the LF or change its case.
    QTest::newRow("marker at the start") << "Korvel\n/a\tb\n" << true;
    QTest::newRow("marker in the middle") << "hello Korvel\nworld" << false;
    QTest::newRow("marker at the very end") << "hello Korvel\n" << false;
    QTest::newRow("without LF") << "Korvel" << false;
    QTest::newRow("other case") << "KORVEL\n" << false;
    QTest::newRow("plain text") << "just text" << false;
}

void TestCopyPaste::paste_follows_the_clipboard()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    clipboard()->setText(text);
    QCOMPARE(korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled(), enabled);
}

void TestCopyPaste::paste_follows_the_clipboard_in_every_window()
{
    WindowFixture fixture;
    Korvel* first = fixture.open(source());
    Korvel* second = fixture.open(target());
    clipboard()->setText("Korvel\n/a\tb\n");
    // A single clipboard change updates Paste in each open window at once.
    QVERIFY(korvel::test::menu_item(first, {"Edit"}, "Paste")->isEnabled() && korvel::test::menu_item(second, {"Edit"}, "Paste")->isEnabled());
    clipboard()->clear();
    QVERIFY(!korvel::test::menu_item(first, {"Edit"}, "Paste")->isEnabled() && !korvel::test::menu_item(second, {"Edit"}, "Paste")->isEnabled());
    clipboard()->setText("Korvel\n/a\tb\n");
    // setImage replaces the clipboard's contents, so the list just set is gone and Paste goes off
    // in both windows.
    clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(!korvel::test::menu_item(first, {"Edit"}, "Paste")->isEnabled() && !korvel::test::menu_item(second, {"Edit"}, "Paste")->isEnabled());
}

void TestCopyPaste::a_new_window_starts_with_paste_as_the_clipboard_says()
{
    WindowFixture fixture;
    // The clipboard was cleared in init(). Each new window sets Paste from what the clipboard
    // holds when it opens.
    QVERIFY(!korvel::test::menu_item(fixture.open(source()), {"Edit"}, "Paste")->isEnabled());
    clipboard()->setText("Korvel\n");
    QVERIFY(korvel::test::menu_item(fixture.open(source()), {"Edit"}, "Paste")->isEnabled());
}

void TestCopyPaste::paste_without_marker_beeps()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("/a\tb\n");
    fixture.fakes.boxes.answer_yes = true;
    // Even though Yes would be given, no question is asked: the missing marker just beeps.
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
}

void TestCopyPaste::paste_answered_no_does_nothing()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n/a\tb\n");
    // Written after the window opened, so it shows only if the list is read again.
    korvel::test::write_file(target() + "/appeared", "x");
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).title, QStringLiteral("Korvel"));
    // The single source lies in "/", which the question names as its one directory.
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, "Copy files to " + target() + "\n1 file from /");
    QCOMPARE(fixture.fakes.boxes.seen.at(0).buttons, (QStringList{"Yes", "No"}));
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    // Answered No: nothing is copied and the list is not read again, so the new file stays
    // unlisted.
    QVERIFY(file_names(window).isEmpty());
}

void TestCopyPaste::paste_of_only_the_marker_runs_nothing_and_lists_again()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n");
    korvel::test::write_file(target() + "/appeared", "x");
    fixture.fakes.boxes.answer_yes = true;
    // The question is still asked for an empty list. After Yes the list is read again and shows
    // the file written after opening.
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    QCOMPARE(file_names(window), QStringList{"appeared"});
}

void TestCopyPaste::paste_copies_each_entry_under_its_name()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    // The sources lie in two folders, "/media/cd/DOCS" and "/". Each destination is the target
    // folder plus the entry's name.
    clipboard()->setText(host_list("Korvel\n/media/cd/DOCS/READ_ME.TXT\tRead Me First.txt\n//B.TXT;1\tB file\n"));
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, "Copy files to " + target() + "\n2 files from 2 directories");
    QCOMPARE(fixture.fakes.copier.sources,
             (QStringList{host_path("/media/cd/DOCS/READ_ME.TXT"), host_path("//B.TXT;1")}));
    QCOMPARE(fixture.fakes.copier.destinations,
             (QStringList{target() + "/Read Me First.txt", target() + "/B file"}));
}

void TestCopyPaste::paste_stops_at_the_first_failure_data()
{
    using Reason = korvel::platform::CopyError::Reason;
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("told");
    // Each row gives the fake failure's reason, code and message, and the line the error box
    // should show for B.
    QTest::newRow("destination exists")
        << int(Reason::exists) << system_codes.exists << "File exists" << "B: a file of that name exists already";
    // A system error is shown by its message. exists, interpreter_failed and unsafe_name have
    // wording of their own and an empty message.
    QTest::newRow("no space") << int(Reason::system_error) << system_codes.no_space << "No space left on device"
                              << "B: No space left on device";
    QTest::newRow("permission") << int(Reason::system_error) << system_codes.denied << "Permission denied"
                                << "B: Permission denied";
    // A cause without words of Korvel's own keeps the system's.
    QTest::newRow("other system error") << int(Reason::system_error) << system_codes.cross_device
                                        << "Invalid cross-device link"
                                        << "B: Invalid cross-device link";
    QTest::newRow("interpreter failed") << int(Reason::interpreter_failed) << 1 << "" << "B: the copy command failed";
    QTest::newRow("unsafe name") << int(Reason::unsafe_name) << 0 << "" << "B: this name is not allowed here";
}

void TestCopyPaste::paste_stops_at_the_first_failure()
{
    QFETCH(int, reason);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, told);
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText(host_list("Korvel\n/s/A\tA\n/s/B\tB\n/s/C\tC\n"));
    // The reason travels through the data table as an int and is cast back to the enum here.
    const korvel::platform::CopyError failure{korvel::platform::CopyError::Reason(reason), code,
                                              message.toStdString()};
    // Only call 1, B, fails; A succeeds and C is never tried.
    fixture.fakes.copier.result = [&](int call) { return call == 1 ? failure : korvel::platform::CopyError{}; };
    korvel::test::write_file(target() + "/appeared", "x");
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.copier.copies(), 2);
    // The Yes/No question first, then the one error box.
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).title, QStringLiteral("Korvel"));
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, "Error occurred during copy\n" + told);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).buttons, QStringList{"Dismiss"});
    // The progress dialog is gone once the failure is reported.
    QVERIFY(!window->findChild<korvel::ProgressDialog*>());
    // Even after a failure the list is read again and shows the file written after opening. The
    // fake copier itself writes nothing.
    QCOMPARE(file_names(window), QStringList{"appeared"});
    QVERIFY(korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled());
    // The list stays on the clipboard after a failure.
    QVERIFY(clipboard()->text().startsWith(host_list("Korvel\n/s/A")));
}

void TestCopyPaste::paste_asks_about_what_cannot_be_read_data()
{
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("boxes");
    const QString skipped = QStringLiteral("2 files were skipped:\nA: Input/output error\nC: Input/output error");
    // Buttons are indices into Skip, Skip All and Stop. With Skip twice, A and C each ask and all
    // four copies are tried. Skip All asks once and covers C too. Stop on A ends after one copy
    // with an error box.
    QTest::newRow("skip each") << QList<int>{0, 0} << 4
                               << QStringList{"A cannot be read: Input/output error",
                                              "C cannot be read: Input/output error", skipped};
    QTest::newRow("skip all") << QList<int>{1} << 4 << QStringList{"A cannot be read: Input/output error", skipped};
    QTest::newRow("stop") << QList<int>{2} << 1
                          << QStringList{"A cannot be read: Input/output error",
                                         "Error occurred during copy\nA: Input/output error"};
}

// A source that cannot be read asks, and the paste goes on past it; no other
// failure does (see paste_stops_at_the_first_failure).
void TestCopyPaste::paste_asks_about_what_cannot_be_read()
{
    QFETCH(QList<int>, buttons);
    QFETCH(int, copies);
    QFETCH(QStringList, boxes);
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText(host_list("Korvel\n/s/A\tA\n/s/B\tB\n/s/C\tC\n/s/D\tD\n"));
    const korvel::platform::CopyError unreadable{korvel::platform::CopyError::Reason::source_unreadable,
                                                 system_codes.input_output,
                                                 "Input/output error"};
    // Calls 0 and 2, A and C, cannot be read; B and D succeed.
    fixture.fakes.copier.result = [&](int call) {
        return call == 0 || call == 2 ? unreadable : korvel::platform::CopyError{};
    };
    fixture.fakes.boxes.answer_yes = true;
    // Scripted choices are used in order, one for each question after the Yes/No.
    for (const int button : buttons)
        fixture.fakes.boxes.choices.append(korvel::test::ScriptedMessageBoxes::Choice{button});
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.copier.copies(), copies);
    QStringList seen;
    // Each question's first paragraph; the files' sizes and dates under it have a test of their own.
    for (qsizetype i = 1; i < fixture.fakes.boxes.seen.size(); ++i)
        seen.append(fixture.fakes.boxes.seen.at(i).text.section(QStringLiteral("\n\n"), 0, 0));
    QCOMPARE(seen, boxes);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).buttons, (QStringList{"Skip", "Skip All", "Stop"}));
}

void TestCopyPaste::paste_asks_when_the_room_is_short_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("copies");
    QTest::newRow("continue") << 0 << 2;
    QTest::newRow("stop") << 1 << 0;
}

// A source larger than the free space, sparse so that it costs nothing: the
// question comes before the first copy.
void TestCopyPaste::paste_asks_when_the_room_is_short()
{
    QFETCH(int, button);
    QFETCH(int, copies);
    // free_bytes takes the target's path in the file system's encoding and is empty when the file
    // system does not report free space.
    const std::optional<std::int64_t> free = korvel::platform::free_bytes(QFile::encodeName(target()).toStdString());
    if (!free)
        QSKIP("The file system tells no free space");
    QFile huge(source() + "/huge");
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The size is 1 << 30 bytes above the free space, so the copy always needs more room than
    // there is.
    QVERIFY(huge.resize(*free + (qint64(1) << 30)));
    huge.close();
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    // Two sources, huge and NOTES.;1. Continue copies both; Stop copies neither.
    clipboard()->setText("Korvel\n" + source() + "/huge\thuge\n" + source() + "/NOTES.;1\tnotes\n");
    fixture.fakes.boxes.answer_yes = true;
    fixture.fakes.boxes.choices.append(korvel::test::ScriptedMessageBoxes::Choice{button});
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.copier.copies(), copies);
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QVERIFY2(fixture.fakes.boxes.seen.at(1).text.startsWith(target() + " has "), qPrintable(fixture.fakes.boxes.seen.at(1).text));
    QVERIFY(fixture.fakes.boxes.seen.at(1).text.contains(" MB free; the copy needs "));
    QCOMPARE(fixture.fakes.boxes.seen.at(1).buttons, (QStringList{"Continue", "Stop"}));
}

void TestCopyPaste::paste_refuses_unsafe_entries_data()
{
    QTest::addColumn<QString>("entry");
    // Each row's first entry is refused either for its name (a backslash, a ".." component, a lone
    // "." or a CR) or for its source (relative or holding ".."). The good "/s/B" line follows it.
    QTest::newRow("backslash in name") << "/s/A\t..\\evil";
    QTest::newRow("dotdot inside a tree name") << "/s/A\tsub/../../evil";
    QTest::newRow("dotdot") << "/s/A\t..";
    QTest::newRow("dot name") << "/s/A\t.";
    QTest::newRow("CR in name") << "/s/A\tname\r";
    QTest::newRow("relative source") << "s/A\tname";
    QTest::newRow("dotdot in source") << "/s/../etc/passwd\tname";
}

void TestCopyPaste::paste_refuses_unsafe_entries()
{
    QFETCH(QString, entry);
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    // host_list prefixes only sources that begin with "/", so the "s/A" row stays relative on each
    // host.
    clipboard()->setText(host_list("Korvel\n" + entry + "\n/s/B\tB\n"));
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    // B is not copied either: a refused first entry stops the paste before any copy.
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QVERIFY(fixture.fakes.boxes.seen.at(1).text.startsWith("Error occurred during copy\n"));
    QVERIFY(fixture.fakes.boxes.seen.at(1).text.endsWith(": this name is not allowed here"));
}

void TestCopyPaste::paste_hands_long_names_over_whole_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("599 characters") << 599;
    QTest::newRow("beyond 600 bytes") << 900;
}

void TestCopyPaste::paste_hands_long_names_over_whole()
{
    QFETCH(int, length);
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    // A name fits in one component of a file system; the source's path is
    // as long as the line needs.
    const QString name(200, u'n');
    // On POSIX with length 599, the source grows from "/s" (2 characters) to 203, then by "/" and
    // 196 more to 400. It stops there, since 400 plus the 200-character name reaches 599.
    QString source = host_path(QStringLiteral("/s"));
    while (source.size() + name.size() < length)
        source += u'/' + QString(std::min<qsizetype>(200, length - source.size() - name.size()), u'd');
    clipboard()->setText("Korvel\n" + source + "\t" + name + "\n");
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    // The copier receives the whole source and destination, with nothing cut off.
    QCOMPARE(fixture.fakes.copier.sources, QStringList{source});
    QCOMPARE(fixture.fakes.copier.destinations, QStringList{target() + "/" + name});
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
}

void TestCopyPaste::paste_needs_the_marker_at_the_start()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    // A marker later in the text does not count: Paste is disabled, and a direct paste beeps
    // without asking.
    clipboard()->setText("XXXXXXX/s/A\tname\nKorvel\n");
    QVERIFY(!korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled());
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
}

void TestCopyPaste::copy_leaves_out_what_paste_would_refuse()
{
#ifdef _WIN32
    QSKIP("Windows names hold neither control characters nor a double quote");
#endif
    // The names with a CR and an ESC are left out of the list; the double quote and the percent
    // sign are kept.
    for (const QString& name : {QStringLiteral("ends in CR\r"), QStringLiteral("esc\x1b[31mred"),
                                QStringLiteral("plain"), QStringLiteral("quote \" 100%")})
        korvel::test::write_file(target() + "/" + name, name.toUtf8());
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    window->select_all();
    window->copy_selected_files();
    QCOMPARE(clipboard()->text(), "Korvel\n" + target() + "/plain\tplain\n" + target()
                                      + "/quote \" 100%\tquote \" 100%\n");
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestCopyPaste::paste_with_the_real_copier_refuses_what_copy_never_lists_data()
{
    QTest::addColumn<QString>("path");
    // Each row names a source that copy would never list: a symbolic link, or a path with a "..",
    // "." or empty component. The system copier refuses each one.
    QTest::newRow("link to a file") << "/link";
    QTest::newRow("dot dot component") << "/sub/../READ_ME.TXT;1";
    QTest::newRow("dot component") << "/./READ_ME.TXT;1";
    QTest::newRow("empty component") << "//READ_ME.TXT;1";
}

void TestCopyPaste::paste_with_the_real_copier_refuses_what_copy_never_lists()
{
    QFETCH(QString, path);
#ifdef _WIN32
    if (path == QStringLiteral("/link"))
        QSKIP("On Windows QFile::link makes a shortcut, an ordinary file");
#endif
    // Both the "sub" folder and the link are made for every row, so each path names something that
    // exists.
    QVERIFY(QDir(source()).mkdir("sub"));
    QVERIFY(QFile::link(source() + "/READ_ME.TXT;1", source() + "/link"));
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* window = fixture.open(target(), real_copier);
    clipboard()->setText("Korvel\n" + source() + path + "\tcopied\n");
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    // The failure names the entry by its pasted name, "copied".
    QVERIFY(fixture.fakes.boxes.seen.at(1).text.startsWith("Error occurred during copy\ncopied: "));
    QVERIFY(file_names(window).isEmpty());
    // Hidden entries are listed too, so no partial or temporary file may remain in the target.
    QVERIFY(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TestCopyPaste::paste_into_a_half_filled_folder_data()
{
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("boxes");
    const QString notes_exists = QStringLiteral("notes exists already.");
    const QString read_me_exists = QStringLiteral("Read Me First.txt exists already.");
    const QString copied = QStringLiteral("Café au lait.txt=café");
    // Button indices follow Skip, Keep Both, Replace and Stop; a tick marks "Do the same for the
    // rest". Files are expected as name=content. The paste follows the shown order, so Café au
    // lait.txt is copied without a question, then notes asks, then Read Me First.txt.
    QTest::newRow("skip each") << QList<int>{0, 0} << QList<bool>{false, false}
                               << QStringList{copied, "Read Me First.txt=mine", "notes=keep me"}
                               << QStringList{notes_exists, read_me_exists,
                                              "2 files were skipped:\nnotes: a different file of that name exists\n"
                                              "Read Me First.txt: a different file of that name exists"};
    QTest::newRow("skip for the rest") << QList<int>{0} << QList<bool>{true}
                                       << QStringList{copied, "Read Me First.txt=mine", "notes=keep me"}
                                       << QStringList{notes_exists,
                                                      "2 files were skipped:\nnotes: a different file of that name "
                                                      "exists\nRead Me First.txt: a different file of that name exists"};
    // Keep Both puts " (2)" before the extension, giving "Read Me First (2).txt", or at the end
    // when there is none, giving "notes (2)".
    QTest::newRow("keep both for the rest")
        << QList<int>{1} << QList<bool>{true}
        << QStringList{copied, "Read Me First (2).txt=read me", "Read Me First.txt=mine", "notes=keep me",
                       "notes (2)=notes"}
        << QStringList{notes_exists, "2 entries were renamed:\nnotes -> notes (2)\nRead Me First.txt -> Read Me First (2).txt"};
    QTest::newRow("replace, then skip") << QList<int>{2, 0} << QList<bool>{false, false}
                                        << QStringList{copied, "Read Me First.txt=mine", "notes=notes"}
                                        << QStringList{notes_exists, read_me_exists,
                                                       "1 file was skipped:\nRead Me First.txt: a different file of "
                                                       "that name exists"};
    QTest::newRow("replace for the rest") << QList<int>{2} << QList<bool>{true}
                                          << QStringList{copied, "Read Me First.txt=read me", "notes=notes"}
                                          << QStringList{notes_exists};
    // Stop on notes ends the paste with an error. Read Me First.txt is never reached, but the Café
    // file was already copied.
    QTest::newRow("stop") << QList<int>{3} << QList<bool>{false}
                          << QStringList{copied, "Read Me First.txt=mine", "notes=keep me"}
                          << QStringList{notes_exists,
                                         "Error occurred during copy\nnotes: a file of that name exists already"};
}

// The question weighs the two files: the one there and the one pasted, each
// by its size and date.
void TestCopyPaste::a_name_there_asks_with_both_files_sizes_and_dates()
{
    korvel::test::write_file(target() + "/notes", "keep me");
    const QDateTime there_time(QDate(1999, 3, 4), QTime(5, 6, 7));
    const QDateTime pasted_time(QDate(2001, 11, 12), QTime(13, 14, 15));
    // Gives each file a known modification time: the target's notes holds 7 bytes ("keep me") and
    // the source holds 5 ("notes").
    for (const auto& [path, time] : {std::pair{target() + "/notes", there_time}, std::pair{source() + "/NOTES.;1", pasted_time}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QString asked;
    korvel::PasteAnswers answers = korvel::test::first_button_answers(asked, target());
    // The answer, skip, is Skip, the first of the conflict buttons.
    QCOMPARE(answers.conflict({source() + "/NOTES.;1", target() + "/notes", "notes"}),
             korvel::CopyQuestions::Conflict::skip);
    QCOMPARE(asked, QStringLiteral("notes exists already.\n\n"
                                   "In the destination: 7 bytes, last modified on Thu Mar 4 05:06:07 1999\n"
                                   "Pasted: 5 bytes, last modified on Mon Nov 12 13:14:15 2001"));
}

// Each file of a name that is there already asks; the answers ticked hold
// for the rest of the paste, and nothing there is changed but by Replace.
void TestCopyPaste::paste_into_a_half_filled_folder()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QList<bool>, ticks);
    QFETCH(QStringList, files);
    QFETCH(QStringList, boxes);
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* from = fixture.open(source(), real_copier);
    Korvel* to = fixture.open(target(), real_copier);
    // Written before the copy, so notes and Read Me First.txt clash with two of the three pasted
    // names.
    korvel::test::write_file(target() + "/notes", "keep me");
    korvel::test::write_file(target() + "/Read Me First.txt", "mine");
    from->select_all();
    from->copy_selected_files();
    fixture.fakes.boxes.answer_yes = true;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        fixture.fakes.boxes.choices.append({buttons.at(i), ticks.at(i)});
    QVERIFY(korvel::test::paste_and_wait(to));
    QStringList seen;
    // Each question's first paragraph; the files' sizes and dates under it have a test of their own.
    for (qsizetype i = 1; i < fixture.fakes.boxes.seen.size(); ++i)
        seen.append(fixture.fakes.boxes.seen.at(i).text.section(QStringLiteral("\n\n"), 0, 0));
    QCOMPARE(seen, boxes);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).buttons,
             (QStringList{"Skip", "Keep Both", "Replace", "Stop", "Do the same for the rest of this paste"}));
    QStringList found;
    // Reads each file in the target as name=content.
    for (const QString& name : QDir(target()).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(target() + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        found.append(name + u'=' + QString::fromUtf8(file.readAll()));
    }
    // Both lists are sorted the same way, so the order entryList returns does not matter.
    found.sort(Qt::CaseInsensitive);
    files.sort(Qt::CaseInsensitive);
    QCOMPARE(found, files);
}

// A file of the same size and time is the copy made before: no question.
void TestCopyPaste::paste_again_finds_the_files_there()
{
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* from = fixture.open(source(), real_copier);
    Korvel* to = fixture.open(target(), real_copier);
    from->select_all();
    from->copy_selected_files();
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(to));
    // The first paste asks only Yes/No and copies all three files.
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(korvel::test::paste_and_wait(to));
    // The second paste asks Yes/No again. Because each file there matches in size and time, it
    // reports "3 already there" instead of asking about conflicts.
    QCOMPARE(fixture.fakes.boxes.shown(), 3);
    QCOMPARE(fixture.fakes.boxes.seen.at(2).text, QStringLiteral("3 already there"));
}

// A Latin-1 name, as old discs and the trees copied from them hold it: the
// file is copied under the name the window shows it by, and reported renamed.
void TestCopyPaste::paste_reports_files_named_by_bytes_that_are_no_utf8()
{
#ifdef _WIN32
    QSKIP("A name of bytes that are no UTF-8 is POSIX's: Windows names are UTF-16");
#else
    QTemporaryDir scratch;
    const QString latin = scratch.filePath("latin");
    const korvel::test::RemovedAtEnd removed(latin);
    QVERIFY(QDir().mkpath(latin));
    // The name is written as raw bytes through write_file_at, and one of them is not valid UTF-8
    // on its own.
    korvel::test::write_file_at(QFile::encodeName(latin) + "/caf\xE9.txt", "latin");
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* from = fixture.open(latin, real_copier);
    Korvel* to = fixture.open(target(), real_copier);
    from->select_all();
    from->copy_selected_files();
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(to));
    QFile copied(target() + QStringLiteral("/caf\u00e9.txt"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("latin"));
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    // The report shows the original name with that byte escaped as \xe9, then the name the file
    // was copied under.
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, QStringLiteral("1 entry was renamed:\ncaf\\xe9.txt -> caf\u00e9.txt"));
#endif
}

void TestCopyPaste::progress_shows_only_for_long_jobs_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("shows");
    // The rows fix the rule. Nothing shows before the first file is done or after the last. 2000
    // ms elapsed is not enough but 2001 is. A job of 100000 files shows after 10 ms once 10 are
    // done.
    QTest::newRow("quick copies") << qint64(30) << qint64(1) << qint64(3) << false;
    QTest::newRow("just at the minimum") << qint64(2000) << qint64(1) << qint64(3) << false;
    QTest::newRow("over the minimum") << qint64(2001) << qint64(1) << qint64(3) << true;
    QTest::newRow("many small files") << qint64(10) << qint64(10) << qint64(100000) << true;
    QTest::newRow("nothing done yet") << qint64(9000) << qint64(0) << qint64(3) << false;
    QTest::newRow("all done") << qint64(9000) << qint64(3) << qint64(3) << false;
}

void TestCopyPaste::progress_shows_only_for_long_jobs()
{
    QFETCH(qint64, elapsed);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(bool, shows);
    QCOMPARE(korvel::progress_worth_showing(elapsed, done, total), shows);
}

namespace {

// Holds a copy of the fake copier, on the job's thread, until the test lets
// it go or the paste is cancelled, with a byte of it reported as a long file
// reports its first block.
class HeldCopy {
public:
    void hold(korvel::platform::CopyControl& control)
    {
        // Set first, so the test thread can see when the hold has begun.
        held_.store(true);
        control.add_bytes(1);
        // A release wakes the hold at once; a cancel, which signals no one, is
        // seen at the next look. Bounded, so that a broken paste cannot hang.
        constexpr int look_ms = 10;
        // 2000 looks of 10 ms each limit the hold to about 20 seconds.
        constexpr int looks = 2000;
        for (int look = 0; look < looks && !control.cancelled(); ++look) {
            if (released_.tryAcquire(1, look_ms))
                break;
        }
        // Records whether the hold ended through a cancel rather than a release or the time limit.
        saw_cancel_.store(control.cancelled());
    }
    bool held() const { return held_.load(); }
    bool saw_cancel() const { return saw_cancel_.load(); }
    void release() { released_.release(); }

private:
    // Atomic because the job's thread writes them while the test thread reads them.
    std::atomic<bool> held_{false};
    QSemaphore released_;
    std::atomic<bool> saw_cancel_{false};
};

// Pastes answer Yes, and the fake copier's copy number `held` waits in the hold.
void hold_copy(WindowFixture& fixture, HeldCopy& copy, int held)
{
    // Captures the HeldCopy by reference, so it must outlive the paste. The window-closing test
    // declares it outside the fixture's block for that reason.
    fixture.fakes.copier.during_copy = [&copy, held](int call, korvel::platform::CopyControl& control) {
        if (call == held)
            copy.hold(control);
    };
    fixture.fakes.boxes.answer_yes = true;
}

// Three real files of 100 KB, so that the job has bytes to count.
QString three_sources(const QString& dir)
{
    QString list = QStringLiteral("Korvel\n");
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        // Each line reads, for example, "<dir>/A\tLong A.txt\n".
        korvel::test::write_file(dir + "/" + name, QByteArray(100000, 'x'));
        list += dir + "/" + name + "\tLong " + name + ".txt\n";
    }
    return list;
}

korvel::ProgressDialog* progress_of(const Korvel* window)
{
    return window->findChild<korvel::ProgressDialog*>();
}

} // namespace

void TestCopyPaste::abort_stops_the_copy_in_progress()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(target());
    clipboard()->setText(three_sources(source()));
    HeldCopy copy;
    // Call 1, B, is held after A is done.
    hold_copy(fixture, copy, 1);
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    QVERIFY(window->paste_running());
    QTRY_VERIFY_WITH_TIMEOUT(progress_of(window) && progress_of(window)->isVisible(), 10000);
    QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(progress_of(window)->windowModality(), Qt::WindowModal);
    // The dialog's push button, clicked as a user would.
    QTest::mouseClick(progress_of(window)->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    // The held copy saw the cancel, so the abort reached the copier on the job's thread.
    QVERIFY(copy.saw_cancel());
    // The file in progress was the last one asked for; an abort is no failure to tell.
    QCOMPARE(fixture.fakes.copier.copies(), 2);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(window->cursor().shape() != Qt::WaitCursor);
    QVERIFY(!window->paste_running());
    QVERIFY(window->files()->isEnabled());
}

void TestCopyPaste::progress_names_the_file_and_counts_files_and_bytes()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText(three_sources(source()));
    HeldCopy copy;
    // Call 0 reports the whole first file; call 1 reports one byte and holds. That makes 100001 of
    // 300000 bytes.
    fixture.fakes.copier.during_copy = [&](int call, korvel::platform::CopyControl& control) {
        if (call == 0)
            control.add_bytes(100000);
        if (call == 1)
            copy.hold(control);
    };
    fixture.fakes.boxes.answer_yes = true;
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    QTRY_VERIFY_WITH_TIMEOUT(progress_of(window) && progress_of(window)->isVisible(), 10000);
    const auto texts = [&] {
        QStringList all;
        for (const QLabel* label : progress_of(window)->findChildren<QLabel*>())
            all.append(label->text());
        return all;
    };
    // Retried because the labels change when progress arrives from the job's thread, not at once.
    QTRY_VERIFY(texts().contains("Long B.txt"));
    // One file done, out of the three in the list.
    QVERIFY(texts().contains("1 of 3 files"));
    const QProgressBar* bar = progress_of(window)->findChild<QProgressBar*>();
    // A third of the bytes and a little of the second file.
    QVERIFY2(bar->value() >= bar->maximum() / 3 && bar->value() < bar->maximum() / 2, qPrintable(QString::number(bar->value())));
    copy.release();
    QVERIFY(finished.wait(5000));
    QCOMPARE(fixture.fakes.copier.copies(), 3);
}

void TestCopyPaste::while_a_paste_runs_only_its_window_is_held_off()
{
    WindowFixture fixture;
    Korvel* pasting = fixture.open(target());
    Korvel* other = fixture.open(source());
    clipboard()->setText(three_sources(source()));
    HeldCopy copy;
    // The first copy is held, so the paste is under way in the pasting window.
    hold_copy(fixture, copy, 0);
    QSignalSpy finished(pasting, &Korvel::paste_finished);
    pasting->paste();
    QTRY_VERIFY(copy.held());
    QVERIFY(!pasting->files()->isEnabled());
    QVERIFY(!pasting->directory_list()->isEnabled());
    QVERIFY(!pasting->menus()->isEnabled());
    QVERIFY(other->files()->isEnabled());
    QVERIFY(other->menus()->isEnabled());
    // The other window answers while the copy goes on.
    other->open_path(target());
    QCOMPARE(other->view().current_dir(), target());
    // A second paste of the same window waits for the first one.
    pasting->paste();
    // The second paste in the same window only beeps.
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    // Nor does the window's own step up (Backspace, Alt+Up) move it.
    const QList<QAction*> actions = pasting->actions();
    // Finds the window's step-up action by its Backspace shortcut.
    const auto up = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
        return action->shortcuts().contains(QKeySequence(Qt::Key_Backspace));
    });
    QVERIFY(up != actions.cend());
    (*up)->trigger();
    QCOMPARE(pasting->view().current_dir(), target());
    copy.release();
    QVERIFY(finished.wait(5000));
    QVERIFY(pasting->files()->isEnabled());
    QVERIFY(pasting->menus()->isEnabled());
}

// Nothing but the question stands over the window while it waits for an
// answer, and the progress comes back for the files after it.
void TestCopyPaste::the_progress_steps_aside_while_a_question_is_open()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(target());
    QString list = three_sources(source());
    // A fourth source, D, is added. The target already holds "Long C.txt", so C raises a question.
    korvel::test::write_file(source() + "/D", QByteArray(100000, 'x'));
    list += source() + "/D\tLong D.txt\n";
    clipboard()->setText(list);
    korvel::test::write_file(target() + "/Long C.txt", "mine");
    HeldCopy before;
    HeldCopy after;
    // A and B are copied, C is asked about and skipped, D is copied.
    fixture.fakes.copier.during_copy = [&](int call, korvel::platform::CopyControl& control) {
        if (call == 1)
            before.hold(control);
        if (call == 2)
            after.hold(control);
    };
    fixture.fakes.boxes.answer_yes = true;
    // Choice 0 skips C.
    fixture.fakes.boxes.choices.append(korvel::test::ScriptedMessageBoxes::Choice{0});
    std::optional<bool> progress_while_asked;
    // Runs when the conflict question is answered, recording whether the progress dialog was
    // visible at that moment.
    fixture.fakes.boxes.on_choice = [&] { progress_while_asked = progress_of(window)->isVisible(); };
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    QTRY_VERIFY_WITH_TIMEOUT(progress_of(window) && progress_of(window)->isVisible(), 10000);
    before.release();
    // After B is released, C is asked about and skipped, and D becomes call 2 and holds.
    QTRY_VERIFY_WITH_TIMEOUT(after.held(), 10000);
    QCOMPARE(progress_while_asked, std::optional<bool>(false));
    QTRY_VERIFY_WITH_TIMEOUT(progress_of(window) && progress_of(window)->isVisible(), 10000);
    after.release();
    QVERIFY(finished.wait(5000));
    // A, B and D are copied; C was skipped.
    QCOMPARE(fixture.fakes.copier.copies(), 3);
}

void TestCopyPaste::two_windows_paste_at_once()
{
    QTemporaryDir second_target;
    WindowFixture fixture;
    Korvel* first = fixture.open(target());
    Korvel* second = fixture.open(second_target.path());
    clipboard()->setText(three_sources(source()));
    HeldCopy copy;
    // The fake copier's calls are counted across both windows, so only the first paste's first
    // copy holds. The second paste's copies are calls 1 to 3.
    hold_copy(fixture, copy, 0);
    QSignalSpy first_finished(first, &Korvel::paste_finished);
    QSignalSpy second_finished(second, &Korvel::paste_finished);
    first->paste();
    QTRY_VERIFY(copy.held());
    second->paste();
    // The second window's paste runs to its end while the first is still held.
    QVERIFY(second_finished.wait(5000));
    QVERIFY(first->paste_running());
    copy.release();
    QVERIFY(first_finished.wait(5000));
    // Three copies from each paste.
    QCOMPARE(fixture.fakes.copier.copies(), 6);
    QCOMPARE(fixture.fakes.copier.destinations.filter(second_target.path()).size(), 3);
}

void TestCopyPaste::the_end_of_a_window_cancels_its_paste_and_waits()
{
    // Declared outside the block so it outlives the fixture, whose end closes the windows. The
    // copier hook still refers to it.
    HeldCopy copy;
    {
        WindowFixture fixture;
        Korvel* window = fixture.open(target());
        clipboard()->setText(three_sources(source()));
        hold_copy(fixture, copy, 0);
        window->paste();
        // The block then ends while the first copy is still held.
        QTRY_VERIFY(copy.held());
    }
    // The windows went with the fixture, their paste with them, and the copy in
    // progress was told to stop before the fakes it used were gone.
    QVERIFY(copy.saw_cancel());
}

QTEST_MAIN(TestCopyPaste)
#include "tst_copy_paste.moc"
