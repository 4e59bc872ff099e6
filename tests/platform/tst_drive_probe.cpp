/*
 * Checks disc_mount_points_in against a mounts table written to a temporary file. Of its six
 * lines, only the iso9660 and udf mounts come back, in table order. The table's \040 comes back as
 * a space, and non-ASCII bytes come back as they are. A table that cannot be opened gives an empty
 * list.
 */
#include "platform/drive_probe.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>

class TestDriveProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void disc_mounts_from_a_mounts_table();
    void unreadable_table_has_no_mounts();
};

void TestDriveProbe::disc_mounts_from_a_mounts_table()
{
    QTemporaryDir dir;
    const std::string table = dir.filePath("mounts").toStdString();
    // The ext4, proc and tmpfs lines sit between the disc lines, so they must be passed over
    // without changing the order of the rest.
    std::ofstream(table) << "/dev/vda / ext4 rw,relatime 0 0\n"
                            "proc /proc proc rw 0 0\n"
                            "/dev/sr0 /media/u/SUNOS\\040414 iso9660 ro,nosuid 0 0\n"
                            "/dev/loop3 /mnt/dvd udf ro 0 0\n"
                            "tmpfs /tmp tmpfs rw 0 0\n"
                            "/dev/sr1 /media/u/Caf\xc3\xa9 iso9660 ro 0 0\n";
    const std::vector<std::string> points = korvel::platform::disc_mount_points_in(table.c_str());
    const std::vector<std::string> expected{"/media/u/SUNOS 414", "/mnt/dvd", "/media/u/Caf\xc3\xa9"};
    QVERIFY(points == expected);
}

void TestDriveProbe::unreadable_table_has_no_mounts()
{
    QVERIFY(korvel::platform::disc_mount_points_in("/nonexistent/mounts").empty());
}

QTEST_APPLESS_MAIN(TestDriveProbe)
#include "tst_drive_probe.moc"
