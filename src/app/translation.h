#pragma once
// The program's texts in the user's language: Qt Linguist translations built
// into the program, chosen by locale, and the toolkit's own beside them.

#include <QLocale>

namespace korvel {

// Puts the translations for the locale in place for the running application,
// in place of any put there before: the program's, and Qt's from the
// system's translations (Debian's qt6-translations-l10n) when it has them,
// on Windows from the folder "translations" beside the executable.
// False when the program has none for it, and its texts stay English.
bool install_translation(const QLocale& locale);

} // namespace korvel
