// Edit > Find...: the search on its own thread, its matches as they come,
// Stop, and the box that lists them and goes to the one chosen.
#include "support/disc_builder.h"
#include "support/forwarding_source.h"
#include "support/image_builder.h"
#include "support/window_fixture.h"
#include "window/find_dialog.h"
#include "window/list_box.h"
#include "window/name_search.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

using korvel::EntryKind;
using korvel::Korvel;
using korvel::NameSearch;
using korvel::test::WindowFixture;
using korvel::test::write_file;

namespace {

// The file system, but each directory's reading waits until the test lets it
// go on, so that a test can act while the search is inside the walk.
class GatedSource final : public korvel::test::ForwardingSource {
public:
    // Lets that many directory readings through in all.
    void allow(int readings)
    {
        // allow sets the total number of readings let through; it does not add to the count.
        // notify_all wakes a reading held in before_read_entries.
        const std::lock_guard lock(mutex_);
        allowed_ = readings;
        changed_.notify_all();
    }
    // Waits until the walk is waiting to read that many directories.
    bool wait_for_reading(int reading)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return reads_ >= reading; });
    }

private:
    // Called on the search's thread before each directory is read. It counts the reading, wakes
    // wait_for_reading, then holds while the count is above what was allowed. With allowed_ at 1
    // the first reading passes (1 <= 1) and the second waits (2 > 1).
    void before_read_entries(const QString&) const override
    {
        std::unique_lock lock(mutex_);
        ++reads_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return reads_ <= allowed_; });
    }

    // mutable, since before_read_entries is const. The mutex guards both counts between the test's
    // thread and the search's thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int reads_ = 0;
    // Starts at 0, so even the first reading waits for allow.
    int allowed_ = 0;
};

// Keeps the order in which the matches came.
QStringList long_paths(const QList<NameSearch::Match>& matches)
{
    QStringList paths;
    for (const NameSearch::Match& match : matches)
        paths.append(match.long_path);
    return paths;
}

} // namespace

class TestNameSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void finds_long_names_below_the_directory();
    void finds_inside_an_image();
    void stop_ends_the_walk();
    void the_box_lists_matches_and_goes_to_the_chosen_one();
    void the_box_searches_all_of_an_image();
    void return_in_the_text_finds();
    void escape_stops_the_search_before_it_closes_the_box();

private:
    // CD: DOCS shown as "Documents", with a manual below it and a read-me beside it.
    void build();
    // disc.iso: the same tree as plain ISO 9660, its tables naming files as recorded ("M1.TXT;1").
    void build_image();
    // Made new by init for each test.
    std::optional<QTemporaryDir> dir_;
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString cd() const { return root() + "/CD"; }
};

void TestNameSearch::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestNameSearch::build()
{
    // CD holds README.TXT and DOCS; DOCS holds GUIDE.TXT and MANUALS; MANUALS holds M1.TXT. Each
    // directory's table gives long names.
    write_file(cd() + "/TRANS.TBL", "D DOCS\tDocuments\nF README.TXT\tRead Me First.txt\n");
    write_file(cd() + "/README.TXT", "x");
    write_file(cd() + "/DOCS/TRANS.TBL", "D MANUALS\tUser Manuals\nF GUIDE.TXT\tThe Guide to Reading.txt\n");
    write_file(cd() + "/DOCS/GUIDE.TXT", "x");
    write_file(cd() + "/DOCS/MANUALS/TRANS.TBL", "F M1.TXT\tmanual one.txt\n");
    write_file(cd() + "/DOCS/MANUALS/M1.TXT", "x");
}

void TestNameSearch::build_image()
{
    const QString tree = root() + "/tree";
    // The table entries carry the ";1" version, as the image records them; DOCS holds MANUALS
    // alone.
    write_file(tree + "/TRANS.TBL", "D DOCS\tDocuments\nF README.TXT;1\tRead Me First.txt\n");
    write_file(tree + "/README.TXT", "x");
    write_file(tree + "/DOCS/TRANS.TBL", "D MANUALS\tUser Manuals\n");
    write_file(tree + "/DOCS/MANUALS/TRANS.TBL", "F M1.TXT;1\tmanual one.txt\n");
    write_file(tree + "/DOCS/MANUALS/M1.TXT", "x");
    // No options, so the image is plain ISO 9660.
    korvel::test::write_image(tree, root() + "/disc.iso", {});
}

void TestNameSearch::finds_long_names_below_the_directory()
{
    build();
    // The search begins when it is made; the test calls nothing to start it and only waits for
    // finished.
    NameSearch search(korvel::file_system_source(), korvel::TableEncoding::Automatic, cd(), "READ");
    QList<NameSearch::Match> found;
    // found may come more than once, so each batch is appended.
    connect(&search, &NameSearch::found, this, [&found](const QList<NameSearch::Match>& matches) { found += matches; });
    QSignalSpy finished(&search, &NameSearch::finished);
    QVERIFY(finished.wait(20000));
    // finished's argument is false for a search that ran to its end; after stop it is true.
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // "READ" matches regardless of case. Paths are relative to CD and given in long names, and
    // CD's own entries come before those in DOCS.
    QCOMPARE(long_paths(found), (QStringList{"Read Me First.txt", "Documents/The Guide to Reading.txt"}));
    // path is the on-disc path of the match, and dir is the on-disc directory that holds it.
    QCOMPARE(found.at(1).path, cd() + "/DOCS/GUIDE.TXT");
    QCOMPARE(found.at(1).dir, cd() + "/DOCS");
    QCOMPARE(found.at(1).kind, EntryKind::file);
    QVERIFY(!search.running());
}

void TestNameSearch::finds_inside_an_image()
{
    build_image();
    // Gives the source that reads inside the image; the search is then given that source.
    const korvel::SourceChoice choice = korvel::source_for(root() + "/disc.iso", nullptr);
    QVERIFY(choice.source);
    NameSearch search(choice.source, korvel::TableEncoding::Automatic, root() + "/disc.iso", "manual");
    QList<NameSearch::Match> found;
    connect(&search, &NameSearch::found, this, [&found](const QList<NameSearch::Match>& matches) { found += matches; });
    QSignalSpy finished(&search, &NameSearch::finished);
    QVERIFY(finished.wait(20000));
    // "manual" matches the directory "User Manuals" and the file inside it, with the directory
    // first.
    QCOMPARE(long_paths(found), (QStringList{"Documents/User Manuals", "Documents/User Manuals/manual one.txt"}));
    QCOMPARE(found.at(0).kind, EntryKind::directory);
    QCOMPARE(found.at(0).path, root() + "/disc.iso/DOCS/MANUALS");
}

void TestNameSearch::stop_ends_the_walk()
{
    build();
    auto gated = std::make_shared<GatedSource>();
    NameSearch search(gated, korvel::TableEncoding::Automatic, cd(), "e");
    QList<NameSearch::Match> found;
    connect(&search, &NameSearch::found, this, [&found](const QList<NameSearch::Match>& matches) { found += matches; });
    QSignalSpy finished(&search, &NameSearch::finished);
    // The walk has read CD and waits to read DOCS, the next directory down.
    gated->allow(1);
    QVERIFY(gated->wait_for_reading(2));
    QVERIFY(search.running());
    search.stop();
    // The held reading must be let go so that the search's thread can notice the stop and end.
    gated->allow(100);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // What CD itself holds was found; nothing below DOCS was read.
    QVERIFY(long_paths(found).contains("Read Me First.txt"));
    QVERIFY(!long_paths(found).contains("Documents/User Manuals/manual one.txt"));
}

void TestNameSearch::the_box_lists_matches_and_goes_to_the_chosen_one()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    // Ctrl+Shift+F opens the find box on the window's directory.
    QTest::keyClick(window->files(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* box = window->findChild<korvel::FindDialog*>("FindDialog_1");
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->place(), cd());
    QSignalSpy ended(box, &korvel::FindDialog::search_ended);
    auto* button = box->findChild<QPushButton*>("FindButton_1");
    box->findChild<QLineEdit*>("FindText_1")->setText("manual");
    button->click();
    // While the search runs, the same button reads Stop.
    QCOMPARE(button->text(), QStringLiteral("&Stop"));
    QVERIFY(ended.wait(20000));
    QCOMPARE(button->text(), QStringLiteral("&Find"));
    auto* results = box->findChild<QListWidget*>("FindResults_1");
    QCOMPARE(results->count(), 2);
    // A directory's row ends with "/".
    QCOMPARE(results->item(0)->text(), QStringLiteral("Documents/User Manuals/"));
    QCOMPARE(results->item(1)->text(), QStringLiteral("Documents/User Manuals/manual one.txt"));
    // Going to the file moves the window to its directory and makes the file current. Going to the
    // directory moves to DOCS, its parent, and makes "User Manuals" current there.
    Q_EMIT results->itemActivated(results->item(1));
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS/MANUALS");
    QCOMPARE(window->files()->current_item(), window->files()->index_of("manual one.txt"));
    Q_EMIT results->itemActivated(results->item(0));
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS");
    QCOMPARE(window->directory_list()->current_item(), window->directory_list()->index_of("User Manuals"));
}

void TestNameSearch::the_box_searches_all_of_an_image()
{
    build_image();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root() + "/disc.iso/DOCS/MANUALS");
    QCOMPARE(window->view().current_dir(), root() + "/disc.iso/DOCS/MANUALS");
    window->find();
    auto* box = window->findChild<korvel::FindDialog*>("FindDialog_1");
    // The window is deep inside the image, but the box searches from the image itself.
    QCOMPARE(box->place(), root() + "/disc.iso");
}

void TestNameSearch::return_in_the_text_finds()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    window->find();
    auto* box = window->findChild<korvel::FindDialog*>("FindDialog_1");
    QSignalSpy ended(box, &korvel::FindDialog::search_ended);
    auto* text = box->findChild<QLineEdit*>("FindText_1");
    QTest::keyClicks(text, "manual");
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(ended.wait(20000));
    // The status gives the number of matches.
    QCOMPARE(box->findChild<QLabel*>("FindStatus_1")->text(), QStringLiteral("Done: 2 found."));
    QCOMPARE(box->findChild<QListWidget*>("FindResults_1")->count(), 2);
}

void TestNameSearch::escape_stops_the_search_before_it_closes_the_box()
{
    build();
    auto gated = std::make_shared<GatedSource>();
    QWidget window;
    korvel::FindDialog box(&window);
    // A box on a plain widget, searching through the gated source, so nothing is read until allow.
    box.set_place(gated, korvel::TableEncoding::Automatic, cd());
    box.show();
    QSignalSpy ended(&box, &korvel::FindDialog::search_ended);
    auto* text = box.findChild<QLineEdit*>("FindText_1");
    text->setText("e");
    QTest::keyClick(text, Qt::Key_Return);
    // The first reading is held, so the search is surely still running when Escape comes.
    QVERIFY(gated->wait_for_reading(1));
    QVERIFY(box.search() && box.search()->running());
    // The first Escape stops the search and leaves the box open.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    // The held reading is let go so that the search can end with "Stopped:".
    gated->allow(100);
    QVERIFY(ended.wait(20000));
    QCOMPARE(box.findChild<QLabel*>("FindStatus_1")->text().left(8), QStringLiteral("Stopped:"));
    // With no search running, Escape closes the box.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(TestNameSearch)
#include "tst_name_search.moc"
