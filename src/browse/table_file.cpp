#include "table_file.h"

#include "path_status.h"
#include "paths.h"
#include "utf8_name.h"
#ifdef _WIN32
#include "platform/code_page.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvel {
namespace {

constexpr QByteArrayView utf8_bom("\xEF\xBB\xBF");

#ifdef _WIN32
std::optional<platform::CodePage> code_page(TableEncoding encoding)
{
    switch (encoding) {
    case TableEncoding::Automatic:
    case TableEncoding::Utf8:
        return std::nullopt;
    case TableEncoding::Windows1252:
        return platform::CodePage::windows_1252;
    case TableEncoding::Cp437:
        return platform::CodePage::dos_437;
    case TableEncoding::Cp850:
        return platform::CodePage::dos_850;
    case TableEncoding::ShiftJis:
        return platform::CodePage::shift_jis;
    case TableEncoding::EucJp:
        return platform::CodePage::euc_jp;
    }
    return std::nullopt;
}

// Qt for Windows is built without ICU, so the system's own code pages decode
// the names there. Each field is decoded on its own, by one call without state.
// Windows-1252 gives the five bytes that code page leaves undefined their C1
// control values, as ICU does, so every byte has a character and none is lost.
class FieldDecoder {
public:
    explicit FieldDecoder(TableEncoding encoding)
        : page_(code_page(encoding))
    {
    }
    bool isValid() const { return !page_ || platform::code_page_available(*page_); }
    QString decode(QByteArrayView field) const
    {
        if (!page_)
            return QString::fromUtf8(field);
        const std::wstring text =
            platform::decode_code_page(*page_, field.data(), static_cast<std::size_t>(field.size()));
        return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
    }

private:
    std::optional<platform::CodePage> page_;
};

FieldDecoder field_decoder(TableEncoding encoding)
{
    return FieldDecoder(encoding);
}
#else
// Each field is decoded on its own, so no state may pass from one to the
// next; and a U+FEFF that starts a field is part of the name, not a mark.
constexpr QStringDecoder::Flags field_flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// ICU's Windows-1252 gives the five bytes that code page leaves undefined
// their C1 control values, so every byte has a character and none is lost.
using FieldDecoder = QStringDecoder;

FieldDecoder field_decoder(TableEncoding encoding)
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

#endif

TableEncoding settled(TableEncoding encoding, bool valid_utf8)
{
    if (encoding != TableEncoding::Automatic)
        return encoding;
    return valid_utf8 ? TableEncoding::Utf8 : TableEncoding::Windows1252;
}

constexpr qsizetype read_size = 1 << 20;

// The file from its start in pieces that each end at a LF or at the end of
// the file, so that neither a line nor a UTF-8 sequence is ever split between
// two; a read error ends it. False when the file is larger than a table may be.
template <typename Each>
bool for_each_piece(QFile& file, Each each)
{
    if (!file.seek(0))
        return false;
    QByteArray buffer;
    qint64 total = 0;
    for (;;) {
        const qsizetype kept = buffer.size();
        buffer.resize(kept + read_size);
        const qint64 got = file.read(buffer.data() + kept, read_size);
        buffer.truncate(kept + std::max(got, qint64{0}));
        if (got <= 0)
            break;
        total += got;
        if (total > max_table_size)
            return false;
        if (const qsizetype end = buffer.lastIndexOf('\n') + 1; end > 0) {
            each(QByteArrayView(buffer).first(end));
            buffer.remove(0, end);
        }
    }
    if (!buffer.isEmpty())
        each(QByteArrayView(buffer));
    return true;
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
    const EntryKind kind = line.front() == 'D' ? EntryKind::directory : EntryKind::file;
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

QByteArrayView without_bom(QByteArrayView start, TableEncoding settled_encoding)
{
    return settled_encoding == TableEncoding::Utf8 && start.startsWith(utf8_bom) ? start.sliced(utf8_bom.size()) : start;
}

// A table's entries from its lines, fed in pieces that end at line ends.
// Lines and fields are cut on the bytes and only the names are decoded: the
// text of a large table never exists whole beside its lists.
class TableParser {
public:
    TableParser(TableEncoding settled_encoding, qsizetype lines)
        : utf8_(settled_encoding == TableEncoding::Utf8)
        , decoder_(field_decoder(settled_encoding))
    {
        table_.kinds.reserve(lines);
        table_.iso_names.reserve(lines);
        table_.long_names.reserve(lines);
    }
    void feed(QByteArrayView piece)
    {
        for_each_line(piece, [this](QByteArrayView line) {
            if (const std::optional<LineCut> cut = cut_trans_line(line)) {
                table_.kinds.append(cut->kind);
                table_.iso_names.append(decode(line.sliced(cut->short_start, cut->short_size)));
                table_.long_names.append(decode(line.sliced(cut->long_start)));
            }
        });
    }
    TransTable take() { return std::move(table_); }

private:
    // Every encoding a table may have reads printable ASCII as ASCII (not so
    // the control bytes: the IBM code pages move 0x1A, 0x1C and 0x7F), and
    // most names are printable ASCII: those skip the code-page decoder's cost
    // per call.
    QString decode(QByteArrayView field)
    {
        if (utf8_)
            return name_from_utf8(field);
        if (std::all_of(field.cbegin(), field.cend(), [](char c) { return c >= ' ' && c <= '~'; }))
            return QString::fromLatin1(field);
        return decoder_.decode(field);
    }

    bool utf8_;
    FieldDecoder decoder_;
    TransTable table_;
};

// Opens the regular file at path for reading; only a regular file is read:
// opening a FIFO of that name would wait for ever. A path that holds bytes
// that are no UTF-8 (name_from_bytes) is opened by them, which QFile's own
// spelling of it could not.
bool open_regular_file(QFile& file, const QString& path)
{
#ifndef _WIN32
    if (has_escaped_bytes(path)) {
        const int fd = ::open(name_to_bytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return true;
    }
#endif
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

std::optional<TransTable> read_table_at(const QString& path, TableEncoding encoding)
{
    if (!table_encoding_available(encoding))
        return std::nullopt;
    QFile file;
    if (!open_regular_file(file, path))
        return std::nullopt;
    // Read twice, a piece at a time, so that the file's bytes are never held
    // whole beside the lists: first for the number of lines and whether the
    // whole file is UTF-8, then for the entries.
    qsizetype lines = 0;
    bool utf8 = true;
    const bool surveyed = for_each_piece(file, [&](QByteArrayView piece) {
        lines += count_lines(piece);
        utf8 = utf8 && piece.isValidUtf8();
    });
    if (!surveyed)
        return std::nullopt;
    encoding = settled(encoding, utf8);
    TableParser parser(encoding, lines);
    bool at_start = true;
    const bool read = for_each_piece(file, [&](QByteArrayView piece) {
        parser.feed(std::exchange(at_start, false) ? without_bom(piece, encoding) : piece);
    });
    if (!read)
        return std::nullopt;
    return parser.take();
}

} // namespace

std::optional<QString> decode_name(QByteArrayView bytes, TableEncoding encoding)
{
    encoding = settled(encoding, bytes.isValidUtf8());
    if (encoding == TableEncoding::Utf8)
        return name_from_utf8(bytes);
    FieldDecoder decoder = field_decoder(encoding);
    if (!decoder.isValid())
        return std::nullopt;
    return decoder.decode(bytes);
}

QString table_encoding_label(TableEncoding encoding)
{
    switch (encoding) {
    case TableEncoding::Automatic:
        return QCoreApplication::translate("TableEncoding", "Automatic");
    case TableEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TableEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TableEncoding::Cp437:
        return QCoreApplication::translate("TableEncoding", "Code page %1").arg(437);
    case TableEncoding::Cp850:
        return QCoreApplication::translate("TableEncoding", "Code page %1").arg(850);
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

TransTable parse_table(const QByteArray& bytes, TableEncoding encoding)
{
    encoding = settled(encoding, encoding == TableEncoding::Automatic && QByteArrayView(bytes).isValidUtf8());
    const QByteArrayView rest = without_bom(bytes, encoding);
    TableParser parser(encoding, count_lines(rest));
    parser.feed(rest);
    return parser.take();
}

std::optional<TransTable> read_table_file(const QString& dir, TableEncoding encoding)
{
    for (const QString& name : table_file_names()) {
        const QString path = entry_path(dir, name);
        if (!path_status(path))
            continue;
        std::optional<TransTable> table = read_table_at(path, encoding);
        if (table)
            table->file_name = name;
        return table;
    }
    return std::nullopt;
}

} // namespace korvel
