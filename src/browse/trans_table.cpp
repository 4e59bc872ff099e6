#include "trans_table.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace korvel {
namespace {

// Windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their
// C1 control values, so every byte has a character and comes back unchanged.
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode_windows_1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(windows_1252_high[value - 0x80]) : QChar(char16_t{value});
    }
    return text;
}

char16_t fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

QStringView without_version(QStringView name)
{
    const qsizetype semicolon = name.indexOf(u';');
    return semicolon < 0 ? name : name.first(semicolon);
}

QStringView without_lone_final_dot(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
    return (dot >= 0 && dot == name.size() - 1) ? name.first(dot) : name;
}

// Writes name.size() units to out.
void fold_into(QStringView name, QChar* out)
{
    for (const QChar c : name)
        *out++ = QChar(fold(c.unicode()));
}

QString folded(QStringView name)
{
    QString result(name.size(), Qt::Uninitialized);
    fold_into(name, result.data());
    return result;
}

QStringView key_part(QStringView name)
{
    return without_lone_final_dot(without_version(name));
}

// A name's key in a caller's buffer, for lookups that must not allocate for
// every entry of a large listing. Valid while the buffer lives unchanged.
QString key_in(QStringView name, QVarLengthArray<QChar, 256>& buffer)
{
    const QStringView part = key_part(name);
    buffer.resize(part.size());
    fold_into(part, buffer.data());
    return QString::fromRawData(buffer.constData(), buffer.size());
}

bool is_gap(QChar c)
{
    return c == u' ' || c == u'\t';
}

QByteArray read_all_until_error(QFile& file)
{
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

} // namespace

QString decode_table_text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decode_windows_1252(bytes);
}

std::optional<TransEntry> parse_trans_line(QStringView line)
{
    if (line.isEmpty() || (line.front() != u'F' && line.front() != u'D'))
        return std::nullopt;
    const EntryKind kind = line.front() == u'D' ? EntryKind::Directories : EntryKind::Files;
    const qsizetype first_space = line.indexOf(u' ');
    if (first_space < 0)
        return std::nullopt;
    qsizetype end = first_space + 1;
    while (end < line.size() && !is_gap(line.at(end)))
        ++end;
    if (end == line.size())
        return std::nullopt;
    qsizetype start = end;
    while (start < line.size() && is_gap(line.at(start)))
        ++start;
    if (start == line.size())
        return std::nullopt;
    return TransEntry{kind, line.sliced(first_space + 1, end - first_space - 1).toString(),
                      line.sliced(start).toString()};
}

TransTable parse_table_text(const QString& text)
{
    TransTable table;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype newline = rest.indexOf(u'\n');
        QStringView line = newline < 0 ? rest : rest.first(newline);
        rest = newline < 0 ? QStringView() : rest.sliced(newline + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (const qsizetype nul = line.indexOf(QChar(u'\0')); nul >= 0)
            line.truncate(nul);
        if (auto entry = parse_trans_line(line)) {
            table.kinds.append(entry->kind);
            table.iso_names.append(std::move(entry->short_name));
            table.long_names.append(std::move(entry->long_name));
        }
    }
    return table;
}

std::optional<TransTable> read_table_file(const QString& dir)
{
    QString path = entry_path(dir, QStringLiteral("TRANS.TBL"));
    if (!QFileInfo::exists(path)) {
        path = entry_path(dir, QStringLiteral("trans.tbl"));
        if (!QFileInfo::exists(path))
            return std::nullopt;
    }
    // Only a regular file is read: opening a FIFO of that name would wait for ever.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse_table_text(decode_table_text(read_all_until_error(file)));
}

QString name_key(QStringView name)
{
    return folded(key_part(name));
}

int names_match(const QString& a, const QString& b)
{
    const QString left = name_key(a);
    const QString right = name_key(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const int l = i < left.size() ? left.at(i).unicode() : 0;
        const int r = i < right.size() ? right.at(i).unicode() : 0;
        if (l != r)
            return l - r;
    }
    return 0;
}

bool is_table_file_name(const QString& name)
{
    constexpr QStringView table_file = u"trans.tbl";
    return name.size() == table_file.size()
        && std::equal(name.cbegin(), name.cend(), table_file.cbegin(),
                      [](QChar c, QChar lower) { return fold(c.unicode()) == lower.unicode(); });
}

NameIndex::NameIndex(const QStringList& names, const QList<EntryKind>& kinds)
{
    firsts_.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool directory = kinds.value(i, EntryKind::Files) == EntryKind::Directories;
        qsizetype& seen = directory ? directories_ : files_;
        Firsts& firsts = firsts_[name_key(names.at(i))];
        FirstOfKind& first = directory ? firsts.directory : firsts.file;
        if (first.entry < 0)
            first = {i, seen};
        ++seen;
    }
}

NameIndex::Match NameIndex::find(QStringView name, EntryKind kind) const
{
    QVarLengthArray<QChar, 256> buffer;
    const auto found = firsts_.constFind(key_in(name, buffer));
    if (found == firsts_.cend())
        return {};
    const bool directories = kind == EntryKind::Directories;
    const FirstOfKind& own = directories ? found->directory : found->file;
    if (own.entry >= 0)
        return {own.entry, own.rank};
    const FirstOfKind& other = directories ? found->file : found->directory;
    return {other.entry, (directories ? directories_ : files_) + other.rank};
}

void translate_names(QStringList& listing, EntryKind kind, const QStringList& long_names,
                     const NameIndex& iso_index)
{
    const bool has_entries = !long_names.isEmpty();
    qsizetype table_file_entry = -1;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const NameIndex::Match match = iso_index.find(listing.at(i), kind);
        if (has_entries && match.rank != 0 && is_table_file_name(listing.at(i)))
            table_file_entry = i;
        if (match.entry >= 0)
            listing[i] = long_names.at(match.entry);
    }
    if (table_file_entry >= 0)
        listing.removeAt(table_file_entry);
}

std::array<QString, 6> disk_name_variants(const QString& base)
{
    const QString bare = without_version(base).toString();
    const QString lower = folded(bare);
    return {base,
            bare,
            lower,
            without_lone_final_dot(lower).toString(),
            without_lone_final_dot(bare).toString(),
            folded(base)};
}

QString resolve_disk_name(const QString& shown, EntryKind kind, const QString& dir, const QStringList& iso_names,
                          const NameIndex& long_index, const std::function<bool(const QString&)>& exists)
{
    const qsizetype match = long_index.find(shown, kind).entry;
    const QString base = (match >= 0 && match < iso_names.size()) ? iso_names.at(match) : shown;
    for (const QString& variant : disk_name_variants(base)) {
        if (exists(entry_path(dir, variant)))
            return variant;
    }
    return QString();
}

} // namespace korvel
