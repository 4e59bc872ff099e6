#include "long_name_order.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

namespace korvel {
namespace {

bool keeps_its_place(const QString& name)
{
    return name == u"." || name == u"..";
}

// The C locale has no collation of its own, and QCollator compares code
// points there, numeric mode ignored: such a system gets the root collation
// that English uses, as desktop file managers do.
QLocale collation_locale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

} // namespace

QList<qsizetype> long_name_order(const QStringList& names, const QList<bool>& keeps_place)
{
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    QList<qsizetype> sorted;
    sorted.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!keeps_its_place(names.at(i)) && !keeps_place.value(i))
            sorted.append(i);
    }
    QCollator collator(collation_locale());
    collator.setNumericMode(true);
    // One key per name: comparing keys is far cheaper than collating the names at every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(sorted.size());
    for (const qsizetype index : sorted)
        keys.push_back(collator.sortKey(names.at(index)));
    QList<qsizetype> by_key(sorted.size());
    std::iota(by_key.begin(), by_key.end(), qsizetype(0));
    std::stable_sort(by_key.begin(), by_key.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    for (qsizetype k = 0; k < sorted.size(); ++k)
        order[sorted.at(k)] = sorted.at(by_key.at(k));
    return order;
}

} // namespace korvel
