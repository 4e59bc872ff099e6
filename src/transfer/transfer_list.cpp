#include "transfer_list.h"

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

constexpr QStringView hex_digits = u"0123456789ABCDEF";

bool needs_escape(QChar c)
{
    return c == u'%' || c == u'/' || c.unicode() < 0x20;
}

// A long name "." or ".." is written escaped, so that such a component in a
// list is never Korvel's and is refused.
void append_escaped(QString& text, QStringView long_name)
{
    const bool dots = long_name == u"." || long_name == u"..";
    for (const QChar c : long_name) {
        if (!dots && !needs_escape(c)) {
            text += c;
            continue;
        }
        text += u'%';
        text += hex_digits.at(c.unicode() >> 4);
        text += hex_digits.at(c.unicode() & 0xF);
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

// A component's long name; nothing for one that is empty, "." or "..", or has
// a "%" without two hex digits.
std::optional<QString> unescaped(QStringView component)
{
    if (!is_path_component(component))
        return std::nullopt;
    QString name;
    name.reserve(component.size());
    for (qsizetype i = 0; i < component.size(); ++i) {
        if (component.at(i) != u'%') {
            name += component.at(i);
            continue;
        }
        const int high = i + 2 < component.size() ? hex_value(component.at(i + 1)) : -1;
        const int low = high >= 0 ? hex_value(component.at(i + 2)) : -1;
        if (low < 0)
            return std::nullopt;
        name += QChar(char16_t(high * 16 + low));
        i += 2;
    }
    return name;
}

struct KindWord {
    EntryKind kind;
    QStringView word;
};

constexpr KindWord not_copied_words[] = {
    {EntryKind::link, u"link"}, {EntryKind::special, u"special"}, {EntryKind::unreadable, u"unreadable"}};

QStringView kind_word(EntryKind kind)
{
    for (const KindWord& word : not_copied_words) {
        if (word.kind == kind)
            return word.word;
    }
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
    if (const qsizetype tab = path.indexOf(u'\t'); tab >= 0) {
        const std::optional<EntryKind> kind = kind_of_word(path.sliced(tab + 1));
        if (!kind)
            return std::nullopt;
        tree.kind = *kind;
        path.truncate(tab);
    } else if (path.endsWith(u'/')) {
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
    const TransferEntry written{entry.source, std::move(name)};
    // The list carries no recorded name: the entry is written all the same.
    const std::optional<TreeEntry> read = tree_entry(written, style_);
    if (read && read->source == entry.source && read->path == entry.path && read->kind == entry.kind)
        append(written);
}

void TransferListWriter::append(const TransferEntry& entry)
{
    text_ += entry.source;
    text_ += u'\t';
    text_ += entry.name;
    text_ += u'\n';
    listed_ = true;
}

std::optional<QString> TransferListWriter::take()
{
    if (!std::exchange(listed_, false))
        return std::nullopt;
    return std::exchange(text_, transfer_marker());
}

std::optional<QString> transfer_list_of(const FileSelection& files, const std::stop_token& stop)
{
    TransferListWriter writer;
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
    if (newline < 0) {
        position_ = text_.size();
        return std::nullopt;
    }
    TransferEntry entry{text_.sliced(position_, tab - position_), text_.sliced(tab + 1, newline - tab - 1)};
    position_ = newline + 1;
    return entry;
}

} // namespace korvel
