/*
 * Checks two things. First, how korvel::paste_items turns a transfer list into a CopyPlan. Second,
 * how a CopyJob drives a copier through a plan. The tests use RecordingCopier, a fake whose
 * during_copy and result hooks script each copy call by its index (0 for the first item). The job
 * tests then read progress(), failure() and was_cancelled() after run() returns. Where a hook has
 * to reach the job while it runs, the test holds a pointer and sets it after the job is built but
 * before run().
 */
#include "support/disc_builder.h"
#include "support/fake_services.h"
#include "transfer/copy_job.h"

#include <QTemporaryDir>
#include <QTest>

using korvel::CopyItem;
using korvel::CopyJob;
using Reason = korvel::platform::CopyError::Reason;

class TestCopyJob : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paste_items_follow_the_list_data();
    void paste_items_follow_the_list();
    void sources_are_sized_before_the_first_copy();
    void a_copier_that_reports_no_bytes_still_counts_its_files();
    void the_job_stops_at_the_first_failure_and_names_its_file();
    void a_refused_entry_stops_the_job_before_the_copier_sees_it();
    void a_cancel_stops_the_job_and_is_no_failure();
};

void TestCopyJob::paste_items_follow_the_list_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QList<bool>>("allowed");
    // "@": a drive on Windows, whose transfer lists and destinations carry one.
    QTest::newRow("two files") << "Korvel\n@/cd/A.TXT;1\tRead Me.txt\n@/cd/B\tb\n"
                               << QStringList{"@/dest/Read Me.txt", "@/dest/b"} << QList<bool>{true, true};
    // The refused ".." entry still gives an item, with an empty destination and allowed false, so
    // the entries after it keep their positions.
    QTest::newRow("a refused entry keeps its place") << "Korvel\n@/cd/A\t..\n@/cd/B\tb\n"
                                                     << QStringList{"", "@/dest/b"} << QList<bool>{false, true};
    // The last entry has no closing LF, so it is dropped and only "a" comes through.
    QTest::newRow("an entry cut short ends the list") << "Korvel\n@/cd/A\ta\n@/cd/B\tb"
                                                      << QStringList{"@/dest/a"} << QList<bool>{true};
    // Without the leading "Korvel\n" marker the whole list gives no items, even though its entry
    // is well formed.
    QTest::newRow("no marker, no items") << "@/cd/A\ta\n" << QStringList{} << QList<bool>{};
}

void TestCopyJob::paste_items_follow_the_list()
{
    QFETCH(QString, list);
    QFETCH(QStringList, destinations);
    QFETCH(QList<bool>, allowed);
#ifdef _WIN32
    const QString top = QStringLiteral("C:");
#else
    const QString top;
#endif
    // On Windows '@' becomes "C:" and elsewhere it becomes nothing, so the same rows give absolute
    // paths on each host. An empty expected destination holds no '@' and stays empty.
    list.replace(u'@', top);
    for (QString& destination : destinations)
        destination.replace(u'@', top);
    // Each destination is this folder, a slash and the entry's name, for example "/dest" and "Read
    // Me.txt" give "/dest/Read Me.txt".
    const korvel::CopyPlan items = korvel::paste_items(list, top + QStringLiteral("/dest"));
    QStringList seen;
    QList<bool> seen_allowed;
    for (const CopyItem& item : items) {
        seen.append(item.destination);
        seen_allowed.append(item.allowed);
    }
    QCOMPARE(seen, destinations);
    QCOMPARE(seen_allowed, allowed);
}

void TestCopyJob::sources_are_sized_before_the_first_copy()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("a"), QByteArray(300, 'a'));
    korvel::test::write_file(dir.filePath("b"), QByteArray(700, 'b'));
    korvel::test::RecordingCopier copier;
    CopyJob* job_seen = nullptr;
    korvel::CopyJobProgress at_first_copy;
    // Runs inside each copy call. On call 0 it takes the progress snapshot before any bytes are
    // added. Then it adds 300 for a, 0 for the missing file and 700 for b.
    copier.during_copy = [&](int call, korvel::platform::CopyControl& control) {
        if (call == 0)
            at_first_copy = job_seen->progress();
        control.add_bytes(call == 0 ? 300 : call == 2 ? 700 : 0);
    };
    // Each item is source, destination and shown name. The middle source never exists.
    CopyJob job(copier, {{dir.filePath("a"), "/x/a", "a"}, {dir.filePath("missing"), "/x/m", "m"},
                         {dir.filePath("b"), "/x/b", "b"}});
    job_seen = &job;
    job.run();
    // A source that cannot be sized counts as nothing.
    QCOMPARE(at_first_copy.bytes_total, 1000);
    // At the first copy the total is already known, but nothing has been counted as current or
    // done.
    QCOMPARE(at_first_copy.current, 0);
    QCOMPARE(at_first_copy.files_done, 0);
    const korvel::CopyJobProgress end = job.progress();
    QCOMPARE(end.bytes_done, 1000);
    // The unsized source still counts among the three files done.
    QCOMPARE(end.files_done, 3);
    QCOMPARE(end.files_total, 3);
    QVERIFY(!job.failure());
}

void TestCopyJob::a_copier_that_reports_no_bytes_still_counts_its_files()
{
    QTemporaryDir dir;
    // No during_copy hook is set here, so the copier adds no bytes itself.
    korvel::test::write_file(dir.filePath("a"), QByteArray(500, 'a'));
    korvel::test::RecordingCopier copier;
    CopyJob job(copier, {{dir.filePath("a"), "/x/a", "a"}});
    job.run();
    // bytes_done still reaches the 500 the source was sized at, so a finished file counts its full
    // size.
    QCOMPARE(job.progress().bytes_done, 500);
}

void TestCopyJob::the_job_stops_at_the_first_failure_and_names_its_file()
{
    korvel::test::RecordingCopier copier;
    // Only call 1, the second item, fails, with ENOSPC. Every other call returns a default
    // CopyError.
    copier.result = [](int call) {
        return call == 1 ? korvel::platform::CopyError{Reason::system_error, ENOSPC, "No space left on device"}
                         : korvel::platform::CopyError{};
    };
    CopyJob job(copier, {{"/s/A", "/x/a", "Long A"}, {"/s/B", "/x/b", "Long B"}, {"/s/C", "/x/c", "Long C"}});
    job.run();
    // A and B were tried; C never reached the copier.
    QCOMPARE(copier.copies(), 2);
    QVERIFY(job.failure());
    QCOMPARE(job.failure()->name, QStringLiteral("Long B"));
    QCOMPARE(job.failure()->error.code, ENOSPC);
    // Only A finished, so the failed file is not counted as done.
    QCOMPARE(job.progress().files_done, 1);
}

void TestCopyJob::a_refused_entry_stops_the_job_before_the_copier_sees_it()
{
    korvel::test::RecordingCopier copier;
    // The fourth field, false, marks B as refused. The job stops there with unsafe_name, so the
    // copier sees only A.
    CopyJob job(copier, {{"/s/A", "/x/a", "a"}, {"/s/B", "/x/..", "..", false}, {"/s/C", "/x/c", "c"}});
    job.run();
    QCOMPARE(copier.sources, QStringList{"/s/A"});
    QVERIFY(job.failure());
    QCOMPARE(job.failure()->error.reason, Reason::unsafe_name);
    QCOMPARE(job.failure()->name, QStringLiteral(".."));
}

void TestCopyJob::a_cancel_stops_the_job_and_is_no_failure()
{
    korvel::test::RecordingCopier copier;
    CopyJob* job_seen = nullptr;
    // The cancel arrives during call 1, and that call's result also reports cancelled.
    copier.during_copy = [&](int call, korvel::platform::CopyControl&) {
        if (call == 1)
            job_seen->cancel();
    };
    copier.result = [&](int call) {
        return call == 1 ? korvel::platform::CopyError{Reason::cancelled, ECANCELED, {}}
                         : korvel::platform::CopyError{};
    };
    CopyJob job(copier, {{"/s/A", "/x/a", "a"}, {"/s/B", "/x/b", "b"}, {"/s/C", "/x/c", "c"}});
    job_seen = &job;
    job.run();
    QCOMPARE(copier.copies(), 2);
    QVERIFY(job.was_cancelled());
    QVERIFY(!job.failure());
    // B is neither done nor a failure, and C is never started.
    QCOMPARE(job.progress().files_done, 1);
}

QTEST_GUILESS_MAIN(TestCopyJob)
#include "tst_copy_job.moc"
