// The status line's words: the files shown, those selected and their size,
// the size left out past the limit of files summed.
#include "browse/selection_summary.h"
#include "support/disc_builder.h"

#include <QTemporaryDir>
#include <QTest>

using korvel::DirectoryView;

class TestSelectionSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void says_what_is_shown_and_selected_data();
    void says_what_is_shown_and_selected();
};

void TestSelectionSummary::says_what_is_shown_and_selected_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("text");
    QTest::newRow("none selected") << 3 << QList<int>{} << "3 files";
    QTest::newRow("one shown") << 1 << QList<int>{} << "1 file";
    QTest::newRow("nothing shown") << 0 << QList<int>{} << "0 files";
    // Rows 0 and 1 are the files of 5 and 20 bytes, so the selection sums to 25 bytes.
    QTest::newRow("two selected") << 3 << QList<int>{0, 1} << "3 files, 2 selected (25 bytes)";
    // Index 7 lies past the three files and adds nothing, which leaves only the 20 bytes of row 1.
    QTest::newRow("a file gone counts as empty") << 3 << QList<int>{1, 7} << "3 files, 2 selected (20 bytes)";
    // 5 + 20 + 4000 = 4025 bytes, which at 1024 bytes a kilobyte is 3.9 kB.
    QTest::newRow("in kilobytes") << 3 << QList<int>{0, 1, 2} << "3 files, 3 selected (3.9 kB)";
    QList<int> past_limit(korvel::summed_files_limit + 1, 0);
    // One selection more than summed_files_limit leaves the size out, and the count gets a
    // thousands separator under the English locale set below.
    QTest::newRow("past the limit, no size") << 3 << past_limit << "3 files, 10,001 selected";
}

void TestSelectionSummary::says_what_is_shown_and_selected()
{
    QFETCH(int, shown);
    QFETCH(QList<int>, selected);
    QFETCH(QString, text);
    // Formatted as in English, whatever the machine's own language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    // The table maps A.;1, B.;1 and C.;1 to long names; the view's file count of 3 shows that
    // TRANS.TBL itself is not counted.
    korvel::test::write_file(dir.path() + "/TRANS.TBL", "F A.;1\ta\nF B.;1\tb\nF C.;1\tc\n");
    korvel::test::write_file(dir.path() + "/A.;1", QByteArray(5, 'x'));
    korvel::test::write_file(dir.path() + "/B.;1", QByteArray(20, 'x'));
    korvel::test::write_file(dir.path() + "/C.;1", QByteArray(4000, 'x'));
    DirectoryView view;
    view.show(dir.path());
    QCOMPARE(view.count(korvel::EntryKind::file), 3);
    QCOMPARE(korvel::selection_summary(view, shown, selected), text);
}

QTEST_GUILESS_MAIN(TestSelectionSummary)
#include "tst_selection_summary.moc"
