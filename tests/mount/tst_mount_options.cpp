// korvel --mount's -o options: the owner and mask applied by the mount, the
// rest handed on to libfuse in order, and what cannot be used refused.
#include "mount/mount_options.h"

#include <QTest>

using korvel::MountOptions;

// Feeds MountOptions::read the -o arguments of each row, then checks that it refuses them or
// checks the owner, group, mask and passed-on options it returns.
class TestMountOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void options_data();
    void options();
};

void TestMountOptions::options_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<int>("uid"); // -1: not given
    // As with uid, -1 means no gid was given and becomes an empty optional in options().
    QTest::addColumn<int>("gid");
    // Octal literals such as 027 carry the expected mask bits; 0 when no mask is given.
    QTest::addColumn<int>("umask");
    // The options passed on, split at commas, kept in the order given across all -o arguments.
    QTest::addColumn<QStringList>("passed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("none") << QStringList{} << -1 << -1 << 0 << QStringList{} << false;
    QTest::newRow("owner and mask") << QStringList{"uid=1000,gid=100,umask=027"} << 1000 << 100 << 027
                                    << QStringList{} << false;
    QTest::newRow("libfuse's own, in order") << QStringList{"allow_other,max_read=65536", "fsname=disc"} << -1 << -1
                                             << 0 << QStringList{"allow_other", "max_read=65536", "fsname=disc"}
                                             << false;
    // uid=0 must come back as a real owner, unlike -1, and the libfuse options keep their order
    // across the two arguments.
    QTest::newRow("mixed over two -o") << QStringList{"allow_other,uid=0", "umask=0777,auto_unmount"} << 0 << -1
                                       << 0777 << QStringList{"allow_other", "auto_unmount"} << false;
    QTest::newRow("the later uid wins") << QStringList{"uid=1,uid=2"} << 2 << -1 << 0 << QStringList{} << false;
    QTest::newRow("ro is said already") << QStringList{"ro"} << -1 << -1 << 0 << QStringList{} << false;
    QTest::newRow("empty items") << QStringList{",,allow_other,"} << -1 << -1 << 0 << QStringList{"allow_other"}
                                 << false;
    // From here on every row expects a refusal; here rw refuses the list even though allow_other
    // comes first.
    QTest::newRow("rw") << QStringList{"allow_other,rw"} << -1 << -1 << 0 << QStringList{} << true;
    QTest::newRow("a uid of letters") << QStringList{"uid=root"} << -1 << -1 << 0 << QStringList{} << true;
    QTest::newRow("a uid without value") << QStringList{"uid"} << -1 << -1 << 0 << QStringList{} << true;
    QTest::newRow("a negative gid") << QStringList{"gid=-1"} << -1 << -1 << 0 << QStringList{} << true;
    QTest::newRow("the uid that means none") << QStringList{"uid=4294967295"} << -1 << -1 << 0 << QStringList{}
                                             << true;
    QTest::newRow("a mask not octal") << QStringList{"umask=089"} << -1 << -1 << 0 << QStringList{} << true;
    // 1777 goes past 0777, which the mixed row accepts.
    QTest::newRow("a mask past the permission bits") << QStringList{"umask=1777"} << -1 << -1 << 0 << QStringList{}
                                                     << true;
}

void TestMountOptions::options()
{
    QFETCH(QStringList, given);
    QFETCH(int, uid);
    QFETCH(int, gid);
    QFETCH(int, umask);
    QFETCH(QStringList, passed);
    QFETCH(bool, refused);
    const MountOptions options = MountOptions::read(given);
    // A non-empty error is the only sign of refusal, and the other fields are not checked then.
    QCOMPARE(!options.error.isEmpty(), refused);
    if (refused) {
        QVERIFY2(options.error.startsWith("-o "), qPrintable(options.error));
        return;
    }
    // Maps the table's -1 to an empty optional and any other value to that id as std::uint32_t, so
    // 1000 compares with an optional holding 1000u.
    const auto id = [](int value) { return value < 0 ? std::nullopt : std::optional<std::uint32_t>(value); };
    QCOMPARE(options.uid, id(uid));
    QCOMPARE(options.gid, id(gid));
    QCOMPARE(options.umask, std::uint32_t(umask));
    QCOMPARE(options.passed, passed);
}

QTEST_GUILESS_MAIN(TestMountOptions)
#include "tst_mount_options.moc"
