/*
 * Spells out the translation rules with plain loops and no caching. names_match and
 * is_table_file_name fold only A to Z and compare one unit at a time. parse_table turns a file's
 * bytes into parallel lists of kinds, short names and long names. translate_list maps short names
 * to long ones, and disk_name maps back the other way; both walk those lists in the order
 * lookup_order gives. Every comparison rebuilds its views of both names, and the functions share
 * no state.
 */
#include "reference_translation.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace korvel::reference {
namespace {

// Folds only ASCII A to Z; every other unit, accented letters included, comes back unchanged.
char16_t lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

QString lowered(QString name)
{
    for (QChar& c : name)
        c = QChar(lower(c.unicode()));
    return name;
}

// Views, so that the comparisons in the inner loops allocate nothing.
QStringView without_version(QStringView name)
{
    const qsizetype semicolon = name.indexOf(u';');
    // Cuts at the first semicolon, so "A.TXT;1" views as "A.TXT"; a name with no semicolon is
    // returned whole.
    return semicolon >= 0 ? name.first(semicolon) : name;
}

QStringView without_lone_final_dot(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
    // The dot goes only when the first dot is also the last unit: "README." becomes "README", but
    // "A.B." keeps both dots.
    return dot >= 0 && dot == name.size() - 1 ? name.first(dot) : name;
}

// The table's entries in the order a lookup of that kind goes through them.
QList<qsizetype> lookup_order(const TransTable& table, EntryKind kind)
{
    QList<qsizetype> order;
    // Two passes over one table, first the entries of the asked kind, then the rest, each in table
    // order; with kinds F, D, F a file lookup gives 0, 2, 1.
    for (const bool own_kind : {true, false}) {
        for (qsizetype j = 0; j < table.iso_names.size(); ++j) {
            if ((table.kinds.at(j) == kind) == own_kind)
                order.append(j);
        }
    }
    return order;
}

} // namespace

int names_match(const QString& a, const QString& b)
{
    const QStringView left = without_lone_final_dot(without_version(QStringView(a)));
    const QStringView right = without_lone_final_dot(without_version(QStringView(b)));
    // Runs to the longer length with a missing unit counting as 0, so "AB" against "ABC" gives 0 -
    // 'c', that is -99.
    for (qsizetype i = 0; i < left.size() || i < right.size(); ++i) {
        const int l = i < left.size() ? lower(left.at(i).unicode()) : 0;
        const int r = i < right.size() ? lower(right.at(i).unicode()) : 0;
        if (l != r)
            return l - r;
    }
    return 0;
}

bool is_table_file_name(const QString& name, const QString& table_file)
{
    // Lengths must agree before any unit is compared, so unlike names_match no version or final
    // dot is forgiven here.
    if (name.size() != table_file.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (lower(name.at(i).unicode()) != lower(table_file.at(i).unicode()))
            return false;
    }
    return true;
}

TransTable parse_table(const QByteArray& bytes)
{
    // Chosen once per file: one invalid byte anywhere makes every field of every line decode as
    // Windows-1252.
    const bool utf8 = QByteArrayView(bytes).isValidUtf8();
    QByteArray text = bytes;
    if (utf8 && text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    // split leaves an empty piece after a final newline, or a single empty piece for empty input;
    // either is dropped.
    if (text.isEmpty() || text.endsWith('\n'))
        lines.removeLast();
    // Over the bytes one to one as Latin-1, so that positions are byte offsets.
    static const QRegularExpression padding(QStringLiteral("^[FD][^ \\t]* [^\\t]*(?<= )\\t"));
    // padding only tests for spaces right before the tab ending the short name; when present,
    // padded takes the long name after that tab and needs a non-blank in it, otherwise plain
    // splits at the first run of spaces or tabs.
    static const QRegularExpression padded(QStringLiteral("^[FD][^ \\t]* ([^\\t]*?) *(?<= )\\t(.*[^ \\t].*)\\z"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression plain(QStringLiteral("^[FD][^ ]* ([^ \\t]*)[ \\t]+([^ \\t].*)\\z"),
                                          QRegularExpression::DotMatchesEverythingOption);
    TransTable table;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A NUL ends the line's text, and what follows it is ignored.
        if (line.contains('\0'))
            line.truncate(line.indexOf('\0'));
        const QString latin1 = QString::fromLatin1(line);
        // Lines fitting neither pattern, blank ones or ones not starting with an upper-case F or
        // D, are skipped silently.
        const QRegularExpressionMatch match = (padding.match(latin1).hasMatch() ? padded : plain).match(latin1);
        if (!match.hasMatch())
            continue;
        // Each field is cut from the raw bytes at its Latin-1 offsets and decoded by a fresh
        // decoder, so a multi-byte UTF-8 name comes out whole.
        const auto field = [&](int n) {
            QStringDecoder decoder(utf8 ? "UTF-8" : "windows-1252",
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            return QString(decoder(line.mid(match.capturedStart(n), match.capturedLength(n))));
        };
        // Only a leading D makes a directory; the three lists grow together, so index j names one
        // entry in all of them.
        table.kinds.append(line.startsWith('D') ? EntryKind::directory : EntryKind::file);
        table.iso_names.append(field(1));
        table.long_names.append(field(2));
    }
    return table;
}

QString disk_name_variant(const QString& base, int k)
{
    // Any k outside 0 to 4, negative ones included, falls to the default, the same as 5.
    switch (k) {
    case 0:
        return base;
    case 1:
        return without_version(base).toString();
    case 2:
        return lowered(without_version(base).toString());
    case 3:
        return without_lone_final_dot(lowered(without_version(base).toString())).toString();
    case 4:
        return without_lone_final_dot(without_version(base)).toString();
    default:
        return lowered(base);
    }
}

qsizetype translate_list(QStringList& listing, EntryKind kind, const TransTable& table)
{
    const QList<qsizetype> order = lookup_order(table, kind);
    // Stays -1 unless an entry equal to the table file fails some table comparison; a later such
    // entry overwrites an earlier index.
    qsizetype remembered = -1;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        for (const qsizetype j : order) {
            if (names_match(listing.at(i), table.iso_names.at(j)) == 0) {
                // Replaced in place so that no row moves during the loop, which is also why the
                // table file is removed only after it.
                listing.removeAt(i);
                listing.insert(i, table.long_names.at(j));
                break;
            }
            // Reached only after a non-match, since a match breaks first; with an empty table it
            // never runs and the table file stays.
            if (is_table_file_name(listing.at(i), table.file_name))
                remembered = i;
        }
    }
    if (remembered >= 0)
        listing.removeAt(remembered);
    return remembered;
}

QString disk_name(const QString& shown, EntryKind kind, const TransTable& table,
                  const std::function<bool(const QString&)>& exists)
{
    QString base = shown;
    // The first long name matched in lookup order wins, so of two rows showing "Twin" the reverse
    // lookup gives the earlier table entry.
    for (const qsizetype j : lookup_order(table, kind)) {
        if (names_match(shown, table.long_names.at(j)) == 0) {
            base = table.iso_names.at(j);
            break;
        }
    }
    // Variants are tried from 0 up, preferring the name as recorded; exists is called at most six
    // times.
    for (int k = 0; k < 6; ++k) {
        const QString variant = disk_name_variant(base, k);
        if (exists(variant))
            return variant;
    }
    return QString();
}

} // namespace korvel::reference
