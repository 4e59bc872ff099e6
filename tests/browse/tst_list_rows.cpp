// The rows one list of a window shows, driven with no window: the filter, and
// the order by each column, over a directory on disc and one inside an image.
#include "browse/list_rows.h"
#include "support/disc_builder.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using korvel::DirectoryView;
using korvel::EntryKind;
using korvel::ListRows;

namespace {

// Collects the display text of one column row by row; the default is the name column.
QStringList names(const ListRows& rows, int column = DirectoryView::name_column)
{
    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(rows.index(row, column).data().toString());
    return shown;
}

// Sets the modification time to noon on the given day of March 2001; a failing QVERIFY here leaves
// only this helper, not the test.
void set_modified(const QString& path, int day)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2001, 3, day), QTime(12, 0)), QFileDevice::FileModificationTime));
}

} // namespace

class TestListRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keeps_the_views_order_and_kind();
    void directories_have_the_name_column_alone();
    void sorts_by_each_column_data();
    void sorts_by_each_column();
    void pinned_directories_stay_first_data();
    void pinned_directories_stay_first();
    void filter_narrows_by_long_name_case_ignored();
    void filter_and_order_survive_a_listing();
    void maps_rows_both_ways();

private:
    // Four files: on disc A;1 B;1 C;1 D;1, shown through the table as long
    // names out of the on-disc order, each of its own size and date.
    void build();
    // A fresh temporary directory for each test, made in init.
    std::optional<QTemporaryDir> dir_;
    QString root() const { return dir_->path(); }
};

void TestListRows::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestListRows::build()
{
    // Each table line gives a kind letter, the on-disc name and, after a tab, the name to show;
    // SUB is mapped to "Sub Folder".
    korvel::test::write_file(root() + "/TRANS.TBL",
                             "F A.;1\tzebra notes.txt\nF B.;1\tChapter 10\nF C.;1\tchapter 2\nF D.;1\tApple\n"
                             "D SUB\tSub Folder\n");
    // Sizes 300, 5, 4000 and 20, so that size order differs from the on-disc order and from name
    // order.
    const QList<QPair<QString, int>> files{{"A.;1", 300}, {"B.;1", 5}, {"C.;1", 4000}, {"D.;1", 20}};
    // Days run 10, 9, 8, 7 over A to D, so D.;1 ("Apple") is the oldest and A.;1 ("zebra
    // notes.txt") the newest.
    int day = 10;
    for (const auto& [name, size] : files) {
        korvel::test::write_file(root() + "/" + name, QByteArray(size, 'x'));
        set_modified(root() + "/" + name, day--);
    }
    QVERIFY(QDir(root()).mkdir("SUB"));
}

void TestListRows::keeps_the_views_order_and_kind()
{
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    ListRows directories(EntryKind::directory, &view);
    // The tester checks the model's consistency after each change and reports through QtTest.
    QAbstractItemModelTester tester(&files, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.show(root());
    // With no sort, rows keep the view's on-disc order A, B, C, D under their long names.
    QCOMPARE(names(files), (QStringList{"zebra notes.txt", "Chapter 10", "chapter 2", "Apple"}));
    QCOMPARE(names(files, DirectoryView::on_disc_column), (QStringList{"A.;1", "B.;1", "C.;1", "D.;1"}));
    QList<qlonglong> sizes;
    for (int row = 0; row < files.rowCount(); ++row)
        sizes.append(files.index(row, DirectoryView::size_column).data(DirectoryView::sort_role).toLongLong());
    QCOMPARE(sizes, (QList<qlonglong>{300, 5, 4000, 20}));
    QCOMPARE(names(files, DirectoryView::size_column).at(1), QLocale().toString(5));
    QCOMPARE(names(files, DirectoryView::date_column).at(3),
             QLocale().toString(QDateTime(QDate(2001, 3, 7), QTime(12, 0)), QLocale::ShortFormat));
    // A directory has neither.
    QCOMPARE(names(directories, DirectoryView::size_column), (QStringList{"", "", ""}));
    // "." and ".." come first, then the mapped name of SUB.
    QCOMPARE(names(directories), (QStringList{".", "..", "Sub Folder"}));
    // Files have the name, size, date and on-disc columns.
    QCOMPARE(files.columnCount(), 4);
    QCOMPARE(view.headerData(DirectoryView::size_column, Qt::Horizontal).toString(), QStringLiteral("Size"));
}

// A directory has no size, date or on-disc column of its own to show empty.
void TestListRows::directories_have_the_name_column_alone()
{
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    ListRows directories(EntryKind::directory, &view);
    QAbstractItemModelTester tester(&directories, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.show(root());
    QCOMPARE(directories.columnCount(), 1);
    QCOMPARE(files.columnCount(), int(DirectoryView::column_count));
    QVERIFY(names(directories).contains("Sub Folder"));
    // Sorting by name keeps the dot entries ahead, so "Sub Folder" is last.
    directories.sort(DirectoryView::name_column);
    QCOMPARE(names(directories).constLast(), QStringLiteral("Sub Folder"));
}

void TestListRows::sorts_by_each_column_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Case is ignored and numbers compare by value, so "chapter 2" comes before "Chapter 10".
    QTest::newRow("long name, numbers by value")
        << int(DirectoryView::name_column) << QStringList{"Apple", "chapter 2", "Chapter 10", "zebra notes.txt"};
    // Sizes 5, 20, 300, 4000 belong to B, D, A, C.
    QTest::newRow("size") << int(DirectoryView::size_column)
                          << QStringList{"Chapter 10", "Apple", "zebra notes.txt", "chapter 2"};
    // Days 7, 8, 9, 10 belong to D, C, B, A.
    QTest::newRow("date") << int(DirectoryView::date_column)
                          << QStringList{"Apple", "chapter 2", "Chapter 10", "zebra notes.txt"};
    // On-disc names A to D: the same as the unsorted order.
    QTest::newRow("on-disc name") << int(DirectoryView::on_disc_column)
                                  << QStringList{"zebra notes.txt", "Chapter 10", "chapter 2", "Apple"};
}

void TestListRows::sorts_by_each_column()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    view.show(root());
    files.sort(column, Qt::AscendingOrder);
    QCOMPARE(names(files), ascending);
    files.sort(column, Qt::DescendingOrder);
    QStringList descending = ascending;
    // The descending order must be exactly the reverse of the ascending one.
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(names(files), descending);
    // Unsorted again: the on-disc order.
    files.sort(-1);
    QCOMPARE(names(files), (QStringList{"zebra notes.txt", "Chapter 10", "chapter 2", "Apple"}));
}

void TestListRows::pinned_directories_stay_first_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("ascending") << int(Qt::AscendingOrder);
    QTest::newRow("descending") << int(Qt::DescendingOrder);
}

void TestListRows::pinned_directories_stay_first()
{
    QFETCH(int, order);
    // Mixed case, so that the order shows whether case is ignored.
    for (const QString name : {"b", "A", "c"})
        QVERIFY(QDir(root()).mkdir(name));
    DirectoryView view;
    ListRows directories(EntryKind::directory, &view);
    // Drive roots given here are inserted only where the view shows a root.
    view.set_drive_roots({"X:/", "Y:/"});
    view.show(root());
    directories.sort(DirectoryView::name_column, Qt::SortOrder(order));
    const QStringList sorted = names(directories);
    // "." and ".." stay first in both orders.
    QCOMPARE(sorted.mid(0, 2), (QStringList{".", ".."}));
    QCOMPARE(sorted.mid(2), order == Qt::AscendingOrder ? (QStringList{"A", "b", "c"}) : (QStringList{"c", "b", "A"}));
    // At a root, the drive roots stay behind "." and ".." in their own order.
    view.show("/");
    const QStringList at_root = names(directories);
    const qsizetype first_root = at_root.indexOf("X:/");
    QVERIFY(first_root >= 0);
    QCOMPARE(at_root.at(first_root + 1), QStringLiteral("Y:/"));
    // Everything ahead of the first drive root is a dot entry.
    for (qsizetype i = 0; i < first_root; ++i)
        QVERIFY(at_root.at(i) == u"." || at_root.at(i) == u"..");
}

void TestListRows::filter_narrows_by_long_name_case_ignored()
{
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    ListRows directories(EntryKind::directory, &view);
    QAbstractItemModelTester tester(&files, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.show(root());
    // "CHAPTER" matches both chapters whatever their case; no directory name holds it.
    files.set_filter_text("CHAPTER");
    directories.set_filter_text("CHAPTER");
    QCOMPARE(names(files), (QStringList{"Chapter 10", "chapter 2"}));
    QCOMPARE(names(directories), QStringList{});
    // The on-disc name does not count: only what the list shows.
    files.set_filter_text("B.;1");
    QCOMPARE(names(files), QStringList{});
    directories.set_filter_text("folder");
    QCOMPARE(names(directories), QStringList{"Sub Folder"});
    // An empty filter brings back all four files.
    files.set_filter_text("");
    QCOMPARE(files.rowCount(), 4);
}

void TestListRows::filter_and_order_survive_a_listing()
{
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    view.show(root());
    files.sort(DirectoryView::name_column, Qt::DescendingOrder);
    // Every long name holds an "a" in some case, so all four stay, in descending name order.
    files.set_filter_text("a");
    QCOMPARE(names(files), (QStringList{"zebra notes.txt", "Chapter 10", "chapter 2", "Apple"}));
    korvel::test::write_file(root() + "/E.;1", "x");
    // The new table maps only E.;1 and D.;1; of the unmapped names only "A.;1" holds an "a", so
    // B.;1 and C.;1 drop out.
    korvel::test::write_file(root() + "/TRANS.TBL", "F E.;1\tBanana\nF D.;1\tApple\n");
    view.rescan();
    // The new names, filtered and sorted as before: the files without a table entry show their on-disc names.
    const QStringList listed = names(files);
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()), (QSet<QString>{"Banana", "Apple", "A.;1"}));
    QCOMPARE(listed.first(), QStringLiteral("Banana"));
    QVERIFY(listed.indexOf("Banana") < listed.indexOf("Apple"));
}

void TestListRows::maps_rows_both_ways()
{
    build();
    DirectoryView view;
    ListRows files(EntryKind::file, &view);
    view.show(root());
    files.sort(DirectoryView::size_column, Qt::AscendingOrder);
    // Row 0 shows the smallest file, B.;1, which is the view's second file row.
    QCOMPARE(files.entry_row(0), 1);
    // row_of_entry is the inverse: view row 1 (B.;1) shows at row 0.
    QCOMPARE(files.row_of_entry(1), 0);
    // Row 3 in ascending size order is the largest file, C.;1 at 4000 bytes.
    QCOMPARE(view.entry(EntryKind::file, files.entry_row(3)), QStringLiteral("C.;1"));
    // There are four rows, so row 4 and view row 4 have no match and give -1.
    QCOMPARE(files.entry_row(4), -1);
    QCOMPARE(files.row_of_entry(4), -1);
    files.set_filter_text("zebra");
    // Under the "zebra" filter only A.;1 is left: B.;1 has no row, and row 0 maps to view row 0.
    QCOMPARE(files.row_of_entry(1), -1);
    QCOMPARE(files.entry_row(0), 0);
}

QTEST_MAIN(TestListRows)
#include "tst_list_rows.moc"
