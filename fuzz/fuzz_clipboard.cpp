// The clipboard text Paste reads, from any program: the first byte picks the
// path style, the rest is the text in UTF-8. Every plain entry the check lets
// through must stay inside the destination as a direct child and name a clean
// absolute source; every tree entry must land inside the destination, one
// level per component, whatever its long names, under both file systems'
// rules; what the writer lists is exactly what the checks allow, reads back
// unchanged, and is text that crosses to another program as UTF-8 unchanged
// (bytes that are no UTF-8, escaped in the text, included).
#include "fuzz_input.h"
#include "browse/destination_names.h"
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

void check_tree_entry(const korvel::TreeEntry& entry, korvel::PathStyle style)
{
    require(!entry.path.isEmpty());
    require(!korvel::is_relative_path(entry.source, style));
    const QString destination = style == korvel::PathStyle::Windows ? QStringLiteral("C:/dest")
                                                                    : QStringLiteral("/dest");
    // A Windows destination always has Windows' rules; a POSIX one may have either.
    QList<korvel::FileSystemNames> rules{{true, true}};
    if (style == korvel::PathStyle::Posix)
        rules.append({false, false});
    for (const korvel::FileSystemNames names : rules) {
        korvel::TreeDestination placing(destination, names);
        const QString target = placing.place(entry).path;
        require(korvel::clean_path(target, style) == target);
        require(target.startsWith(destination + u'/'));
        const QStringList below = target.sliced(destination.size() + 1).split(u'/');
        require(below.size() == entry.path.size());
        for (const QString& component : below)
            require(!component.isEmpty() && component != u"." && component != u".."
                    && (!names.windows_rules || korvel::windows_name(component) == component));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto [style, text] = korvel::fuzz::styled_text(data, size);

    korvel::TransferListReader reader(text);
    QList<korvel::TransferEntry> safe;
    QList<korvel::TreeEntry> trees;
    qsizetype read = 0;
    while (const std::optional<korvel::TransferEntry> entry = reader.next()) {
        require(++read <= text.size());
        const std::optional<korvel::TreeEntry> tree = korvel::tree_entry(*entry, style);
        if (korvel::is_safe_transfer_entry(*entry, style)) {
            require(!tree);
            check_safe_entry(*entry, style);
            safe.append(*entry);
        } else if (tree) {
            check_tree_entry(*tree, style);
            trees.append(*tree);
        }
    }
    require(reader.at_end() || !reader.next());
    require(korvel::holds_transfer_marker(text) || read == 0);

    // Every tree entry read writes back as one that reads back the same.
    for (const korvel::TreeEntry& tree : trees) {
        korvel::TransferListWriter tree_writer(style);
        tree_writer.add(tree);
        const std::optional<QString> written = tree_writer.take();
        require(written.has_value() && QString::fromUtf8(written->toUtf8()) == *written);
        korvel::TransferListReader tree_reader(*written);
        const std::optional<korvel::TransferEntry> entry = tree_reader.next();
        require(entry && korvel::tree_entry(*entry, style) == tree && !tree_reader.next());
    }
    // Writing every entry read keeps exactly the safe ones, in order.
    korvel::TransferListWriter writer(style);
    korvel::TransferListReader again(text);
    while (const std::optional<korvel::TransferEntry> entry = again.next())
        writer.add(*entry);
    const std::optional<QString> list = writer.take();
    require(list.has_value() == !safe.isEmpty());
    if (!list)
        return 0;
    require(korvel::holds_transfer_marker(*list) && QString::fromUtf8(list->toUtf8()) == *list);
    korvel::TransferListReader round_trip(*list);
    for (const korvel::TransferEntry& expected : safe) {
        const std::optional<korvel::TransferEntry> entry = round_trip.next();
        require(entry && entry->source == expected.source && entry->name == expected.name);
    }
    require(!round_trip.next() && round_trip.at_end());

    return 0;
}
