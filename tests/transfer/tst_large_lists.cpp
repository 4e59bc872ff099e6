// Copy and Paste of lists too large to build or read on the GUI thread: the
// slot returns to the event loop at once, the list comes later, byte for
// byte as a small one, and a window closed meanwhile leaves nothing behind.
#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "window/background_work.h"
#include "window/list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

// Enough files that Copy builds their list off the GUI thread.
constexpr int many_files = 12000;
// Enough entries that Paste reads their list off the GUI thread: a million
// characters and more.
constexpr int many_entries = 12000;
// A bound on waiting for a Copy or Paste of them, which under an emulated Windows
// takes tens of seconds; it is reached only when the work hangs.
constexpr int work_bound_ms = 300000;

QClipboard* clipboard()
{
    return QApplication::clipboard();
}

QString file_name(int i)
{
    return QStringLiteral("file %1.txt").arg(i, 5, 10, QLatin1Char('0'));
}

bool wait_cursor_shown()
{
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Waits until every work of the window in the background has ended and gone
// and what it posted is handled; false when there was none.
bool wait_for_background_end(Korvel* window)
{
    const QList<korvel::BackgroundWork*> works = window->findChildren<korvel::BackgroundWork*>();
    for (korvel::BackgroundWork* found : works) {
        const QPointer<korvel::BackgroundWork> work = found;
        QSignalSpy destroyed(found, &QObject::destroyed);
        if (!work.isNull() && !destroyed.wait(20000))
            return false;
    }
    QCoreApplication::processEvents();
    return !works.isEmpty();
}

} // namespace

class TestLargeLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void copy_returns_before_its_list_and_lists_as_ever();
    void a_later_copy_wins_data();
    void a_later_copy_wins();
    void closing_the_window_stops_its_copy_data();
    void closing_the_window_stops_its_copy();
    void paste_reads_a_large_list_before_it_asks();
    void paste_of_a_large_list_answered_no_ends_the_paste();
    void closing_the_window_stops_its_paste_reading();

private:
    QString source() const { return QDir(source_->path()).canonicalPath(); }
    QString target() const { return QDir(target_->path()).canonicalPath(); }
    // The list Copy makes of every source file, as a small Copy writes it.
    QString expected_list() const;
    // Another program's list of many entries of files that are not there.
    QString long_list() const;

    std::optional<QTemporaryDir> source_;
    std::optional<QTemporaryDir> target_;
};

void TestLargeLists::initTestCase()
{
    source_.emplace();
    for (int i = 0; i < many_files; ++i)
        korvel::test::write_file(source() + u'/' + file_name(i), "x");
}

void TestLargeLists::init()
{
    target_.emplace();
    clipboard()->clear();
}

QString TestLargeLists::expected_list() const
{
    QString list = QStringLiteral("Korvel\n");
    for (int i = 0; i < many_files; ++i)
        list += source() + u'/' + file_name(i) + u'\t' + file_name(i) + u'\n';
    return list;
}

QString TestLargeLists::long_list() const
{
    QString list = QStringLiteral("Korvel\n");
    const QString dir = source() + QStringLiteral("/not there/a directory of a long name for a long list");
    for (int i = 0; i < many_entries; ++i)
        list += dir + u'/' + file_name(i) + u'\t' + file_name(i) + u'\n';
    return list;
}

void TestLargeLists::copy_returns_before_its_list_and_lists_as_ever()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    Korvel* other = fixture.open(target());
    clipboard()->setText(QStringLiteral("Korvel\n/earlier\tlist\n"));
    QVERIFY(korvel::test::menu_item(other, {"Edit"}, "Paste")->isEnabled());
    window->select_all();
    QSignalSpy changed(clipboard(), &QClipboard::dataChanged);
    QSignalSpy finished(window, &Korvel::copy_finished);
    window->copy_selected_files();
    // Back in the event loop with the list still being built: the list before
    // is gone already, so no window pastes it meanwhile.
    QVERIFY(window->copy_building());
    QVERIFY(wait_cursor_shown());
    QVERIFY(clipboard()->text().isEmpty());
    QVERIFY(!korvel::test::menu_item(other, {"Edit"}, "Paste")->isEnabled());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(work_bound_ms));
    QCOMPARE(clipboard()->text(), expected_list());
    QVERIFY(changed.count() >= 2);
    QVERIFY(!window->copy_building());
    QVERIFY(!wait_cursor_shown());
    QVERIFY(korvel::test::menu_item(other, {"Edit"}, "Paste")->isEnabled());
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestLargeLists::a_later_copy_wins_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("a large one") << true;
    QTest::newRow("a small one") << false;
}

void TestLargeLists::a_later_copy_wins()
{
    QFETCH(bool, large);
    WindowFixture fixture;
    Korvel* window = fixture.open(source());
    window->select_all();
    QSignalSpy finished(window, &Korvel::copy_finished);
    window->copy_selected_files();
    const QString first_line = source() + u'/' + file_name(0) + u'\t' + file_name(0) + u'\n';
    QString expected = QStringLiteral("Korvel\n") + first_line;
    if (large) {
        window->files()->set_selected(0, false);
        expected = QString(expected_list()).remove(first_line);
    } else {
        window->files()->clearSelection();
        window->files()->set_selected(0, true);
    }
    window->copy_selected_files();
    QVERIFY(wait_for_background_end(window));
    // Only the later list ever reaches the clipboard.
    QCOMPARE(finished.count(), large ? 1 : 0);
    QCOMPARE(clipboard()->text(), expected);
    QVERIFY(!window->copy_building());
}

void TestLargeLists::closing_the_window_stops_its_copy_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

void TestLargeLists::closing_the_window_stops_its_copy()
{
    QFETCH(bool, deleted);
    WindowFixture fixture;
    auto owned = std::make_unique<Korvel>(fixture.fakes.services(), source());
    Korvel* window = owned.get();
    Korvel* other = fixture.open(target());
    window->show();
    window->select_all();
    QSignalSpy finished(window, &Korvel::copy_finished);
    window->copy_selected_files();
    QVERIFY(window->copy_building());
    if (deleted) {
        // The window's end waits for its work, which touches nothing of it.
        owned.reset();
        QCoreApplication::processEvents();
    } else {
        window->close();
        QVERIFY(!window->copy_building());
        QVERIFY(wait_for_background_end(window));
        QCOMPARE(finished.count(), 0);
    }
    QVERIFY(!wait_cursor_shown());
    QVERIFY(clipboard()->text().isEmpty());
    QVERIFY(!korvel::test::menu_item(other, {"Edit"}, "Paste")->isEnabled());
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestLargeLists::paste_reads_a_large_list_before_it_asks()
{
    WindowFixture fixture;
    fixture.fakes.boxes.answer_yes = true;
    Korvel* window = fixture.open(target());
    const QString list = long_list();
    QVERIFY(list.size() >= 1000000);
    clipboard()->setText(list);
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    // The list is read off the GUI thread: no question yet, and the window
    // counts as pasting, so that a second paste waits its turn.
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(window->paste_running());
    QVERIFY(wait_cursor_shown());
    window->paste();
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QVERIFY(finished.wait(work_bound_ms));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    const QString from = source() + QStringLiteral("/not there/a directory of a long name for a long list");
    QCOMPARE(fixture.fakes.boxes.seen.first().text,
             "Copy files to " + target() + "\n" + QString::number(many_entries) + " files from " + from);
    // Every entry taken, in order, under its name.
    QCOMPARE(fixture.fakes.copier.copies(), many_entries);
    for (const int i : {0, 1, many_entries / 2, many_entries - 1}) {
        QCOMPARE(fixture.fakes.copier.sources.at(i), from + u'/' + file_name(i));
        QCOMPARE(QFileInfo(fixture.fakes.copier.destinations.at(i)).fileName(), file_name(i));
        QCOMPARE(QFileInfo(fixture.fakes.copier.destinations.at(i)).absolutePath(), target());
    }
    QVERIFY(!window->paste_running());
}

void TestLargeLists::paste_of_a_large_list_answered_no_ends_the_paste()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(target());
    clipboard()->setText(long_list());
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    QVERIFY(window->paste_running());
    QVERIFY(finished.wait(work_bound_ms));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.copier.copies(), 0);
    QVERIFY(!window->paste_running());
    QVERIFY(!wait_cursor_shown());
    // The list stays on the clipboard, to be pasted again.
    QCOMPARE(clipboard()->text(), long_list());
}

void TestLargeLists::closing_the_window_stops_its_paste_reading()
{
    WindowFixture fixture;
    fixture.fakes.boxes.answer_yes = true;
    Korvel* window = fixture.open(target());
    window->show();
    clipboard()->setText(long_list());
    QSignalSpy finished(window, &Korvel::paste_finished);
    window->paste();
    QVERIFY(window->paste_running());
    window->close();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!window->paste_running());
    QVERIFY(wait_for_background_end(window));
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QCOMPARE(fixture.fakes.copier.copies(), 0);
    QVERIFY(!wait_cursor_shown());
}

QTEST_MAIN(TestLargeLists)
#include "tst_large_lists.moc"
