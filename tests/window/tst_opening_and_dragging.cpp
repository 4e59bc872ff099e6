// Files leaving the window for other programs: File > Open File hands the
// desktop a copy under the file's long name, and a drop of another window's
// files on a window is a paste there.
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "support/window_fixture.h"
#include "transfer/drag_out_data.h"
#include "transfer/transfer_list.h"
#include "window/list_box.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using korvel::Korvel;
using korvel::test::WindowFixture;
using korvel::test::write_file;

namespace {

// Gives an empty array when the file cannot be opened, so a missing copy fails the byte comparison
// instead of raising an error of its own.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window on dir with the system's copier, shown and active, so that its shortcuts answer.
Korvel* open_copying(WindowFixture& fixture, const QString& dir)
{
    // The fakes' services, but with the platform's copier in their place, so that opening and
    // pasting really copy bytes on disk for the tests to read back.
    Korvel* window = fixture.open(dir, fixture.fakes.services_with(korvel::platform::system_copier()));
    window->show();
    window->activateWindow();
    // A window that never becomes active only warns; the test goes on and fails later at whichever
    // key or focus check needed it.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window did not become active");
    return window;
}

} // namespace

// Each test builds its own tree under a fresh temporary directory and its own WindowFixture, so no
// window, fake or file outlives the test that made it.
class TestOpeningAndDragging : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void open_file_hands_a_long_named_copy_data();
    void open_file_hands_a_long_named_copy();
    void open_file_without_a_file_beeps();
    void an_open_that_cannot_copy_says_so();
    void an_open_the_desktop_refuses_says_so();
    void a_drop_of_another_windows_files_pastes_them();
    void a_drop_of_other_data_is_refused();

private:
    // CD: a table naming three files.
    void build();
    // Emplaced anew in init before every test; replacing the old one destroys it, which removes
    // the previous test's directory.
    std::optional<QTemporaryDir> dir_;
    // Canonical, so that paths the window reports compare equal to these even when the temporary
    // path runs through a symbolic link.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString cd() const { return root() + "/CD"; }
    QString out() const { return root() + "/out"; }
};

void TestOpeningAndDragging::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    build();
}

void TestOpeningAndDragging::build()
{
    // Each line is "F", the on-disc name, a tab and the long name. The long names differ from the
    // on-disc names, and "chapter 2.txt" starts with a small c, so a copy's name shows which of
    // the two it was given.
    write_file(cd() + "/TRANS.TBL", "F CH1.;1\tChapter 1.txt\nF CH2.;1\tchapter 2.txt\nF IDX.;1\tIndex.txt\n");
    // Each file holds "bytes of" followed by its own on-disc name, so the bytes of a copy tell
    // which disc file it came from.
    for (const QString name : {"CH1.;1", "CH2.;1", "IDX.;1"})
        write_file(cd() + "/" + name, "bytes of " + name.toUtf8());
    // An empty directory for drops to land in; the refused drop checks that it stays empty.
    QVERIFY(QDir().mkpath(out()));
}

void TestOpeningAndDragging::open_file_hands_a_long_named_copy_data()
{
    // The same open is checked on a plain directory and on a disc image, with the same expected
    // name and bytes.
    QTest::addColumn<bool>("in_image");
    QTest::newRow("directory") << false;
    QTest::newRow("disc image") << true;
}

void TestOpeningAndDragging::open_file_hands_a_long_named_copy()
{
    QFETCH(bool, in_image);
    QString dir = cd();
    // The tree repeats CH2.;1's bytes under "chapter 2.txt", so the checks after the open hold
    // unchanged for the image row.
    if (in_image) {
        // Inside an image the long names are its Rock Ridge names.
        write_file(root() + "/tree/chapter 2.txt", "bytes of CH2.;1");
        write_file(root() + "/tree/other.txt", "other");
        // From here dir is the image file, not a directory, and the window is opened on it.
        dir = root() + "/disc.iso";
        korvel::test::write_image(root() + "/tree", dir, {"-R"});
    }
    WindowFixture fixture;
    Korvel* window = open_copying(fixture, dir);
    korvel::ListBox* files = window->files();
    files->set_current_item(files->index_of("chapter 2.txt"));
    // current_item stays negative if the name was not found, which would make the key press below
    // open nothing.
    QVERIFY(files->current_item() >= 0);
    // The key press goes to the list, so the list must hold the focus for Ctrl+Return to reach the
    // window's shortcut.
    files->setFocus();
    // The spy is made before the key press, so a signal sent during the press is still counted.
    QSignalSpy opened(window, &Korvel::open_finished);
    // Ctrl+Return opens; a plain Return shows the file's details instead, which is why the test
    // checks afterwards that no box appeared.
    QTest::keyClick(files, Qt::Key_Return, Qt::ControlModifier);
    // The copy runs while the test waits; twenty seconds bound the wait for open_finished.
    QVERIFY(opened.wait(20000));
    // The fake desktop records every URL it is asked to open; exactly one must have reached it.
    QCOMPARE(fixture.fakes.desktop.urls.size(), 1);
    const QString file = fixture.fakes.desktop.urls.at(0).toLocalFile();
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("chapter 2.txt"));
    QCOMPARE(read_all(file), QByteArray("bytes of CH2.;1"));
    // The desktop gets a copy outside the window's directory or image, never the listed file
    // itself.
    QVERIFY(!file.startsWith(dir));
    // Opening is not choosing: no details box, and the selection is as it was.
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    // Nothing was selected before the open, and making an entry current does not select it.
    QVERIFY(files->selected_indexes().isEmpty());
}

void TestOpeningAndDragging::open_file_without_a_file_beeps()
{
    // A directory with no files gives the window no current file to open.
    QVERIFY(QDir(cd()).mkpath("EMPTY"));
    WindowFixture fixture;
    Korvel* window = open_copying(fixture, cd() + "/EMPTY");
    window->open_file();
    // One beep, and the desktop was handed nothing.
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QVERIFY(fixture.fakes.desktop.urls.isEmpty());
}

void TestOpeningAndDragging::an_open_that_cannot_copy_says_so()
{
    WindowFixture fixture;
    Korvel* window = open_copying(fixture, cd());
    window->files()->set_current_item(window->files()->index_of("Index.txt"));
    // Gone from the disc since it was listed: nothing to open.
    QVERIFY(QFile::remove(cd() + "/IDX.;1"));
    window->open_file();
    // Checked at once, with no wait, so the beep comes before open_file returns.
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    // Now a directory of that name: the copy fails, and says so.
    QVERIFY(QDir(cd()).mkdir("IDX.;1"));
    QSignalSpy opened(window, &Korvel::open_finished);
    window->open_file();
    QVERIFY(opened.wait(20000));
    QVERIFY(fixture.fakes.desktop.urls.isEmpty());
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The message names the file by its long name, not by IDX.;1.
    QVERIFY2(fixture.fakes.boxes.seen.at(0).text.contains("Index.txt"), qPrintable(fixture.fakes.boxes.seen.at(0).text));
}

void TestOpeningAndDragging::an_open_the_desktop_refuses_says_so()
{
    WindowFixture fixture;
    // The fake desktop now reports that it could not open what it is given.
    fixture.fakes.desktop.answer = false;
    Korvel* window = open_copying(fixture, cd());
    window->files()->set_current_item(window->files()->index_of("Index.txt"));
    QSignalSpy opened(window, &Korvel::open_finished);
    window->open_file();
    QVERIFY(opened.wait(20000));
    // The copy was made and handed over; the refusal comes after it.
    QCOMPARE(fixture.fakes.desktop.urls.size(), 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY2(fixture.fakes.boxes.seen.at(0).text.startsWith("No application could be started for "),
             qPrintable(fixture.fakes.boxes.seen.at(0).text));
}

void TestOpeningAndDragging::a_drop_of_another_windows_files_pastes_them()
{
    WindowFixture fixture;
    // The paste asks a question before it copies, and the fake answers yes so the copy goes ahead.
    fixture.fakes.boxes.answer_yes = true;
    Korvel* target = open_copying(fixture, out());
    // Each entry pairs a source path with the long name the copy is to get, the same pairs a Copy
    // puts on the clipboard.
    korvel::TransferListWriter writer;
    writer.add({cd() + "/CH1.;1", "Chapter 1.txt"});
    writer.add({cd() + "/IDX.;1", "Index.txt"});
    // The data another window's drag carries, built from the written list together with the fakes'
    // temporary copies and the system copier.
    korvel::DragOutData data(*writer.take(), fixture.fakes.temporary_copies, korvel::platform::system_copier());

    // The middle of the file list's geometry, where a user would let go.
    const QPointF at = QRectF(target->files()->geometry()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The enter event must be accepted as a copy, or a real drag would never be dropped here.
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // Made before the drop is sent, so a paste that finishes during the send is still counted.
    QSignalSpy pasted(target, &Korvel::paste_finished);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(pasted.wait(20000));
    // The paste's own question, about the window's directory.
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The one box is the paste's confirmation, and it names the destination directory.
    QVERIFY2(fixture.fakes.boxes.seen.at(0).text.contains(out()), qPrintable(fixture.fakes.boxes.seen.at(0).text));
    QCOMPARE(read_all(out() + "/Chapter 1.txt"), QByteArray("bytes of CH1.;1"));
    // Both files land under their long names, holding the bytes of the on-disc files they came
    // from.
    QCOMPARE(read_all(out() + "/Index.txt"), QByteArray("bytes of IDX.;1"));
}

void TestOpeningAndDragging::a_drop_of_other_data_is_refused()
{
    WindowFixture fixture;
    Korvel* target = open_copying(fixture, out());
    QMimeData data;
    // A URL and a text in the same form as the clipboard's copy list, but not the drag data the
    // window's own drags carry.
    data.setUrls({QUrl::fromLocalFile(cd() + "/CH1.;1")});
    data.setText("Korvel\n" + cd() + "/CH1.;1\tChapter 1.txt\n");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Set to ignored before sending, so that isAccepted afterwards is true only if the window
    // accepted the event.
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    QVERIFY(!drop.isAccepted());
    // Lets anything the drop queued run before the test checks that no box showed and no file was
    // written.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QVERIFY(QDir(out()).isEmpty());
}

QTEST_MAIN(TestOpeningAndDragging)
#include "tst_opening_and_dragging.moc"
