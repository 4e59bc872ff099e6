// Every answer to a file that is there already, from a directory and from a
// disc image alike, in a paste of files and in a restore of a tree: the files
// before and after the conflict are copied, nothing there is written over
// unless Replace says so, and a copy kept beside another takes no name that
// another file of the job is copied under.

#include "browse/directory_source.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "transfer/copy_job.h"
#include "browse/tree_walk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using korvel::CopyItem;
using korvel::CopyJob;
using Conflict = korvel::CopyQuestions::Conflict;
using Reason = korvel::platform::CopyError::Reason;

Q_DECLARE_METATYPE(Conflict)

namespace {

QMap<QString, QByteArray> contents_of(const QString& dir)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(dir + u'/' + name);
        contents.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return contents;
}

// Answers b.txt as the row says and stops at d.txt; any other question is wrong.
class Answers final : public korvel::CopyQuestions {
public:
    explicit Answers(Conflict on_b) : on_b_(on_b) {}
    Conflict conflict(const CopyItem& item) override
    {
        asked.append(item.name);
        return item.name.endsWith(u"b.txt") ? on_b_ : Conflict::stop;
    }
    Unreadable unreadable(const CopyItem&, const korvel::platform::CopyError&) override { return Unreadable::stop; }
    bool short_of_space(qint64, qint64) override { return false; }
    QStringList asked;

private:
    Conflict on_b_;
};

} // namespace

class TestConflictAnswers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_answer_from_a_directory_and_an_image_data();
    void every_answer_from_a_directory_and_an_image();
};

void TestConflictAnswers::every_answer_from_a_directory_and_an_image_data()
{
    QTest::addColumn<bool>("from_image");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<Conflict>("answer");
    QTest::addColumn<bool>("clash");
    const std::pair<const char*, Conflict> answers[]{{"Skip", Conflict::skip},
                                                     {"Keep Both", Conflict::keep_both},
                                                     {"Replace", Conflict::replace},
                                                     {"Stop", Conflict::stop}};
    for (const bool from_image : {false, true}) {
        for (const bool tree : {false, true}) {
            for (const auto& [answer_name, answer] : answers) {
                for (const bool clash : {false, true}) {
                    QTest::addRow("%s, %s, %s%s", from_image ? "image" : "directory", tree ? "restore" : "paste",
                                  answer_name, clash ? ", b (2).txt on the disc" : "")
                        << from_image << tree << answer << clash;
                }
            }
        }
    }
}

void TestConflictAnswers::every_answer_from_a_directory_and_an_image()
{
    QFETCH(bool, from_image);
    QFETCH(bool, tree);
    QFETCH(Conflict, answer);
    QFETCH(bool, clash);
    const QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString root = QDir(scratch.path()).canonicalPath();
    const QString source_dir = root + "/src";
    const QString out = root + "/out";
    QStringList names{"a.txt", "b.txt", "c.txt", "d.txt"};
    if (clash)
        names.insert(2, "b (2).txt");
    for (const QString& name : names)
        korvel::test::write_file(source_dir + u'/' + name, name == "b (2).txt" ? "b2" : name.first(1).toLatin1());
    korvel::test::write_file(out + "/b.txt", "old b");
    korvel::test::write_file(out + "/d.txt", "old d");
    const QString image = root + "/disc.iso";
    if (from_image)
        korvel::test::write_image(source_dir, image, {"-R"});
    const QString source = from_image ? image : source_dir;

    korvel::CopyItemList items(out, {false, false}, tree);
    if (tree) {
        const korvel::SourceChoice reading = korvel::source_for(source, nullptr);
        QVERIFY2(reading.source, qPrintable(reading.error));
        korvel::walk_tree(*reading.source, korvel::TableEncoding::Automatic, source, "src",
                          [&items](const korvel::TreeEntry& entry) { items.add(entry); });
    } else {
        for (const QString& name : names)
            items.add(korvel::TransferEntry{source + u'/' + name, name});
    }
    Answers answers(answer);
    CopyJob job(korvel::platform::system_copier(), items.take(), &answers);
    job.run();

    // The order the files are taken in: a directory's as listed (a walk in
    // code point order, where "b (2).txt" comes first), an image's as its
    // data lies, in the order of its ISO 9660 names (B.TXT before B__2_.TXT).
    const bool clash_copied_before_b = clash && tree && !from_image;
    QMap<QString, QByteArray> expected{{"a.txt", "a"}, {"d.txt", "old d"}};
    expected.insert("b.txt", answer == Conflict::replace ? "b" : "old b");
    if (answer != Conflict::stop) {
        expected.insert("c.txt", "c");
        if (clash)
            expected.insert("b (2).txt", "b2");
    } else if (clash_copied_before_b) {
        expected.insert("b (2).txt", "b2");
    }
    if (answer == Conflict::keep_both)
        expected.insert(clash ? "b (3).txt" : "b (2).txt", "b");
    QCOMPARE(contents_of(out), expected);
    QVERIFY(job.failure());
    QCOMPARE(job.failure()->error.reason, Reason::exists);
    QCOMPARE(job.failure()->name, answer == Conflict::stop ? QStringLiteral("b.txt") : QStringLiteral("d.txt"));
    QCOMPARE(answers.asked, answer == Conflict::stop ? QStringList{"b.txt"} : QStringList({"b.txt", "d.txt"}));
    if (answer == Conflict::keep_both) {
        const QList<CopyItem> renamed = job.renamed();
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(renamed.constFirst().renamed_to, clash ? QStringLiteral("b (3).txt") : QStringLiteral("b (2).txt"));
    }
}

QTEST_GUILESS_MAIN(TestConflictAnswers)
#include "tst_conflict_answers.moc"
