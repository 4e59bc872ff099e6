#include "table_file.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace korvel {
namespace {

// Windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their
// C1 control values, so every byte has a character and comes back unchanged.
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode_windows_1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(windows_1252_high[value - 0x80]) : QChar(char16_t{value});
    }
    return text;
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

bool is_gap(char c)
{
    return c == ' ' || c == '\t';
}

// Where the fields of an entry line lie.
struct LineCut {
    EntryKind kind;
    qsizetype short_start;
    qsizetype short_size;
    qsizetype long_start;
};

// Kind "F" or "D", a space, the short name up to the next space or tab, a gap
// of spaces and tabs, and the long name to the end. Names are ASCII-delimited,
// so the line is cut on its bytes whatever its encoding.
std::optional<LineCut> cut_trans_line(QByteArrayView line)
{
    if (line.isEmpty() || (line.front() != 'F' && line.front() != 'D'))
        return std::nullopt;
    const qsizetype first_space = line.indexOf(' ');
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
    return LineCut{line.front() == 'D' ? EntryKind::Directories : EntryKind::Files, first_space + 1,
                   end - first_space - 1, start};
}

// Each line without its line end: LF ends a line, one CR before it is
// dropped, a NUL ends the usable text, a final LF gives no empty line.
template <typename Each>
void for_each_line(QByteArrayView text, Each each)
{
    while (!text.isEmpty()) {
        const qsizetype newline = text.indexOf('\n');
        QByteArrayView line = newline < 0 ? text : text.first(newline);
        text = newline < 0 ? QByteArrayView() : text.sliced(newline + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        each(line);
    }
}

qsizetype count_lines(QByteArrayView bytes)
{
    return std::count(bytes.cbegin(), bytes.cend(), '\n') + (bytes.endsWith('\n') ? 0 : 1);
}

} // namespace

// Lines and fields are cut on the bytes and only the names are decoded: the
// text of a large table never exists whole beside its lists.
TransTable parse_table(const QByteArray& bytes)
{
    QByteArrayView rest(bytes);
    const bool utf8 = rest.isValidUtf8();
    // The decoder drops a byte order mark at the start.
    if (utf8 && rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    const auto decode = [utf8](QByteArrayView field) {
        return utf8 ? QString::fromUtf8(field) : decode_windows_1252(field);
    };
    TransTable table;
    const qsizetype lines = count_lines(rest);
    table.kinds.reserve(lines);
    table.iso_names.reserve(lines);
    table.long_names.reserve(lines);
    for_each_line(rest, [&](QByteArrayView line) {
        if (const std::optional<LineCut> cut = cut_trans_line(line)) {
            table.kinds.append(cut->kind);
            table.iso_names.append(decode(line.sliced(cut->short_start, cut->short_size)));
            table.long_names.append(decode(line.sliced(cut->long_start)));
        }
    });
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
    return parse_table(read_all_until_error(file));
}

} // namespace korvel
