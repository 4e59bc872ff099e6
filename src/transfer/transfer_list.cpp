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

TransferListWriter::TransferListWriter(PathStyle style)
    : text_(transfer_marker())
    , style_(style)
{
}

void TransferListWriter::add(const TransferEntry& entry)
{
    if (!is_safe_transfer_entry(entry, style_))
        return;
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

TransferListReader::TransferListReader(QString text)
    : text_(std::move(text))
    , position_(holds_transfer_marker(text_) ? transfer_marker().size() : text_.size())
{
}

bool TransferListReader::at_end() const
{
    return position_ >= text_.size();
}

qsizetype TransferListReader::tab_count() const
{
    return text_.count(u'\t');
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
