#include "paste_plan.h"

#include <algorithm>

namespace korvel {
namespace {

bool has_unsafe_character(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'"' || c.unicode() < 0x20; });
}

} // namespace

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

QString copy_command_line(const QString& source, const QString& destination)
{
    QString line = QStringLiteral("copy \"") + source + QStringLiteral("\" \"") + destination + u'"';
    line.replace(u'/', u'\\');
    return line;
}

} // namespace korvel
