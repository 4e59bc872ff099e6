#include "app/quit_on_signal.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <csignal>

class TestQuitOnSignal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_signal_ends_the_event_loop_data();
    void a_signal_ends_the_event_loop();
};

void TestQuitOnSignal::a_signal_ends_the_event_loop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

// The loop ends with the status a program ended by the signal has, and the
// program is still there to let its windows go.
void TestQuitOnSignal::a_signal_ends_the_event_loop()
{
    QFETCH(int, signal);
    const korvel::QuitOnSignal quit;
    QTimer::singleShot(0, [signal] { std::raise(signal); });
    QCOMPARE(QCoreApplication::exec(), 128 + signal);
    QCOMPARE(quit.signal(), signal);
}

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quit_on_signal.moc"
