#include "trans_table.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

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

// Whether a and b are equal once A to Z are folded in both.
bool equal_folded(QStringView a, QStringView b)
{
    return a.size() == b.size()
        && std::equal(a.cbegin(), a.cend(), b.cbegin(),
                      [](QChar l, QChar r) { return fold(l.unicode()) == fold(r.unicode()); });
}

// Whether two names have the same key, without building either.
bool same_key(QStringView a, QStringView b)
{
    return equal_folded(key_part(a), key_part(b));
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

// How many of that many names a lookup table holds: its entries are 32-bit.
qsizetype indexed_count(qsizetype names)
{
    return std::min<qsizetype>(names, std::numeric_limits<qint32>::max() / 2);
}

// Open addressing over a power of two of slots, at most half full: a probe
// rarely goes past the first slot.
std::size_t slot_count(qsizetype count)
{
    return std::bit_ceil(static_cast<std::size_t>(2 * count + 1));
}

// Calls add(i, hash_of(i)) for every i below count, each once prefetch of its
// hash was started a few entries before: the slots of a large table lie far
// apart, and waiting for each in turn would dominate the build.
template <typename HashOf, typename Prefetch, typename Add>
void add_prefetched(qsizetype count, HashOf hash_of, Prefetch prefetch, Add add)
{
    constexpr qsizetype ahead = NameIndex::lookahead;
    std::array<quint32, ahead> hashes{};
    for (qsizetype i = 0; i < count + ahead; ++i) {
        // The ring's place of entry i - ahead, taken by entry i once that is added.
        quint32& ring = hashes[static_cast<std::size_t>(i % ahead)];
        if (const qsizetype entry = i - ahead; entry >= 0)
            add(entry, ring);
        if (i < count) {
            ring = hash_of(i);
            prefetch(ring);
        }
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
    return equal_folded(name, u"trans.tbl");
}

NameIndex::NameIndex(const QStringList& names, const QList<EntryKind>& kinds)
    : names_(names)
{
    const qsizetype count = indexed_count(names.size());
    slots_.resize(slot_count(count));
    add_prefetched(
        count, [&names](qsizetype i) { return hash_of(names.at(i)); }, [this](quint32 hash) { prefetch(hash); },
        [&](qsizetype i, quint32 hash) { add(i, hash, kinds.value(i, EntryKind::Files)); });
}

void NameIndex::add(qsizetype entry, quint32 hash, EntryKind kind)
{
    Slot& slot = slots_[static_cast<std::size_t>(slot_of(names_.at(entry), hash))];
    slot.hash = hash;
    const bool directory = kind == EntryKind::Directories;
    qint32& first = directory ? slot.directory : slot.file;
    if (first < 0)
        first = static_cast<qint32>(entry);
    qint32& first_of_kind = directory ? first_directory_ : first_file_;
    if (first_of_kind < 0)
        first_of_kind = static_cast<qint32>(entry);
}

quint32 NameIndex::hash_of(QStringView name)
{
    QVarLengthArray<QChar, 256> buffer;
    return static_cast<quint32>(qHash(key_in(name, buffer)));
}

void NameIndex::prefetch(quint32 hash) const
{
    if (!slots_.empty())
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

qsizetype NameIndex::slot_of(QStringView name, quint32 hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        const qint32 held = slot.directory >= 0 ? slot.directory : slot.file;
        if (held < 0 || (slot.hash == hash && same_key(names_.at(held), name)))
            return static_cast<qsizetype>(index);
    }
}

NameIndex::Match NameIndex::find(QStringView name, EntryKind kind) const
{
    return find(name, hash_of(name), kind);
}

NameIndex::Match NameIndex::find(QStringView name, quint32 hash, EntryKind kind) const
{
    if (slots_.empty())
        return {};
    const Slot& slot = slots_[static_cast<std::size_t>(slot_of(name, hash))];
    const bool directories = kind == EntryKind::Directories;
    const qint32 own = directories ? slot.directory : slot.file;
    const qint32 first_own = directories ? first_directory_ : first_file_;
    if (own >= 0)
        return {own, own == first_own};
    // No entry of its own kind: the lookup goes on among the other kind, after all of its own.
    const qint32 other = directories ? slot.file : slot.directory;
    const qint32 first_other = directories ? first_file_ : first_directory_;
    return {other, other >= 0 && first_own < 0 && other == first_other};
}

namespace {

constexpr quint32 used_bit = 0x80000000u;
constexpr quint32 spilled_bit = 0x40000000u;
constexpr quint32 hash_bits = 0x3FFFFFFFu;

} // namespace

NameSet::NameSet(const QStringList& names)
{
    const qsizetype count = indexed_count(names.size());
    slots_.resize(slot_count(count));
    add_prefetched(
        count, [&names](qsizetype i) { return NameIndex::hash_of(names.at(i)); },
        [this](quint32 hash) { prefetch(hash); }, [&](qsizetype i, quint32 hash) { add(names.at(i), hash); });
}

void NameSet::add(QStringView name, quint32 hash)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    while (slots_[index].tag != 0)
        index = (index + 1) & mask;
    Slot& slot = slots_[index];
    // A NUL would read as the end of a name held in the slot.
    const bool held = name.size() <= inline_size && !name.contains(u'\0');
    slot.tag = used_bit | (held ? 0 : spilled_bit) | (hash & hash_bits);
    if (held) {
        std::copy(name.utf16(), name.utf16() + name.size(), slot.text);
    } else {
        const Span span{spilled_.size(), name.size()};
        spilled_.append(name);
        std::memcpy(slot.text, &span, sizeof span);
    }
}

QStringView NameSet::name_in(const Slot& slot) const
{
    if (slot.tag & spilled_bit) {
        Span span{};
        std::memcpy(&span, slot.text, sizeof span);
        return QStringView(spilled_).sliced(span.start, span.size);
    }
    const char16_t* end = std::find(std::begin(slot.text), std::end(slot.text), u'\0');
    return QStringView(slot.text, end - slot.text);
}

bool NameSet::contains(QStringView name) const
{
    return contains(name, NameIndex::hash_of(name));
}

bool NameSet::contains(QStringView name, quint32 hash) const
{
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.tag == 0)
            return false;
        if ((slot.tag & hash_bits) == (hash & hash_bits) && name_in(slot) == name)
            return true;
    }
}

void NameSet::prefetch(quint32 hash) const
{
    if (slots_.empty())
        return;
    // A lookup that finds its first slot taken by another name reads the
    // next one, which half the time lies in the next cache line.
    const std::size_t mask = slots_.size() - 1;
    __builtin_prefetch(&slots_[hash & mask]);
    __builtin_prefetch(&slots_[(hash + 1) & mask]);
}

ListingTranslation::ListingTranslation(EntryKind kind, const QStringList& long_names, const NameIndex& iso_index)
    : kind_(kind)
    , long_names_(long_names)
    , iso_index_(iso_index)
{
}

void ListingTranslation::reserve(qsizetype count)
{
    listing_.reserve(count);
}

void ListingTranslation::append(QString name)
{
    const quint32 hash = NameIndex::hash_of(name);
    iso_index_.prefetch(hash);
    pending_.push_back({std::move(name), hash});
    if (pending_.size() > NameIndex::lookahead)
        resolve_first_pending();
}

void ListingTranslation::resolve_first_pending()
{
    Pending& first = pending_.front();
    const NameIndex::Match match = iso_index_.find(first.name, first.hash, kind_);
    if (!long_names_.isEmpty() && !match.looked_at_first && is_table_file_name(first.name))
        table_file_entry_ = listing_.size();
    listing_.append(match.entry >= 0 ? long_names_.at(match.entry) : std::move(first.name));
    pending_.pop_front();
}

QStringList ListingTranslation::take()
{
    while (!pending_.empty())
        resolve_first_pending();
    if (table_file_entry_ >= 0)
        listing_.removeAt(table_file_entry_);
    table_file_entry_ = -1;
    return std::exchange(listing_, QStringList());
}

void translate_names(QStringList& listing, EntryKind kind, const QStringList& long_names,
                     const NameIndex& iso_index)
{
    ListingTranslation translation(kind, long_names, iso_index);
    translation.reserve(listing.size());
    for (QString& name : listing)
        translation.append(std::move(name));
    listing = translation.take();
}

QString disk_name_variant(const QString& base, int k)
{
    switch (k) {
    case 0:
        return base;
    case 1:
        return without_version(base).toString();
    case 2:
        return folded(without_version(base));
    case 3:
        return folded(without_lone_final_dot(without_version(base)));
    case 4:
        return without_lone_final_dot(without_version(base)).toString();
    default:
        return folded(base);
    }
}

namespace {

// The short name behind a name shown: the one of the long name it matches, else
// the shown name itself.
const QString& base_name(const QString& shown, quint32 hash, EntryKind kind, const QStringList& iso_names,
                         const NameIndex& long_index)
{
    const qsizetype match = long_index.find(shown, hash, kind).entry;
    return (match >= 0 && match < iso_names.size()) ? iso_names.at(match) : shown;
}

template <typename Exists>
QString first_existing_variant(const QString& base, Exists exists)
{
    for (int k = 0; k < disk_name_variant_count; ++k) {
        QString variant = disk_name_variant(base, k);
        if (exists(variant))
            return variant;
    }
    return QString();
}

} // namespace

QString resolve_disk_name(const QString& shown, EntryKind kind, const QStringList& iso_names,
                          const NameIndex& long_index, const std::function<bool(const QString&)>& exists)
{
    return first_existing_variant(base_name(shown, NameIndex::hash_of(shown), kind, iso_names, long_index), exists);
}

void resolve_disk_names(QStringList& names, EntryKind kind, const QStringList& iso_names,
                        const NameIndex& long_index, const NameSet& existing)
{
    // Three steps per name, each this far ahead of the next: hash the shown name
    // and fetch its long-name slot; find its short name and fetch that name's
    // slot among the directory's; try the short name's variants. The variants
    // all have the short name's key, so its hash serves for each of them.
    constexpr qsizetype ahead = NameIndex::lookahead;
    struct InFlight {
        quint32 shown_hash = 0;
        QString base;
        quint32 base_hash = 0;
    };
    // Name i and name i + 2 * ahead share a place: the first is done with it
    // before the second takes it.
    std::array<InFlight, 2 * ahead> ring;
    const auto in_flight = [&ring](qsizetype i) -> InFlight& {
        return ring[static_cast<std::size_t>(i % (2 * ahead))];
    };
    const qsizetype count = names.size();
    for (qsizetype i = -2 * ahead; i < count; ++i) {
        if (i >= 0) {
            const InFlight& step = in_flight(i);
            names[i] = first_existing_variant(
                step.base, [&](const QString& variant) { return existing.contains(variant, step.base_hash); });
        }
        if (const qsizetype next = i + ahead; next >= 0 && next < count) {
            InFlight& step = in_flight(next);
            step.base = base_name(names.at(next), step.shown_hash, kind, iso_names, long_index);
            step.base_hash = NameIndex::hash_of(step.base);
            existing.prefetch(step.base_hash);
        }
        if (const qsizetype next = i + 2 * ahead; next < count) {
            InFlight& step = in_flight(next);
            step.shown_hash = NameIndex::hash_of(names.at(next));
            long_index.prefetch(step.shown_hash);
        }
    }
}

} // namespace korvel
