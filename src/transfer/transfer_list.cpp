#include "transfer_list.h"

#include <utility>

namespace korvel {
namespace {

bool holds_field_end(const QString& field)
{
    return field.contains(u'\t') || field.contains(u'\n');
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

} // namespace korvel
