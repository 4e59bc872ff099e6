#pragma once
// The program's texts in the user's language: Qt Linguist translations built
// into the program, chosen by locale.

#include <QLocale>

namespace korvel {

// Puts the translation for the locale in place for the running application,
// in place of any put there before; false when there is none for it, and the
// texts stay English.
bool install_translation(const QLocale& locale);

} // namespace korvel
