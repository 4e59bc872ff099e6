#pragma once

#include <QStringList>

namespace korvel::bench {

// The table translation as the plain nested loops do it: every listing entry
// compared with the short names in table order, both normalised afresh each
// time. Quadratic; the yardstick for the indexed translation.
void reference_translate_list(QStringList& listing, const QStringList& iso_names, const QStringList& long_names);

} // namespace korvel::bench
