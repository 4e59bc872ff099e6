#include "name_resolution.h"

#include "fetch_ahead.h"
#include "iso_name.h"
#include "name_index.h"
#include "name_set.h"

namespace korvel {
namespace {

// The short name behind a name shown: the one of the long name it matches, else
// the shown name itself.
const QString& base_name(const QString& shown, quint32 hash, EntryKind kind, const QStringList& iso_names,
                         const NameIndex& long_index)
{
    const qsizetype match = long_index.find(shown, hash, kind);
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
    return first_existing_variant(base_name(shown, long_index.hash_of(shown), kind, iso_names, long_index), exists);
}

void resolve_disk_names(QStringList& names, EntryKind kind, const QStringList& iso_names,
                        const NameIndex& long_index, const NameSet& existing)
{
    // Three steps per name: hash the shown name and fetch its long-name slot;
    // find its short name and fetch that name's slot among the directory's;
    // try the short name's variants. The variants all have the short name's
    // key, so its hash serves for each of them.
    struct InFlight {
        qsizetype index = 0;
        quint32 shown_hash = 0;
        QString base;
        quint32 base_hash = 0;
    };
    const auto hash_shown = [&](InFlight& step) {
        step.shown_hash = long_index.hash_of(names.at(step.index));
        long_index.prefetch(step.shown_hash);
    };
    const auto find_base = [&](InFlight& step) {
        step.base = base_name(names.at(step.index), step.shown_hash, kind, iso_names, long_index);
        step.base_hash = existing.hash_of(step.base);
        existing.prefetch(step.base_hash);
    };
    const auto resolve = [&](InFlight& step) {
        names[step.index] = first_existing_variant(
            step.base, [&](const QString& variant) { return existing.contains(variant, step.base_hash); });
    };
    FetchAhead<InFlight, 3> pass;
    for (qsizetype i = 0; i < names.size(); ++i)
        pass.push({i, 0, QString(), 0}, hash_shown, find_base, resolve);
    pass.finish(hash_shown, find_base, resolve);
}

} // namespace korvel
