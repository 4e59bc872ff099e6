#include "support/window_fixture.h"
#include "window/background_work.h"
#include "window/list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>

using korvel::DirectorySource;
using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

// The file system, but the first reading of one directory's entries waits
// until the test lets it go, as a disc drive seeking or a network folder
// answering late does. The wait is bounded, so that a reading made on the
// GUI thread ends the test with a failure rather than a hang.
class HeldSource final : public DirectorySource {
public:
    explicit HeldSource(QString held_dir)
        : held_dir_(std::move(held_dir))
    {
    }

    // Released from the reading's thread once the held reading has begun,
    // taken on the test's.
    mutable QSemaphore entered;
    void release() { go_.release(); }
    // Whether the held reading ended by its bound, not by release().
    mutable std::atomic<bool> timed_out{false};

    bool is_directory(const QString& dir) const override { return fs().is_directory(dir); }
    void list(const QString& dir, korvel::EntryKind kind, const std::function<void(QString)>& take) const override
    {
        hold(dir);
        fs().list(dir, kind, take);
    }
    QStringList entry_names(const QString& dir) const override { return fs().entry_names(dir); }
    bool read_entries(const QString& dir, const std::function<void(QString, korvel::EntryKind)>& take) const override
    {
        hold(dir);
        return fs().read_entries(dir, take);
    }
    std::optional<korvel::TransTable> table(const QString& dir, korvel::TableEncoding encoding) const override
    {
        return fs().table(dir, encoding);
    }
    std::optional<korvel::FileInfo> file_info(const QString& path) const override { return fs().file_info(path); }
    bool exists(const QString& path) const override { return fs().exists(path); }
    bool is_image(const QString& path) const override { return fs().is_image(path); }
    std::optional<ImageEntry> image_entry(const QString& path) const override { return fs().image_entry(path); }

private:
    static const DirectorySource& fs() { return *korvel::file_system_source(); }
    void hold(const QString& dir) const
    {
        if (dir != held_dir_ || held_.exchange(true))
            return;
        entered.release();
        if (!go_.tryAcquire(1, 10000))
            timed_out = true;
    }

    QString held_dir_;
    mutable std::atomic<bool> held_{false};
    mutable QSemaphore go_;
};

bool wait_cursor_shown()
{
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Whether an event posted to the window now is handled while the reading is held.
bool window_answers(Korvel* window)
{
    bool answered = false;
    QTimer::singleShot(0, window, [&answered] { answered = true; });
    QTest::qWaitFor([&answered] { return answered; }, 20000);
    return answered;
}

} // namespace

class TestBackgroundListing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void a_slow_directory_is_listed_while_the_window_answers();
    void a_later_move_wins_over_one_still_read();
    void copy_directory_walks_while_the_window_answers();

private:
    QString root() const { return scratch_->path(); }
    std::optional<QTemporaryDir> scratch_;
};

void TestBackgroundListing::init()
{
    scratch_.emplace();
    QVERIFY(QDir(root()).mkpath("SLOW/INNER"));
    QVERIFY(QDir(root()).mkpath("OTHER"));
    for (const QString& file : {"SLOW/A.TXT;1", "SLOW/B.TXT;1", "SLOW/INNER/C.TXT;1"}) {
        QFile made(root() + "/" + file);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
}

void TestBackgroundListing::a_slow_directory_is_listed_while_the_window_answers()
{
    WindowFixture fixture;
    auto source = std::make_shared<HeldSource>(root() + "/SLOW");
    fixture.fakes.file_system = source;
    fixture.fakes.long_work.in_background = true;
    Korvel* window = fixture.open(root());
    QTRY_COMPARE_WITH_TIMEOUT(window->view().current_dir(), root(), 20000);
    window->show_directory(root() + "/SLOW");
    QVERIFY(source->entered.tryAcquire(1, 20000));
    // Held: the window still shows where it was, whole, under the wait cursor,
    // and handles its events.
    QVERIFY(window_answers(window));
    QVERIFY(window->view().reading());
    QVERIFY(wait_cursor_shown());
    QCOMPARE(window->view().current_dir(), root());
    QCOMPARE(korvel::test::entries(window->directory_list()), (QStringList{".", "..", "OTHER", "SLOW"}));
    source->release();
    QTRY_COMPARE_WITH_TIMEOUT(window->view().current_dir(), root() + "/SLOW", 20000);
    QVERIFY(!source->timed_out);
    QCOMPARE(korvel::test::entries(window->files()), (QStringList{"A.TXT;1", "B.TXT;1"}));
    QCOMPARE(korvel::test::entries(window->directory_list()), (QStringList{".", "..", "INNER"}));
    QCOMPARE(window->windowTitle(), root() + "/SLOW");
    QVERIFY(!window->view().reading());
    QVERIFY(!wait_cursor_shown());
}

// Going on elsewhere while a directory is still being read: the later move
// shows, and the earlier one's rows, once read, are dropped.
void TestBackgroundListing::a_later_move_wins_over_one_still_read()
{
    WindowFixture fixture;
    auto source = std::make_shared<HeldSource>(root() + "/SLOW");
    fixture.fakes.file_system = source;
    fixture.fakes.long_work.in_background = true;
    Korvel* window = fixture.open(root());
    QTRY_COMPARE_WITH_TIMEOUT(window->view().current_dir(), root(), 20000);
    window->show_directory(root() + "/SLOW");
    QVERIFY(source->entered.tryAcquire(1, 20000));
    window->show_directory(root() + "/OTHER");
    QTRY_COMPARE_WITH_TIMEOUT(window->view().current_dir(), root() + "/OTHER", 20000);
    source->release();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<korvel::BackgroundWork*>().isEmpty(), 20000);
    QCOMPARE(window->view().current_dir(), root() + "/OTHER");
    QCOMPARE(korvel::test::entries(window->directory_list()), (QStringList{".", ".."}));
    QVERIFY(!source->timed_out);
}

void TestBackgroundListing::copy_directory_walks_while_the_window_answers()
{
    WindowFixture fixture;
    auto source = std::make_shared<HeldSource>(root() + "/SLOW");
    fixture.fakes.file_system = source;
    Korvel* window = fixture.open(root());
    window->directory_list()->set_current_item(window->directory_list()->index_of("SLOW"));
    QApplication::clipboard()->setText("Korvel\n/earlier\tlist\n");
    QSignalSpy copied(window, &Korvel::copy_finished);
    window->copy_directory();
    QVERIFY(source->entered.tryAcquire(1, 20000));
    // The list before is gone at once, so that no paste takes it meanwhile.
    QVERIFY(window_answers(window));
    QVERIFY(window->copy_building());
    QVERIFY(wait_cursor_shown());
    QCOMPARE(QApplication::clipboard()->text(), QString());
    source->release();
    QVERIFY(copied.wait(20000));
    QVERIFY(!source->timed_out);
    const QString slow = root() + "/SLOW";
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + slow + "\tSLOW/\n" + slow + "/A.TXT;1\tSLOW/A.TXT;1\n" + slow
                                                    + "/B.TXT;1\tSLOW/B.TXT;1\n" + slow + "/INNER\tSLOW/INNER/\n" + slow
                                                    + "/INNER/C.TXT;1\tSLOW/INNER/C.TXT;1\n");
    QVERIFY(!wait_cursor_shown());
}

QTEST_MAIN(TestBackgroundListing)
#include "tst_background_listing.moc"
