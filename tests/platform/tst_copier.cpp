#include "platform/copier.h"
#include "support/disc_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int copy(const QString& source, const QString& destination)
{
    return korvel::platform::copy_file_no_replace(QFile::encodeName(source).toStdString(),
                                                  QFile::encodeName(destination).toStdString());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList every_entry(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestCopier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copies_contents_under_a_long_name_data();
    void copies_contents_under_a_long_name();
    void keeps_modification_time_and_makes_the_copy_writable();
    void never_replaces_an_existing_file();
    void failures_leave_nothing_behind_data();
    void failures_leave_nothing_behind();
    void a_fifo_source_fails_at_once();
    void a_copy_cut_short_leaves_no_partial_file();
    void the_system_copier_tells_why_data();
    void the_system_copier_tells_why();
};

void TestCopier::copies_contents_under_a_long_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("spaces and dots") << "Read Me First.v1.2.txt" << QByteArray("hello\n");
    QTest::newRow("non-ascii") << "Café Überblick 日本.txt" << QByteArray("\xff\x00\x01 binary", 10);
    QTest::newRow("empty file") << "empty" << QByteArray();
    QTest::newRow("several megabytes") << "big.bin" << QByteArray(5 << 20, 'x');
}

void TestCopier::copies_contents_under_a_long_name()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QTemporaryDir source_dir;
    QTemporaryDir target_dir;
    const QString source = source_dir.filePath("README.TXT;1");
    korvel::test::write_file(source, data);
    QCOMPARE(copy(source, target_dir.filePath(name)), 0);
    QCOMPARE(contents(target_dir.filePath(name)), data);
    QCOMPARE(every_entry(target_dir.path()), QStringList{name});
}

void TestCopier::keeps_modification_time_and_makes_the_copy_writable()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("DISC.TXT;1");
    korvel::test::write_file(source, "from a disc");
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QDateTime then(QDate(1998, 8, 19), QTime(14, 3, 7));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
    }
    QCOMPARE(copy(source, dir.filePath("Disc Text")), 0);
    const QFileInfo copied(dir.filePath("Disc Text"));
    QCOMPARE(copied.lastModified(), then);
    QVERIFY(copied.permissions().testFlag(QFileDevice::WriteOwner));
    QVERIFY(copied.permissions().testFlag(QFileDevice::ReadOther));
}

void TestCopier::never_replaces_an_existing_file()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("NEW.TXT;1");
    const QString existing = dir.filePath("Old Notes.txt");
    korvel::test::write_file(source, "new contents");
    korvel::test::write_file(existing, "precious old contents");
    QVERIFY(copy(source, existing) != 0);
    QCOMPARE(contents(existing), QByteArray("precious old contents"));
    // Pasting a file into its own directory under its own name loses nothing either.
    QVERIFY(copy(source, source) != 0);
    QCOMPARE(contents(source), QByteArray("new contents"));
    QCOMPARE(every_entry(dir.path()), (QStringList{"NEW.TXT;1", "Old Notes.txt"}));
}

void TestCopier::failures_leave_nothing_behind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("missing source") << "missing" << "target";
    QTest::newRow("directory as source") << "subdir" << "target";
    QTest::newRow("device as source") << "/dev/zero" << "target";
    QTest::newRow("destination directory missing") << "file" << "no/such/dir/target";
    QTest::newRow("destination is a directory") << "file" << "subdir";
}

void TestCopier::failures_leave_nothing_behind()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("file"), "data");
    QVERIFY(QDir(dir.path()).mkdir("subdir"));
    const QString from = source.startsWith(u'/') ? source : dir.filePath(source);
    QVERIFY(copy(from, dir.filePath(destination)) != 0);
    QCOMPARE(every_entry(dir.path()), (QStringList{"file", "subdir"}));
    QVERIFY(every_entry(dir.filePath("subdir")).isEmpty());
}

void TestCopier::a_fifo_source_fails_at_once()
{
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QVERIFY(copy(dir.filePath("pipe"), dir.filePath("target")) != 0);
    QVERIFY(!QFileInfo::exists(dir.filePath("target")));
}

void TestCopier::a_copy_cut_short_leaves_no_partial_file()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("BIG.BIN;1"), QByteArray(4 << 20, 'b'));
    // A file-size limit makes the write fail part-way, like a full disk would.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(copy(dir.filePath("BIG.BIN;1"), dir.filePath("Big File.bin")) != 0 ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(every_entry(dir.path()), QStringList{"BIG.BIN;1"});
}

void TestCopier::the_system_copier_tells_why_data()
{
    using Reason = korvel::platform::CopyError::Reason;
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::newRow("copied") << "file" << "Long Name.txt" << int(Reason::none) << 0;
    QTest::newRow("destination exists") << "file" << "existing" << int(Reason::exists) << EEXIST;
    QTest::newRow("missing source") << "missing" << "Long Name.txt" << int(Reason::system_error) << ENOENT;
    QTest::newRow("directory as source") << "subdir" << "Long Name.txt" << int(Reason::system_error) << EINVAL;
}

void TestCopier::the_system_copier_tells_why()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, reason);
    QFETCH(int, code);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("file"), "data");
    korvel::test::write_file(dir.filePath("existing"), "kept");
    QVERIFY(QDir(dir.path()).mkdir("subdir"));
    const korvel::platform::CopyError error = korvel::platform::system_copier().copy(
        QFile::encodeName(dir.filePath(source)).toStdString(), QFile::encodeName(dir.filePath(destination)).toStdString());
    QCOMPARE(int(error.reason), reason);
    QCOMPARE(error.failed(), reason != int(korvel::platform::CopyError::Reason::none));
    QCOMPARE(error.code, std::int64_t{code});
    QCOMPARE(QString::fromStdString(error.message), code == 0 ? QString() : QString::fromUtf8(std::strerror(code)));
    QCOMPARE(contents(dir.filePath("existing")), QByteArray("kept"));
    if (!error.failed())
        QCOMPARE(contents(dir.filePath(destination)), QByteArray("data"));
}

QTEST_APPLESS_MAIN(TestCopier)
#include "tst_copier.moc"
