#include "table_file.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace korvel {
namespace {

constexpr QByteArrayView utf8_bom("\xEF\xBB\xBF");

// Each field is decoded on its own, so no state may pass from one to the
// next; and a U+FEFF that starts a field is part of the name, not a mark.
constexpr QStringDecoder::Flags field_flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// ICU's Windows-1252 gives the five bytes that code page leaves undefined
// their C1 control values, so every byte has a character and none is lost.
QStringDecoder field_decoder(TableEncoding encoding)
{
    switch (encoding) {
    case TableEncoding::Automatic:
    case TableEncoding::Utf8:
        return QStringDecoder(QStringDecoder::Utf8, field_flags);
    case TableEncoding::Windows1252:
        return QStringDecoder("windows-1252", field_flags);
    case TableEncoding::Cp437:
        return QStringDecoder("IBM437", field_flags);
    case TableEncoding::Cp850:
        return QStringDecoder("IBM850", field_flags);
    case TableEncoding::ShiftJis:
        return QStringDecoder("Shift_JIS", field_flags);
    case TableEncoding::EucJp:
        return QStringDecoder("EUC-JP", field_flags);
    }
    return QStringDecoder();
}

TableEncoding settled(TableEncoding encoding, QByteArrayView bytes)
{
    if (encoding != TableEncoding::Automatic)
        return encoding;
    return bytes.isValidUtf8() ? TableEncoding::Utf8 : TableEncoding::Windows1252;
}

// The whole file, or no value when it is larger than a table may be. The
// buffer is sized from the file once, so reading never holds two copies.
std::optional<QByteArray> read_bounded(QFile& file)
{
    QByteArray bytes(std::clamp(file.size(), qint64{0}, max_table_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file is longer than it said: room for the rest up to the limit.
            if (filled > max_table_size)
                return std::nullopt;
            bytes.resize(std::min(qint64{filled} * 2, max_table_size + 1));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    if (filled > max_table_size)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

bool is_gap(char c)
{
    return c == ' ' || c == '\t';
}

bool only_gap(QByteArrayView text)
{
    return std::all_of(text.cbegin(), text.cend(), is_gap);
}

// Where the fields of an entry line lie.
struct LineCut {
    EntryKind kind;
    qsizetype short_start;
    qsizetype short_size;
    qsizetype long_start;
};

// Mastering tools pad the short name with spaces to a fixed column and end
// the padding with a TAB; names in relaxed ISO forms hold spaces themselves,
// so a space before the first TAB marks where the short name's field ends.
// Names are ASCII-delimited in every encoding a table may have (no multi-byte
// character holds a space, TAB or LF), so the line is cut on its bytes.
std::optional<LineCut> cut_trans_line(QByteArrayView line)
{
    if (line.isEmpty() || (line.front() != 'F' && line.front() != 'D'))
        return std::nullopt;
    const EntryKind kind = line.front() == 'D' ? EntryKind::Directories : EntryKind::Files;
    const qsizetype first_space = line.indexOf(' ');
    if (first_space < 0)
        return std::nullopt;
    const qsizetype short_start = first_space + 1;
    if (const qsizetype tab = line.indexOf('\t'); tab > 0 && line.at(tab - 1) == ' ') {
        qsizetype end = tab;
        while (end > short_start && line.at(end - 1) == ' ')
            --end;
        if (only_gap(line.sliced(tab + 1)))
            return std::nullopt;
        return LineCut{kind, short_start, end - short_start, tab + 1};
    }
    qsizetype end = short_start;
    while (end < line.size() && !is_gap(line.at(end)))
        ++end;
    qsizetype start = end;
    while (start < line.size() && is_gap(line.at(start)))
        ++start;
    if (end == line.size() || start == line.size())
        return std::nullopt;
    return LineCut{kind, short_start, end - short_start, start};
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

std::optional<TransTable> read_table_at(const QString& path, TableEncoding encoding)
{
    // Only a regular file is read: opening a FIFO of that name would wait for ever.
    if (!QFileInfo(path).isFile() || !table_encoding_available(encoding))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> bytes = read_bounded(file);
    if (!bytes)
        return std::nullopt;
    return parse_table(*bytes, encoding);
}

} // namespace

QString table_encoding_label(TableEncoding encoding)
{
    switch (encoding) {
    case TableEncoding::Automatic:
        return QStringLiteral("Automatic");
    case TableEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TableEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TableEncoding::Cp437:
        return QStringLiteral("Code page 437");
    case TableEncoding::Cp850:
        return QStringLiteral("Code page 850");
    case TableEncoding::ShiftJis:
        return QStringLiteral("Shift_JIS");
    case TableEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    }
    return QString();
}

bool table_encoding_available(TableEncoding encoding)
{
    if (encoding == TableEncoding::Automatic)
        return table_encoding_available(TableEncoding::Utf8) && table_encoding_available(TableEncoding::Windows1252);
    return field_decoder(encoding).isValid();
}

const QStringList& table_file_names()
{
    static const QStringList names = [] {
        QStringList plain{QStringLiteral("TRANS.TBL"),   QStringLiteral("trans.tbl"),
                          QStringLiteral("YMTRANS.TBL"), QStringLiteral("ymtrans.tbl"),
                          QStringLiteral("00_TRANS.TBL"), QStringLiteral("00_trans.tbl")};
        QStringList all = plain;
        for (const QString& name : plain)
            all.append(name + QStringLiteral(";1"));
        return all;
    }();
    return names;
}

// Lines and fields are cut on the bytes and only the names are decoded: the
// text of a large table never exists whole beside its lists.
TransTable parse_table(const QByteArray& bytes, TableEncoding encoding)
{
    QByteArrayView rest(bytes);
    encoding = settled(encoding, rest);
    if (encoding == TableEncoding::Utf8 && rest.startsWith(utf8_bom))
        rest = rest.sliced(utf8_bom.size());
    QStringDecoder decoder = field_decoder(encoding);
    TransTable table;
    const qsizetype lines = count_lines(rest);
    table.kinds.reserve(lines);
    table.iso_names.reserve(lines);
    table.long_names.reserve(lines);
    for_each_line(rest, [&](QByteArrayView line) {
        if (const std::optional<LineCut> cut = cut_trans_line(line)) {
            table.kinds.append(cut->kind);
            table.iso_names.append(QString(decoder.decode(line.sliced(cut->short_start, cut->short_size))));
            table.long_names.append(QString(decoder.decode(line.sliced(cut->long_start))));
        }
    });
    return table;
}

std::optional<TransTable> read_table_file(const QString& dir, TableEncoding encoding)
{
    for (const QString& name : table_file_names()) {
        const QString path = entry_path(dir, name);
        if (!QFileInfo::exists(path))
            continue;
        std::optional<TransTable> table = read_table_at(path, encoding);
        if (table)
            table->file_name = name;
        return table;
    }
    return std::nullopt;
}

} // namespace korvel
