// The program's texts under a German locale and under C: German where the
// translation has them, English as written otherwise, and dates in English
// whatever the locale.
#include "app/translation.h"
#include "browse/file_details.h"
#include "support/window_fixture.h"
#include "transfer/copy_failure.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

// Collects the menu bar's top-level titles in order so a row can compare them as one list;
// separators are skipped because they carry no title.
QStringList menu_titles(const Korvel* window)
{
    QStringList titles;
    for (QAction* action : window->menus()->actions()) {
        if (!action->isSeparator())
            titles.append(action->text());
    }
    return titles;
}

QString label_text(const Korvel* window, const char* name)
{
    // Finds the label by its object name, so the check follows that widget and not its place in
    // the layout.
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// A fixed modification time keeps the details text dependent only on the locale; every row expects
// the date part in English.
const QDateTime a_wednesday(QDate(2026, 12, 16), QTime(10, 5, 9));

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Puts the C locale back after each row, so a translation installed by one row cannot carry
    // over into the next row or another test.
    void cleanup() { korvel::install_translation(QLocale::c()); }
    void texts_data();
    void texts();
};

void TestTranslation::texts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("files_label");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("no_space");
    // Both German rows expect the same texts, so the translation is found by language whatever the
    // country; the French row shows that a locale with no translation reports false and leaves the
    // texts as written.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << true
                            << QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Gehe zu", "&Hilfe"} << "Dateien"
                            << "Read Me.txt: 5 Bytes, zuletzt geändert am Wed Dec 16 10:05:09 2026"
                            << "Beim Kopieren ist ein Fehler aufgetreten\nRead Me.txt: Kein Platz mehr auf dem Gerät";
    QTest::newRow("Austrian German") << QLocale(QLocale::German, QLocale::Austria) << true
                                     << QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Gehe zu", "&Hilfe"} << "Dateien"
                                     << "Read Me.txt: 5 Bytes, zuletzt geändert am Wed Dec 16 10:05:09 2026"
                                     << "Beim Kopieren ist ein Fehler aufgetreten\nRead Me.txt: Kein Platz mehr auf dem Gerät";
    QTest::newRow("C") << QLocale::c() << false << QStringList{"&File", "&Edit", "&View", "&Go", "&Help"} << "Files"
                       << "Read Me.txt: 5 bytes, last modified on Wed Dec 16 10:05:09 2026"
                       << "Error occurred during copy\nRead Me.txt: No space left on device";
    QTest::newRow("French, which has no translation") << QLocale(QLocale::French, QLocale::France) << false
                                                      << QStringList{"&File", "&Edit", "&View", "&Go", "&Help"} << "Files"
                                                      << "Read Me.txt: 5 bytes, last modified on Wed Dec 16 10:05:09 2026"
                                                      << "Error occurred during copy\nRead Me.txt: No space left on device";
}

// The system's own number for a full disk: errno on POSIX, ERROR_DISK_FULL on Windows.
#ifdef _WIN32
constexpr int no_space_code = 112;
#else
constexpr int no_space_code = ENOSPC;
#endif

void TestTranslation::texts()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, translated);
    QFETCH(QStringList, menus);
    QFETCH(QString, files_label);
    QFETCH(QString, details);
    QFETCH(QString, no_space);
    // The result says whether a translation was loaded for the locale; it is installed before the
    // window is opened, so the menus and labels are created under it.
    QCOMPARE(korvel::install_translation(locale), translated);
    QTemporaryDir dir;
    WindowFixture fixture;
    Korvel* window = fixture.open(dir.path());
    QCOMPARE(menu_titles(window), menus);
    QCOMPARE(label_text(window, "Label_2"), files_label);
    QCOMPARE(korvel::details_message("Read Me.txt", 5, a_wednesday), details);
    // A system error carrying the full-disk code; the expected strings show the file name followed
    // by the system's message for that code in the locale's language.
    const korvel::platform::CopyError full{korvel::platform::CopyError::Reason::system_error, no_space_code, "ENOSPC"};
    QCOMPARE(korvel::CopyFailure::message({full, QStringLiteral("Read Me.txt")}), no_space);
    // The toolkit's own texts follow: the key names of the shortcuts shown beside the items.
    const QString control = locale.language() == QLocale::German ? "Strg" : "Ctrl";
    // This checks the toolkit's own translation rather than the program's: the native text of
    // Ctrl+N uses the German key name only when the locale's language is German.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText), control + "+N");
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
