#include "support/forwarding_source.h"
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

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

// The file system, but the first reading of one directory's entries waits
// until the test lets it go, as a disc drive seeking or a network folder
// answering late does. The wait is bounded, so that a reading made on the
// GUI thread ends the test with a failure rather than a hang.
class HeldSource final : public korvel::test::ForwardingSource {
public:
    explicit HeldSource(QString held_dir)
        : held_dir_(std::move(held_dir))
    {
    }

    // Released on the reading's thread once the held reading has begun,
    // taken on the test's.
    mutable QSemaphore entered;
    void release() { go_.release(); }
    // Whether the held reading ended by its bound, not by release().
    mutable std::atomic<bool> timed_out{false};

private:
    void before_list(const QString& dir) const override { hold(dir); }
    void before_read_entries(const QString& dir) const override { hold(dir); }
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

// A window on dir reading through a source that holds SLOW, its moves read
// in the background as the program reads them, once its first listing is in.
struct HeldWindow {
    explicit HeldWindow(const QString& dir, bool in_background = true)
        : source(std::make_shared<HeldSource>(dir + "/SLOW"))
    {
        fixture.fakes.file_system = source;
        fixture.fakes.long_work.in_background = in_background;
        window = fixture.open(dir);
        QTest::qWaitFor([&] { return window->view().current_dir() == dir; }, 20000);
    }

    // The window sent into SLOW; true once its reading is held there.
    bool move_into_slow()
    {
        window->show_directory(window->view().current_dir() + "/SLOW");
        return source->entered.tryAcquire(1, 20000);
    }

    WindowFixture fixture;
    std::shared_ptr<HeldSource> source;
    Korvel* window = nullptr;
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
    HeldWindow held(root());
    Korvel* window = held.window;
    HeldSource* source = held.source.get();
    QCOMPARE(window->view().current_dir(), root());
    QVERIFY(held.move_into_slow());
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
    HeldWindow held(root());
    Korvel* window = held.window;
    HeldSource* source = held.source.get();
    QCOMPARE(window->view().current_dir(), root());
    QVERIFY(held.move_into_slow());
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
    HeldWindow held(root(), false);
    Korvel* window = held.window;
    HeldSource* source = held.source.get();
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
