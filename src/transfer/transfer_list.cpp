#include "transfer_list.h"

#include <algorithm>
#include <utility>

namespace korvel {
namespace {

bool holds_field_end(const QString& field)
{
    return field.contains(u'\t') || field.contains(u'\n');
}

bool has_unsafe_character(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'"' || c.unicode() < 0x20; });
}

} // namespace

QString transfer_marker()
{
    return QStringLiteral("Korvel\n");
}

bool holds_transfer_marker(const QString& text)
{
    return text.contains(transfer_marker());
}

bool fits_transfer_list(const TransferEntry& entry)
{
    return !holds_field_end(entry.source) && !holds_field_end(entry.name);
}

TransferListWriter::TransferListWriter()
    : text_(transfer_marker())
{
}

void TransferListWriter::add(const TransferEntry& entry)
{
    if (!fits_transfer_list(entry))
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
    , position_(transfer_marker().size())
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

bool is_safe_transfer_entry(const TransferEntry& entry)
{
    if (has_unsafe_character(entry.source) || has_unsafe_character(entry.name))
        return false;
    return !entry.name.contains(u'/') && !entry.name.contains(u'\\') && entry.name != u"..";
}

} // namespace korvel
