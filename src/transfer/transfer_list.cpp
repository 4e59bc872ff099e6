#include "transfer_list.h"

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

std::optional<QString> build_transfer_list(const QList<TransferEntry>& entries)
{
    QString text = transfer_marker();
    bool listed = false;
    for (const TransferEntry& entry : entries) {
        if (!fits_transfer_list(entry))
            continue;
        text += entry.source + u'\t' + entry.name + u'\n';
        listed = true;
    }
    if (!listed)
        return std::nullopt;
    return text;
}

} // namespace korvel
