/*
 * Writes and reads the clipboard transfer list. The writer appends "SOURCE<TAB>NAME<LF>" lines
 * after the marker, escaping a source that holds bytes that are no UTF-8 and, for tree entries,
 * each long name. The reader walks the lines from just after the marker and undoes only the
 * source's escape; tree_entry then splits a name into its path, kind and recorded name. A tree
 * entry is listed only if tree_entry reads its written form back to the same entry, so writer and
 * reader keep one format.
 */
#include "transfer_list.h"

#include "browse/utf8_name.h"

#include <algorithm>
#include <utility>

namespace korvel {
namespace {

bool holds_control_character(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
}

bool is_path_component(QStringView part)
{
    return !part.isEmpty() && part != u"." && part != u"..";
}

bool is_ascii_letter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool is_separator(QChar c, PathStyle style)
{
    return c == u'/' || (style == PathStyle::Windows && c == u'\\');
}

// Absolute, and every component after the root a real one.
bool is_clean_source(QStringView source, PathStyle style)
{
    qsizetype root = 0;
    if (style == PathStyle::Windows) {
        // A Windows source needs a drive letter, a colon and at least one more character: "C:"
        // alone is refused.
        if (source.size() < 3 || !is_ascii_letter(source.at(0)) || source.at(1) != u':')
            return false;
        root = 2;
    }
    if (root >= source.size() || !is_separator(source.at(root), style))
        return false;
    ++root;
    // An entry of a root is joined as ROOT "/" NAME.
    if (root < source.size() && is_separator(source.at(root), style))
        ++root;
    qsizetype start = root;
    // The loop runs up to i == size so that the last component is checked too: "/" alone leaves an
    // empty last component and is refused, as is "/a/".
    for (qsizetype i = root; i <= source.size(); ++i) {
        if (i < source.size() && !is_separator(source.at(i), style))
            continue;
        if (!is_path_component(source.sliced(start, i - start)))
            return false;
        start = i + 1;
    }
    return true;
}

bool is_plain_name(QStringView name)
{
    return is_path_component(name) && !name.contains(u'/') && !name.contains(u'\\');
}

// Upper case, so that escapes are written in the form the list format describes; the reader also
// takes lower case.
constexpr QStringView hex_digits = u"0123456789ABCDEF";

bool needs_escape(QChar c)
{
    return c == u'%' || c == u'/' || c.unicode() < 0x20;
}

void append_hex(QString& text, unsigned value)
{
    text += hex_digits.at(value >> 4);
    text += hex_digits.at(value & 0xF);
}

// A byte that is no UTF-8 (see name_from_bytes) is written "%%" and its two
// hex digits: the clipboard carries text, which has no such character.
// Returns whether the character at "at" was one.
bool append_if_escaped_byte(QString& text, QStringView name, qsizetype at)
{
    if (!is_escaped_byte(name, at))
        return false;
    text += u"%%";
    append_hex(text, escaped_byte_value(name.at(at)));
    return true;
}

// A long name "." or ".." is written escaped, so that such a component in a
// list is never Korvel's and is refused.
void append_escaped(QString& text, QStringView long_name)
{
    // For "." and ".." every character is escaped, so ".." is written "%2E%2E" and never reads as
    // a parent component.
    const bool dots = long_name == u"." || long_name == u"..";
    for (qsizetype at = 0; at < long_name.size(); ++at) {
        const QChar c = long_name.at(at);
        if (append_if_escaped_byte(text, long_name, at))
            continue;
        if (!dots && !needs_escape(c)) {
            text += c;
            continue;
        }
        text += u'%';
        // Every character reaching here is below 0x80 ("%", "/", a control character or a dot), so
        // two hex digits hold it: "/" becomes "%2F".
        append_hex(text, c.unicode());
    }
}

// A source with bytes that are no UTF-8 is written "%" and then the source
// with "%" and those bytes escaped: a source is otherwise absolute, so that a
// Korvel that does not know this form refuses the entry.
void append_source(QString& text, QStringView source)
{
    if (!has_escaped_bytes(source)) {
        text += source;
        return;
    }
    text += u'%';
    for (qsizetype at = 0; at < source.size(); ++at) {
        if (append_if_escaped_byte(text, source, at))
            continue;
        // Only "%" needs escaping in a source: the reader decodes the whole text after the leading
        // "%", so a literal "%" must come back from "%25".
        if (source.at(at) == u'%')
            text += u"%25";
        else
            text += source.at(at);
    }
}

int hex_value(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// The two hex digits at "at", if there are two.
std::optional<unsigned> hex_at(QStringView text, qsizetype at)
{
    // Both digits must lie inside the text; a bad high digit means the low one is never read.
    const int high = at + 1 < text.size() ? hex_value(text.at(at)) : -1;
    const int low = high >= 0 ? hex_value(text.at(at + 1)) : -1;
    if (low < 0)
        return std::nullopt;
    return unsigned(high * 16 + low);
}

// The text with its escapes decoded; nothing for a "%" without two hex
// digits, or "%%" without those of a byte that is no UTF-8.
std::optional<QString> unescaped_text(QStringView text)
{
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            name += text.at(i);
            continue;
        }
        // "%%" marks a byte that is no UTF-8. A value below 0x80 is refused, because a single byte
        // below 0x80 is valid UTF-8 and so is never escaped this way.
        const bool byte = i + 1 < text.size() && text.at(i + 1) == u'%';
        const qsizetype digits = i + (byte ? 2 : 1);
        const std::optional<unsigned> value = hex_at(text, digits);
        if (!value || (byte && *value < 0x80))
            return std::nullopt;
        name += byte ? escaped_byte(static_cast<unsigned char>(*value)) : QChar(char16_t(*value));
        // Lands on the second digit, and the loop's ++ moves past it: for "%2F" at i = 0, digits =
        // 1, i becomes 2, then 3.
        i = digits + 1;
    }
    return name;
}

// A component's long name; nothing for one that is empty, "." or "..", or
// whose escapes do not decode.
std::optional<QString> unescaped(QStringView component)
{
    // The check is on the written form, so "%2E" passes and decodes to "."; the paste maps such
    // names later.
    if (!is_path_component(component))
        return std::nullopt;
    return unescaped_text(component);
}

struct KindWord {
    EntryKind kind;
    QStringView word;
};

// One table serves both kind_word and kind_of_word, so a word is written exactly as it is read.
constexpr KindWord not_copied_words[] = {
    {EntryKind::link, u"link"}, {EntryKind::special, u"special"}, {EntryKind::unreadable, u"unreadable"}};

QStringView kind_word(EntryKind kind)
{
    for (const KindWord& word : not_copied_words) {
        if (word.kind == kind)
            return word.word;
    }
    // File and directory have no word: a directory is marked by its trailing "/" instead.
    return {};
}

std::optional<EntryKind> kind_of_word(QStringView text)
{
    for (const KindWord& word : not_copied_words) {
        if (word.word == text)
            return word.kind;
    }
    return std::nullopt;
}

} // namespace

QString transfer_marker()
{
    return QStringLiteral("Korvel\n");
}

bool holds_transfer_marker(const QString& text)
{
    return text.startsWith(transfer_marker());
}

bool is_safe_transfer_entry(const TransferEntry& entry, PathStyle style)
{
    return !holds_control_character(entry.source) && !holds_control_character(entry.name)
        && is_clean_source(entry.source, style) && is_plain_name(entry.name);
}

std::optional<TreeEntry> tree_entry(const TransferEntry& entry, PathStyle style)
{
    if (holds_control_character(entry.source) || !is_clean_source(entry.source, style))
        return std::nullopt;
    TreeEntry tree{entry.source, {}, EntryKind::file};
    QStringView path = entry.name;
    bool kind_named = false;
    // The name splits at its first TAB: the path before it, the optional kind word and recorded
    // name after it.
    if (const qsizetype tab = path.indexOf(u'\t'); tab >= 0) {
        QStringView fields = path.sliced(tab + 1);
        path.truncate(tab);
        // The fields start either with "=" (a recorded name only) or with a kind word, which may
        // be followed by TAB "=" and a recorded name: "d/f\tlink\t=x" gives link and "x".
        if (!fields.startsWith(u'=')) {
            const qsizetype next = fields.indexOf(u'\t');
            const std::optional<EntryKind> kind = kind_of_word(next < 0 ? fields : fields.first(next));
            if (!kind)
                return std::nullopt;
            tree.kind = *kind;
            kind_named = true;
            fields = next < 0 ? QStringView() : fields.sliced(next + 1);
            if (next >= 0 && !fields.startsWith(u'='))
                return std::nullopt;
        }
        if (!fields.isEmpty()) {
            std::optional<QString> recorded = unescaped(fields.sliced(1));
            // The check covers the whole field, so a further TAB inside the recorded name refuses
            // the entry.
            if (!recorded || holds_control_character(fields))
                return std::nullopt;
            tree.recorded = std::move(*recorded);
        }
    }
    // A trailing "/" makes a directory only without a kind word; with one, the "/" stays and
    // yields an empty component, which is refused.
    if (!kind_named && path.endsWith(u'/')) {
        tree.kind = EntryKind::directory;
        path.chop(1);
    }
    if (holds_control_character(path))
        return std::nullopt;
    for (const QStringView component : path.tokenize(u'/')) {
        std::optional<QString> name = unescaped(component);
        if (!name)
            return std::nullopt;
        tree.path.append(std::move(*name));
    }
    // A file needs its directory and its own name, so a plain entry ("name", no "/" and no TAB)
    // never parses as a tree entry.
    if (tree.path.isEmpty() || (tree.kind == EntryKind::file && tree.path.size() < 2))
        return std::nullopt;
    return tree;
}

TransferListWriter::TransferListWriter(PathStyle style)
    : text_(transfer_marker())
    , style_(style)
{
}

void TransferListWriter::add(const TransferEntry& entry)
{
    // Plain entries that break the rule are dropped silently; take() then reports nothing if none
    // was listed.
    if (is_safe_transfer_entry(entry, style_))
        append(entry);
}

void TransferListWriter::add(const TreeEntry& entry)
{
    QString name;
    for (qsizetype i = 0; i < entry.path.size(); ++i) {
        if (i > 0)
            name += u'/';
        append_escaped(name, entry.path.at(i));
    }
    if (entry.kind == EntryKind::directory)
        name += u'/';
    else if (const QStringView word = kind_word(entry.kind); !word.isEmpty())
        name += u'\t' + word.toString();
    if (!entry.recorded.isEmpty()) {
        name += u"\t=";
        append_escaped(name, entry.recorded);
    }
    const TransferEntry written{entry.source, std::move(name)};
    // Written form read back through tree_entry must equal the entry, or it is left out.
    if (tree_entry(written, style_) == entry)
        append(written);
}

void TransferListWriter::append(const TransferEntry& entry)
{
    // Only the source is escaped here; the name was already escaped by add(TreeEntry), or is a
    // plain name.
    append_source(text_, entry.source);
    text_ += u'\t';
    text_ += entry.name;
    text_ += u'\n';
    listed_ = true;
}

std::optional<QString> TransferListWriter::take()
{
    // Resets the writer to the bare marker, so one writer can build another list after take().
    if (!std::exchange(listed_, false))
        return std::nullopt;
    return std::exchange(text_, transfer_marker());
}

std::optional<QString> transfer_list_of(const FileSelection& files, const std::stop_token& stop)
{
    TransferListWriter writer;
    // for_each is given the stop token; a stop asked for at any point discards the partial list.
    files.for_each([&writer](const FileSelection::File& file) { writer.add({file.path, file.shown}); }, stop);
    if (stop.stop_requested())
        return std::nullopt;
    return writer.take();
}

TransferListReader::TransferListReader(QString text)
    : text_(std::move(text))
    , position_(holds_transfer_marker(text_) ? transfer_marker().size() : text_.size())
{
}

bool TransferListReader::at_end() const
{
    return position_ >= text_.size();
}

std::optional<TransferEntry> TransferListReader::next()
{
    if (at_end())
        return std::nullopt;
    const qsizetype tab = text_.indexOf(u'\t', position_);
    if (tab < 0)
        return std::nullopt;
    const qsizetype newline = text_.indexOf(u'\n', tab + 1);
    // A name not ended by its LF means the text broke off: the reader moves to the end rather than
    // return a cut name.
    if (newline < 0) {
        position_ = text_.size();
        return std::nullopt;
    }
    TransferEntry entry{text_.sliced(position_, tab - position_), text_.sliced(tab + 1, newline - tab - 1)};
    position_ = newline + 1;
    // A source that does not decode stays as written, which is no absolute path.
    if (entry.source.startsWith(u'%')) {
        if (std::optional<QString> source = unescaped_text(QStringView(entry.source).sliced(1)))
            entry.source = std::move(*source);
    }
    return entry;
}

} // namespace korvel
