#pragma once

#include <QString>

namespace korvel {

// A modal information box without a parent window and with one button, "Dismiss".
void show_message(const QString& caption, const QString& text);

// A modal question captioned "Korvel" with "Yes" (the default) and "No"; true
// only when Yes was pressed.
bool ask_yes_no(const QString& text);

} // namespace korvel
