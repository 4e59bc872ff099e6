/*
 * Checks interpreter_copy_line, which turns a source and destination path into one copy command
 * line or refuses them. The expected lines show that forward slashes become backslashes, each path
 * is wrapped in double quotes, and every other character, non-ASCII letters included, passes
 * through unchanged. Paths holding a quote, a percent sign or any control character must get no
 * line at all.
 */
#include "platform/copy_line.h"

#include <QTest>

namespace {

std::optional<QString> line_for(const QString& source, const QString& destination)
{
    // QString::toStdString gives UTF-8, so non-ASCII names reach the builder as UTF-8 bytes. A
    // refusal maps to nullopt.
    const std::optional<std::string> line =
        korvel::platform::interpreter_copy_line(source.toStdString(), destination.toStdString());
    if (!line)
        return std::nullopt;
    return QString::fromStdString(*line);
}

} // namespace

class TestCopyLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builds_the_copy_line_data();
    void builds_the_copy_line();
    void keeps_long_lines_whole_data();
    void keeps_long_lines_whole();
    void refuses_what_would_change_the_line_data();
    void refuses_what_would_change_the_line();
};

void TestCopyLine::builds_the_copy_line_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("line");
    QTest::newRow("example") << "D:/DOCS/READ_ME.TXT" << "C:/TEMP/Read Me First.txt"
                             << "copy \"D:\\DOCS\\READ_ME.TXT\" \"C:\\TEMP\\Read Me First.txt\"";
    // A doubled slash stays doubled as two backslashes; nothing in the path is collapsed.
    QTest::newRow("doubled slash from a drive root") << "C://A.TXT;1" << "D://A"
                                                     << "copy \"C:\\\\A.TXT;1\" \"D:\\\\A\"";
    QTest::newRow("posix paths") << "/disc/A" << "/home/u/Alpha" << "copy \"\\disc\\A\" \"\\home\\u\\Alpha\"";
    QTest::newRow("backslashes stay") << "Z:\\tmp\\a b.c.txt" << "Z:\\tmp/dest\\a b.c.txt"
                                      << "copy \"Z:\\tmp\\a b.c.txt\" \"Z:\\tmp\\dest\\a b.c.txt\"";
    QTest::newRow("non-ascii letters pass unchanged")
        << "Z:/Quellen für Ärger/Ωμέγα.txt" << "Z:/Ziel/Привет 日本語.txt"
        << "copy \"Z:\\Quellen für Ärger\\Ωμέγα.txt\" \"Z:\\Ziel\\Привет 日本語.txt\"";
}

void TestCopyLine::builds_the_copy_line()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, line);
    // value_or("refused") makes a refusal show up as a readable mismatch instead of an empty
    // optional.
    QCOMPARE(line_for(source, destination).value_or("refused"), line);
}

void TestCopyLine::keeps_long_lines_whole_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("599 characters") << 599;
    QTest::newRow("beyond 600 bytes") << 900;
}

void TestCopyLine::keeps_long_lines_whole()
{
    QFETCH(int, length);
    // copy "D:\A.TXT" "C:\TEMP\" and the closing quote take 26 characters.
    const QString name(length - 26, u'n');
    const std::optional<QString> line = line_for("D:/A.TXT", "C:/TEMP/" + name);
    QVERIFY(line);
    // The exact length shows nothing was cut, both just below 600 and well past it.
    QCOMPARE(line->size(), length);
    QVERIFY(line->endsWith(name + u'"'));
}

void TestCopyLine::refuses_what_would_change_the_line_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // An embedded quote could close the path and begin a second argument.
    QTest::newRow("quote in source") << "D:/A\" \"C:/evil" << "C:/TEMP/A";
    QTest::newRow("quote in destination") << "D:/A" << "C:/TEMP/\"A";
    QTest::newRow("percent in source") << "D:/%PATH%" << "C:/TEMP/A";
    QTest::newRow("percent in destination") << "D:/A" << "C:/TEMP/100%";
    QTest::newRow("line break in source") << "D:/A\r\ndel C:/x" << "C:/TEMP/A";
    QTest::newRow("control character in destination") << "D:/A" << "C:/TEMP/A\x01";
    // 0x1f is the highest code below the space character, so refusal must reach the top of the
    // control range.
    QTest::newRow("last control character") << "D:/A\x1f" << "C:/TEMP/A";
}

void TestCopyLine::refuses_what_would_change_the_line()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QVERIFY(!line_for(source, destination));
}

QTEST_APPLESS_MAIN(TestCopyLine)
#include "tst_copy_line.moc"
