#include "window/background_work.h"

#include <QApplication>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

using korvel::BackgroundWork;

namespace {

bool wait_cursor_shown()
{
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Work that holds until the test lets it go, and says whether it saw a stop.
struct HeldWork {
    QSemaphore started;
    QSemaphore go;
    std::atomic<bool> saw_stop{false};
    std::atomic<bool> done{false};

    std::function<void(const std::stop_token&)> work()
    {
        return [this](const std::stop_token& stop) {
            started.release();
            // Held until let go, or until a stop is asked for.
            while (!go.tryAcquire(1, 1)) {
                if (stop.stop_requested()) {
                    saw_stop = true;
                    return;
                }
            }
            saw_stop = stop.stop_requested();
            done = true;
        };
    }
};

} // namespace

class TestBackgroundWork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_end_comes_through_the_event_loop_under_the_wait_cursor();
    void abandoned_work_tells_nothing_and_goes();
    void stopped_work_still_tells_its_end();
    void the_end_of_the_owner_stops_the_work_and_waits();
};

void TestBackgroundWork::the_end_comes_through_the_event_loop_under_the_wait_cursor()
{
    QObject owner;
    HeldWork held;
    auto* work = new BackgroundWork(held.work(), &owner, BackgroundWork::Cursor::wait);
    QSignalSpy finished(work, &BackgroundWork::finished);
    QVERIFY(held.started.tryAcquire(1, 20000));
    // Working, and the event loop free: events are handled meanwhile.
    QVERIFY(wait_cursor_shown());
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    held.go.release();
    QVERIFY(finished.wait(20000));
    QVERIFY(held.done);
    QVERIFY(!held.saw_stop);
    QVERIFY(!wait_cursor_shown());
}

void TestBackgroundWork::abandoned_work_tells_nothing_and_goes()
{
    QObject owner;
    HeldWork held;
    QPointer<BackgroundWork> work = new BackgroundWork(held.work(), &owner, BackgroundWork::Cursor::wait);
    QSignalSpy finished(work.data(), &BackgroundWork::finished);
    QSignalSpy destroyed(work.data(), &QObject::destroyed);
    QVERIFY(held.started.tryAcquire(1, 20000));
    work->abandon();
    // The cursor is back at once, while the work still winds down.
    QVERIFY(!wait_cursor_shown());
    QVERIFY(destroyed.wait(20000));
    QVERIFY(held.saw_stop);
    QVERIFY(!held.done);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(work.isNull());
}

// A search's Stop: the work winds down and its end is told, so that what it
// found so far is taken; no cursor was asked for, so none shows.
void TestBackgroundWork::stopped_work_still_tells_its_end()
{
    QObject owner;
    HeldWork held;
    auto* work = new BackgroundWork(held.work(), &owner);
    QSignalSpy finished(work, &BackgroundWork::finished);
    QVERIFY(held.started.tryAcquire(1, 20000));
    QVERIFY(!wait_cursor_shown());
    work->request_stop();
    QVERIFY(work->stop_requested());
    QVERIFY(finished.wait(20000));
    QVERIFY(held.saw_stop);
    QVERIFY(!held.done);
}

void TestBackgroundWork::the_end_of_the_owner_stops_the_work_and_waits()
{
    HeldWork held;
    {
        QObject owner;
        new BackgroundWork(held.work(), &owner);
        QVERIFY(held.started.tryAcquire(1, 20000));
    }
    // The owner's end waited for the work, which had been told to stop.
    QVERIFY(held.saw_stop);
    QVERIFY(!held.done);
    QVERIFY(!wait_cursor_shown());
}

QTEST_MAIN(TestBackgroundWork)
#include "tst_background_work.moc"
