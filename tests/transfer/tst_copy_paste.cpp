#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "transfer/copy_progress.h"
#include "transfer/progress_dialog.h"
#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

QClipboard* clipboard()
{
    return QApplication::clipboard();
}

} // namespace

class TestCopyPaste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copy_lists_selected_files_under_their_shown_names();
    void copy_leaves_out_what_does_not_resolve();
    void copy_with_nothing_to_list_beeps_and_keeps_the_clipboard();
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
    void paste_refuses_unsafe_entries_data();
    void paste_refuses_unsafe_entries();
    void paste_hands_long_names_over_whole_data();
    void paste_hands_long_names_over_whole();
    void paste_needs_the_marker_at_the_start();
    void copy_leaves_out_what_paste_would_refuse();
    void paste_with_the_real_copier_refuses_what_copy_never_lists_data();
    void paste_with_the_real_copier_refuses_what_copy_never_lists();
    void paste_with_the_real_copier_never_changes_an_existing_file();
    void progress_shows_only_for_long_jobs_data();
    void progress_shows_only_for_long_jobs();
    void abort_stops_before_the_next_file();

private:
    std::optional<QTemporaryDir> source_;
    std::optional<QTemporaryDir> target_;
    QString source() const { return QDir(source_->path()).canonicalPath(); }
    QString target() const { return QDir(target_->path()).canonicalPath(); }
    QStringList file_names(Korvel* window) const;
};

QStringList TestCopyPaste::file_names(Korvel* window) const
{
    QStringList names;
    for (int i = 0; i < window->files()->count(); ++i)
        names.append(window->files()->text(i));
    return names;
}

void TestCopyPaste::init()
{
    source_.emplace();
    target_.emplace();
    clipboard()->clear();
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
    QCOMPARE(file_names(window), (QStringList{"Café au lait.txt", "notes", "Read Me First.txt"}));
    window->select_all();
    window->copy_selected_files();
    const QString expected = "Korvel\n" + source() + "/CAFE.TXT;1\tCafé au lait.txt\n" + source()
                           + "/NOTES.;1\tnotes\n" + source() + "/READ_ME.TXT;1\tRead Me First.txt\n";
    QCOMPARE(clipboard()->text(), expected);
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
    QVERIFY(window->paste_id->isEnabled());
}

void TestCopyPaste::copy_leaves_out_what_does_not_resolve()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    window->select_all();
    QFile::remove(source() + "/NOTES.;1");
    window->copy_selected_files();
    const QString expected = "Korvel\n" + source() + "/CAFE.TXT;1\tCafé au lait.txt\n" + source()
                           + "/READ_ME.TXT;1\tRead Me First.txt\n";
    QCOMPARE(clipboard()->text(), expected);
}

void TestCopyPaste::copy_with_nothing_to_list_beeps_and_keeps_the_clipboard()
{
    korvel::test::write_file(target() + "/tab\there", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    Korvel* tabbed = fixture.open(target());
    clipboard()->setText("Korvel\n/earlier\tlist\n");
    window->copy_selected_files();
    tabbed->select_all();
    tabbed->copy_selected_files();
    QFile::remove(source() + "/READ_ME.TXT;1");
    window->files()->set_selected(2, true);
    window->copy_selected_files();
    QCOMPARE(fixture.fakes.beeper.beeps, 3);
    QCOMPARE(clipboard()->text(), QStringLiteral("Korvel\n/earlier\tlist\n"));
    QVERIFY(window->paste_id->isEnabled());
}

void TestCopyPaste::paste_follows_the_clipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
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
    QCOMPARE(window->paste_id->isEnabled(), enabled);
}

void TestCopyPaste::paste_follows_the_clipboard_in_every_window()
{
    WindowFixture fixture;
    Korvel* first = fixture.open(source());
    Korvel* second = fixture.open(target());
    clipboard()->setText("Korvel\n/a\tb\n");
    QVERIFY(first->paste_id->isEnabled() && second->paste_id->isEnabled());
    clipboard()->clear();
    QVERIFY(!first->paste_id->isEnabled() && !second->paste_id->isEnabled());
    clipboard()->setText("Korvel\n/a\tb\n");
    clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(!first->paste_id->isEnabled() && !second->paste_id->isEnabled());
}

void TestCopyPaste::a_new_window_starts_with_paste_as_the_clipboard_says()
{
    WindowFixture fixture;
    QVERIFY(!fixture.open(source())->paste_id->isEnabled());
    clipboard()->setText("Korvel\n");
    QVERIFY(fixture.open(source())->paste_id->isEnabled());
}

void TestCopyPaste::paste_without_marker_beeps()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("/a\tb\n");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
}

void TestCopyPaste::paste_answered_no_does_nothing()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n/a\tb\n");
    korvel::test::write_file(target() + "/appeared", "x");
    window->paste();
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).title, QStringLiteral("Korvel"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, "Copy files to " + target() + "\n1 file from /");
    QCOMPARE(fixture.fakes.boxes.seen.at(0).buttons, (QStringList{"Yes", "No"}));
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    QVERIFY(file_names(window).isEmpty());
}

void TestCopyPaste::paste_of_only_the_marker_runs_nothing_and_lists_again()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n");
    korvel::test::write_file(target() + "/appeared", "x");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    QCOMPARE(file_names(window), QStringList{"appeared"});
}

void TestCopyPaste::paste_copies_each_entry_under_its_name()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n/media/cd/DOCS/READ_ME.TXT\tRead Me First.txt\n//B.TXT;1\tB file\n");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, "Copy files to " + target() + "\n2 files from 2 directories");
    QCOMPARE(fixture.fakes.copier.sources, (QStringList{"/media/cd/DOCS/READ_ME.TXT", "//B.TXT;1"}));
    QCOMPARE(fixture.fakes.copier.destinations,
             (QStringList{target() + "/Read Me First.txt", target() + "/B file"}));
}

void TestCopyPaste::paste_stops_at_the_first_failure_data()
{
    using Reason = korvel::platform::CopyError::Reason;
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("destination exists") << int(Reason::exists) << EEXIST << "File exists";
    QTest::newRow("system error") << int(Reason::system_error) << ENOSPC << "No space left on device";
    QTest::newRow("interpreter failed") << int(Reason::interpreter_failed) << 1 << "";
    QTest::newRow("unsafe name") << int(Reason::unsafe_name) << 0 << "";
}

void TestCopyPaste::paste_stops_at_the_first_failure()
{
    QFETCH(int, reason);
    QFETCH(int, code);
    QFETCH(QString, message);
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("Korvel\n/s/A\tA\n/s/B\tB\n/s/C\tC\n");
    const korvel::platform::CopyError failure{korvel::platform::CopyError::Reason(reason), code,
                                              message.toStdString()};
    fixture.fakes.copier.result = [&](int call) { return call == 1 ? failure : korvel::platform::CopyError{}; };
    korvel::test::write_file(target() + "/appeared", "x");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.copier.copies(), 2);
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).title, QStringLiteral("Korvel"));
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, QStringLiteral("Error occurred during copy"));
    QCOMPARE(fixture.fakes.boxes.seen.at(1).buttons, QStringList{"Dismiss"});
    QVERIFY(!window->findChild<korvel::ProgressDialog*>());
    QCOMPARE(file_names(window), QStringList{"appeared"});
    QVERIFY(window->paste_id->isEnabled());
    QVERIFY(clipboard()->text().startsWith("Korvel\n/s/A"));
}

void TestCopyPaste::paste_refuses_unsafe_entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("backslash in name") << "/s/A\t..\\evil";
    QTest::newRow("slash in name") << "/s/A\tsub/evil";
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
    clipboard()->setText("Korvel\n" + entry + "\n/s/B\tB\n");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, QStringLiteral("Error occurred during copy"));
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
    const QString name(length, u'n');
    clipboard()->setText("Korvel\n/s/X\t" + name + "\n");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.copier.destinations, QStringList{target() + "/" + name});
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
}

void TestCopyPaste::paste_needs_the_marker_at_the_start()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText("XXXXXXX/s/A\tname\nKorvel\n");
    QVERIFY(!window->paste_id->isEnabled());
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(fixture.fakes.copier.sources.isEmpty());
}

void TestCopyPaste::copy_leaves_out_what_paste_would_refuse()
{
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
    QTest::newRow("link to a file") << "/link";
    QTest::newRow("dot dot component") << "/sub/../READ_ME.TXT;1";
    QTest::newRow("dot component") << "/./READ_ME.TXT;1";
    QTest::newRow("empty component") << "//READ_ME.TXT;1";
}

void TestCopyPaste::paste_with_the_real_copier_refuses_what_copy_never_lists()
{
    QFETCH(QString, path);
    QVERIFY(QDir(source()).mkdir("sub"));
    QVERIFY(QFile::link(source() + "/READ_ME.TXT;1", source() + "/link"));
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* window = fixture.open(target(), real_copier);
    clipboard()->setText("Korvel\n" + source() + path + "\tcopied\n");
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, QStringLiteral("Error occurred during copy"));
    QVERIFY(file_names(window).isEmpty());
    QVERIFY(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TestCopyPaste::paste_with_the_real_copier_never_changes_an_existing_file()
{
    WindowFixture fixture;
    const korvel::Services real_copier = fixture.fakes.services_with(korvel::platform::system_copier());
    Korvel* from = fixture.open(source(), real_copier);
    Korvel* to = fixture.open(target(), real_copier);
    korvel::test::write_file(target() + "/notes", "keep me");
    from->select_all();
    from->copy_selected_files();
    fixture.fakes.boxes.answer_yes = true;
    to->paste();
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, QStringLiteral("Error occurred during copy"));
    QCOMPARE(file_names(to), (QStringList{"Café au lait.txt", "notes"}));
    QFile kept(target() + "/notes");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    QFile copied(target() + "/Café au lait.txt");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("café"));
}

void TestCopyPaste::progress_shows_only_for_long_jobs_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("shows");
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

void TestCopyPaste::abort_stops_before_the_next_file()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(target());
    clipboard()->setText("Korvel\n/s/A\tA\n/s/B\tB\n/s/C\tC\n");
    bool dialog_was_shown = false;
    bool wait_cursor_during_copy = false;
    fixture.fakes.copier.during_copy = [&](int call) {
        wait_cursor_during_copy = window->cursor().shape() == Qt::WaitCursor;
        if (call == 0) {
            // Long enough that the two files left look like more than the minimum duration.
            QThread::msleep(2200);
            return;
        }
        // The user presses Abort Copy while the second file is copied; the press is
        // handled at the next step.
        auto* dialog = window->findChild<korvel::ProgressDialog*>();
        dialog_was_shown = dialog && dialog->isVisible();
        if (dialog)
            QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(), &QPushButton::click, Qt::QueuedConnection);
    };
    fixture.fakes.boxes.answer_yes = true;
    window->paste();
    QVERIFY(dialog_was_shown);
    QVERIFY(wait_cursor_during_copy);
    QCOMPARE(fixture.fakes.copier.copies(), 2);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(window->cursor().shape() != Qt::WaitCursor);
}

QTEST_MAIN(TestCopyPaste)
#include "tst_copy_paste.moc"
