// The directory a window shows, driven with no window: every change is one
// reset of the model, checked by Qt's model tester, and after each the rows
// are checked against the directory on disc.
#include "browse/directory_view.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "transfer/restore.h"
#include "platform/copier.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using korvel::DirectoryView;
using korvel::EntryKind;

Q_DECLARE_METATYPE(korvel::TableEncoding)

namespace {

// A view's moves are read in place here: what each tells is there on its return.
QString message_of(const std::function<void(DirectoryView::Shown)>& move)
{
    QString told;
    move([&told](const QString& message) { told = message; });
    return told;
}

DirectoryView::Outcome outcome_of(const std::function<void(DirectoryView::Chosen)>& choose)
{
    DirectoryView::Outcome told;
    choose([&told](const DirectoryView::Outcome& outcome) { told = outcome; });
    return told;
}

// Every row stands for an entry of the source of its kind, shows what the
// table says of it, and the model's rows are the two lists, directories first.
void check_rows(const DirectoryView& view)
{
    QCOMPARE(view.rowCount(), view.count(EntryKind::directory) + view.count(EntryKind::file));
    const korvel::DirectorySource& source = view.source();
    for (const EntryKind kind : {EntryKind::directory, EntryKind::file}) {
        QStringList listed = source.list(view.current_dir(), kind);
        for (int i = 0; i < view.count(kind); ++i) {
            const QString entry = view.entry(kind, i);
            // Drive roots are offered beside the directory's own entries.
            if (view.drive_roots().contains(entry))
                continue;
            QVERIFY2(listed.contains(entry), qPrintable(entry));
            const QModelIndex index = view.index(view.model_row(kind, i), DirectoryView::name_column);
            QCOMPARE(index.data(Qt::DisplayRole).toString(), view.shown(kind, i));
            QCOMPARE(index.data(DirectoryView::on_disc_role).toString(), entry);
            QCOMPARE(index.data(DirectoryView::kind_role).toInt(), int(kind));
            const qsizetype match = view.iso_names().indexOf(entry);
            if (match >= 0 && view.entry_kinds().at(match) == kind)
                QCOMPARE(view.shown(kind, i), view.long_names().at(match));
        }
    }
}

// One change of the view: exactly one reset, and rows that agree with the disc.
template <class Change>
void one_reset(DirectoryView& view, Change change)
{
    QSignalSpy about(&view, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&view, &QAbstractItemModel::modelReset);
    change();
    QCOMPARE(about.count(), 1);
    QCOMPARE(reset.count(), 1);
    check_rows(view);
}

QByteArray table(const QStringList& lines)
{
    return lines.join(u'\n').toUtf8() + '\n';
}

} // namespace

class TestDirectoryView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void a_listing_is_one_reset_with_rows_from_the_disc();
    void every_change_is_one_reset_data();
    void every_change_is_one_reset();
    void entering_and_leaving_land_on_the_row_came_from();
    void names_that_are_no_utf8_are_shown_decoded_data();
    void names_that_are_no_utf8_are_shown_decoded();
    void copy_directory_takes_the_rows_own_entry_data();
    void copy_directory_takes_the_rows_own_entry();
    void copy_lists_each_rows_own_file();
    void the_long_path_reads_tables_in_the_chosen_encoding();
    void an_image_read_in_part_says_so();
    void a_released_view_lets_go_of_its_image();

private:
    std::optional<QTemporaryDir> dir_;
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
};

void TestDirectoryView::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    korvel::test::write_file(root() + "/CD/TRANS.TBL", table({"F READ_ME.TXT;1\tRead Me.txt", "D DOCS\tDocuments",
                                                                "F SAME_A.TXT;1\tSame.txt", "F SAME_B.TXT;1\tSame.txt"}));
    for (const QString name : {"READ_ME.TXT;1", "SAME_A.TXT;1", "SAME_B.TXT;1", "PLAIN"})
        korvel::test::write_file(root() + "/CD/" + name, name.toUtf8());
    QVERIFY(QDir(root() + "/CD").mkdir("DOCS"));
    korvel::test::write_file(root() + "/CD/DOCS/NOTE.TXT;1", "note");
}

void TestDirectoryView::a_listing_is_one_reset_with_rows_from_the_disc()
{
    DirectoryView view;
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    one_reset(view, [&] {
        QCOMPARE(message_of([&](DirectoryView::Shown shown) { view.show(root() + "/CD/DOCS/..", shown); }), QString());
    });
    QCOMPARE(view.current_dir(), root() + "/CD");
    QCOMPARE(view.have_trans_table(), 1);
    QCOMPARE(view.shown(EntryKind::directory), (QStringList{".", "..", "Documents"}));
    QCOMPARE(view.shown(EntryKind::file), (QStringList{"PLAIN", "Read Me.txt", "Same.txt", "Same.txt"}));
    QCOMPARE(view.entry(EntryKind::file, 3), "SAME_B.TXT;1");
    QCOMPARE(view.long_dir().text(), root() + "/CD");
}

void TestDirectoryView::every_change_is_one_reset_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"rescan", "encoding", "enter", "up", "dot", "release", "open a file"})
        QTest::newRow(change) << change;
}

void TestDirectoryView::every_change_is_one_reset()
{
    QFETCH(QString, change);
    DirectoryView view;
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.show(root() + "/CD");
    one_reset(view, [&] {
        if (change == "rescan")
            view.rescan();
        else if (change == "encoding")
            view.set_table_encoding(korvel::TableEncoding::Windows1252);
        else if (change == "enter")
            QCOMPARE(outcome_of([&](DirectoryView::Chosen chosen) {
                         view.enter_directory(view.index_of_entry(EntryKind::directory, "DOCS"), chosen);
                     }).kind,
                     DirectoryView::Outcome::Kind::moved);
        else if (change == "up")
            view.go_up([](const DirectoryView::Outcome&) {});
        else if (change == "dot")
            view.enter_directory(0, [](const DirectoryView::Outcome&) {});
        else if (change == "release")
            view.release();
        else
            view.open_path(root() + "/CD/PLAIN");
    });
}

void TestDirectoryView::entering_and_leaving_land_on_the_row_came_from()
{
    DirectoryView view;
    view.show(root() + "/CD");
    const DirectoryView::Outcome in = outcome_of([&](DirectoryView::Chosen chosen) {
        view.enter_directory(view.index_of_entry(EntryKind::directory, "DOCS"), chosen);
    });
    QCOMPARE(view.current_dir(), root() + "/CD/DOCS");
    QCOMPARE(view.long_dir().text(), root() + "/CD/Documents");
    QCOMPARE(in.landing.index, view.index_of_entry(EntryKind::directory, ".."));
    const DirectoryView::Outcome out = outcome_of([&](DirectoryView::Chosen chosen) { view.go_up(chosen); });
    QCOMPARE(view.current_dir(), root() + "/CD");
    QCOMPARE(out.landing.list, EntryKind::directory);
    QCOMPARE(view.entry(EntryKind::directory, out.landing.index), "DOCS");
    const DirectoryView::Outcome details = outcome_of([&](DirectoryView::Chosen chosen) {
        view.choose_file(view.index_of_entry(EntryKind::file, "READ_ME.TXT;1"), chosen);
    });
    QCOMPARE(details.kind, DirectoryView::Outcome::Kind::details);
    QCOMPARE(details.text, "Read Me.txt");
    QCOMPARE(details.info->size, qint64(13));
}

void TestDirectoryView::names_that_are_no_utf8_are_shown_decoded_data()
{
    QTest::addColumn<korvel::TableEncoding>("encoding");
    QTest::addColumn<QString>("letter");
    QTest::newRow("Automatic reads Windows-1252") << korvel::TableEncoding::Automatic << QStringLiteral("\u00e9");
    QTest::newRow("DOS code page 850") << korvel::TableEncoding::Cp850 << QStringLiteral("\u00da");
    QTest::newRow("UTF-8 marks what it cannot read") << korvel::TableEncoding::Utf8 << QStringLiteral("\uFFFD");
}

// A name of bytes that are no UTF-8 (Latin-1, as trees copied from old discs
// hold them) is listed, shown decoded in the table encoding, the name its
// copy gets, and acted on by its bytes: its details read, its directory
// entered and that directory's table read; and so from a Rock Ridge image.
void TestDirectoryView::names_that_are_no_utf8_are_shown_decoded()
{
#ifdef _WIN32
    QSKIP("A name of bytes that are no UTF-8 is POSIX's: Windows names are UTF-16");
#else
    QFETCH(korvel::TableEncoding, encoding);
    QFETCH(QString, letter);
    const korvel::test::RemovedAtEnd removed(root() + "/L");
    const QByteArray dir = QFile::encodeName(root()) + "/L";
    const auto make_file = korvel::test::write_file_at;
    QVERIFY(::mkdir(dir.constData(), 0755) == 0);
    QVERIFY(::mkdir((dir + "/R\xE9sum\xE9").constData(), 0755) == 0);
    make_file(dir + "/caf\xE9.txt", "latin");
    make_file(dir + "/R\xE9sum\xE9/X.TXT;1", "x");
    make_file(dir + "/R\xE9sum\xE9/TRANS.TBL", table({"F X.TXT;1\tLong x.txt"}));
    DirectoryView view;
    view.set_table_encoding(encoding);
    one_reset(view, [&] { view.show(root() + "/L"); });
    const int file = view.index_of_entry(EntryKind::file, QStringLiteral("caf\xDCE9.txt"));
    QVERIFY(file >= 0);
    QCOMPARE(view.shown(EntryKind::file, file), "caf" + letter + ".txt");
    const DirectoryView::Outcome details =
        outcome_of([&](DirectoryView::Chosen chosen) { view.choose_file(file, chosen); });
    QCOMPARE(details.kind, DirectoryView::Outcome::Kind::details);
    QVERIFY(details.info);
    QCOMPARE(details.info->size, qint64(5));
    const int sub = view.index_of_entry(EntryKind::directory, QStringLiteral("R\xDCE9sum\xDCE9"));
    QVERIFY(sub >= 0);
    QCOMPARE(view.shown(EntryKind::directory, sub), "R" + letter + "sum" + letter);
    one_reset(view, [&] { view.enter_directory(sub, [](const DirectoryView::Outcome&) {}); });
    QCOMPARE(view.current_dir(), root() + QStringLiteral("/L/R\xDCE9sum\xDCE9"));
    // Its table read by its bytes too.
    QCOMPARE(view.shown(EntryKind::file), QStringList{"Long x.txt"});
    // The same names from a Rock Ridge image of that directory.
    korvel::test::write_image(root() + "/L", root() + "/l.iso", {"-R"});
    one_reset(view, [&] { view.show(root() + "/l.iso"); });
    QCOMPARE(view.shown(EntryKind::file), QStringList{"caf" + letter + ".txt"});
    QCOMPARE(view.shown(EntryKind::directory), (QStringList{".", "..", "R" + letter + "sum" + letter}));
#endif
}

void TestDirectoryView::copy_directory_takes_the_rows_own_entry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("root_name");
    QTest::newRow("a directory the table names \"..\"") << "UP" << "/T/UP" << "..";
    QTest::newRow("a directory the table names \".\"") << "HERE" << "/T/HERE" << ".";
    QTest::newRow("the first of two with one long name") << "TWIN_A" << "/T/TWIN_A" << "Twin";
    QTest::newRow("the second of two with one long name") << "TWIN_B" << "/T/TWIN_B" << "Twin";
    QTest::newRow("the directory itself") << "." << "/T" << "Tables";
    QTest::newRow("its parent") << ".." << "" << "";
}

// A table may show a directory as "." or "..", or two under one name: Copy
// Directory copies the directory the row was listed from.
void TestDirectoryView::copy_directory_takes_the_rows_own_entry()
{
    QFETCH(QString, entry);
    QFETCH(QString, dir);
    QFETCH(QString, root_name);
    korvel::test::write_file(root() + "/TRANS.TBL", table({"D T\tTables"}));
    korvel::test::write_file(root() + "/T/TRANS.TBL",
                             table({"D UP\t..", "D HERE\t.", "D TWIN_A\tTwin", "D TWIN_B\tTwin"}));
    for (const QString sub : {"UP", "HERE", "TWIN_A", "TWIN_B"})
        QVERIFY(QDir(root() + "/T").mkdir(sub));
    DirectoryView view;
    view.show(root());
    view.enter_directory(view.index_of_entry(EntryKind::directory, "T"), [](const DirectoryView::Outcome&) {});
    const std::optional<DirectoryView::Tree> tree =
        view.directory_to_copy(view.index_of_entry(EntryKind::directory, entry));
    QCOMPARE(tree.has_value(), !dir.isEmpty());
    if (!tree)
        return;
    QCOMPARE(tree->dir, root() + dir);
    QCOMPARE(tree->root_name, root_name);
}

void TestDirectoryView::copy_lists_each_rows_own_file()
{
    DirectoryView view;
    view.show(root() + "/CD");
    const int a = view.index_of_entry(EntryKind::file, "SAME_A.TXT;1");
    const int b = view.index_of_entry(EntryKind::file, "SAME_B.TXT;1");
    QVERIFY(QFile::remove(root() + "/CD/SAME_A.TXT;1"));
    const QList<korvel::FileSelection::File> files = view.file_selection({a, b}).files();
    // The one gone since the listing is left out; the other is its own file.
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0).path, root() + "/CD/SAME_B.TXT;1");
    QCOMPARE(files.at(0).shown, "Same.txt");
}

// The tooltip's long path reads the tables up the path as the lists do.
void TestDirectoryView::the_long_path_reads_tables_in_the_chosen_encoding()
{
    if (!korvel::table_encoding_available(korvel::TableEncoding::Cp437))
        QSKIP("This Qt decodes no code page 437");
    // 0x84 is "ä" in code page 437 and "„" in Windows-1252.
    korvel::test::write_file(root() + "/TRANS.TBL", QByteArray("D SUB\tM\x84rz\n"));
    QVERIFY(QDir(root()).mkdir("SUB"));
    DirectoryView view;
    view.show(root() + "/SUB");
    QCOMPARE(view.long_dir().text(), root() + QStringLiteral("/M\u201Erz"));
    view.set_table_encoding(korvel::TableEncoding::Cp437);
    QCOMPARE(view.long_dir().text(), root() + QStringLiteral("/M\u00E4rz"));
    view.go_up([](const DirectoryView::Outcome&) {});
    view.enter_directory(view.index_of_entry(EntryKind::directory, "SUB"), [](const DirectoryView::Outcome&) {});
    QCOMPARE(view.long_dir().text(), root() + QStringLiteral("/M\u00E4rz"));
}

// An image whose directories could be read only in part shows what was read
// and says so, in the window and on --restore's error stream with status 1.
void TestDirectoryView::an_image_read_in_part_says_so()
{
    const QString image = QStringLiteral(KORVEL_TEST_DATA_DIR "/images/directories_going_round.bin");
    DirectoryView view;
    const QString message = message_of([&](DirectoryView::Shown shown) { view.show(image, shown); });
    // On Windows the path gains the working directory's drive.
    QCOMPARE(view.current_dir(), QFileInfo(image).absoluteFilePath());
    QVERIFY2(message.contains("could be read only in part"), qPrintable(message));
    QVERIFY2(message.contains("Directory \"D\" cannot be read"), qPrintable(message));
    // Inside the image, moving on says nothing more.
    QCOMPARE(message_of([&](DirectoryView::Shown shown) { view.rescan(shown); }), QString());

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QVERIFY(out && err);
    const int status = korvel::Restore::run({image, root() + "/out", true}, korvel::platform::system_copier(),
                                            {out, err, false});
    std::rewind(err);
    QByteArray said(4096, '\0');
    said.truncate(qsizetype(std::fread(said.data(), 1, said.size(), err)));
    std::fclose(out);
    std::fclose(err);
    QCOMPARE(status, 1);
    QVERIFY2(said.contains("could be read only in part"), said.constData());
}

// A hidden window's view keeps nothing: the image's index goes once no other holds it.
void TestDirectoryView::a_released_view_lets_go_of_its_image()
{
    korvel::test::write_image(root() + "/CD", root() + "/disc.iso", {"-R"});
    DirectoryView view;
    view.show(root() + "/disc.iso");
    std::weak_ptr<const korvel::ImageIndex> index;
    if (const auto entry = view.source().image_entry(root() + "/disc.iso"))
        index = entry->index;
    QVERIFY(!index.expired());
    one_reset(view, [&] { view.release(); });
    QVERIFY(index.expired());
    QCOMPARE(view.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestDirectoryView)
#include "tst_directory_view.moc"
