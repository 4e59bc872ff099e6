// The clipboard text Paste reads, from any program: the first byte picks the
// path style, the rest is the text in UTF-8. Every entry the check lets
// through must stay inside the destination as a direct child and name a clean
// absolute source; what the writer lists is exactly what the check allows, and
// reads back unchanged.
#include "fuzz_input.h"
#include "transfer/transfer_list.h"

#include <QList>

using korvel::fuzz::require;

namespace {

// The source without the doubled "/" that an entry of a root has after its root.
QString without_root_doubling(const QString& source, korvel::PathStyle style)
{
    const qsizetype root = style == korvel::PathStyle::Windows ? 3 : 1;
    QString single = korvel::with_slashes(source, style);
    if (single.size() > root && single.at(root) == u'/')
        single.remove(root, 1);
    return single;
}

void check_safe_entry(const korvel::TransferEntry& entry, korvel::PathStyle style)
{
    const QString destination = style == korvel::PathStyle::Windows ? QStringLiteral("C:/dest")
                                                                    : QStringLiteral("/dest");
    const QString target = korvel::entry_path(destination, entry.name);
    require(korvel::clean_path(target, style) == target);
    require(target.lastIndexOf(u'/') == destination.size());
    require(korvel::path_to_open(target, true, style) == destination + u'/');

    require(!korvel::is_relative_path(entry.source, style));
    const QString single = without_root_doubling(entry.source, style);
    require(korvel::clean_path(single, style) == single);
    require(!korvel::is_root_path(single, style));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto [style, text] = korvel::fuzz::styled_text(data, size);

    korvel::TransferListReader reader(text);
    require(reader.tab_count() >= 0);
    QList<korvel::TransferEntry> safe;
    qsizetype read = 0;
    while (const std::optional<korvel::TransferEntry> entry = reader.next()) {
        require(++read <= text.size());
        if (!korvel::is_safe_transfer_entry(*entry, style))
            continue;
        check_safe_entry(*entry, style);
        safe.append(*entry);
    }
    require(reader.at_end() || !reader.next());
    require(korvel::holds_transfer_marker(text) || read == 0);

    // Writing every entry read keeps exactly the safe ones, in order.
    korvel::TransferListWriter writer(style);
    korvel::TransferListReader again(text);
    while (const std::optional<korvel::TransferEntry> entry = again.next())
        writer.add(*entry);
    const std::optional<QString> list = writer.take();
    require(list.has_value() == !safe.isEmpty());
    if (!list)
        return 0;
    require(korvel::holds_transfer_marker(*list));
    korvel::TransferListReader round_trip(*list);
    for (const korvel::TransferEntry& expected : safe) {
        const std::optional<korvel::TransferEntry> entry = round_trip.next();
        require(entry && entry->source == expected.source && entry->name == expected.name);
    }
    require(!round_trip.next() && round_trip.at_end());
    return 0;
}
