#include "name_resolution.h"

#include "iso_name.h"
#include "name_index.h"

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

} // namespace korvel
