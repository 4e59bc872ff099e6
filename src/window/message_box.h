#pragma once

// The real modal information boxes behind the windows' message boxes.

#include <QString>
#include <QStringList>

class QWidget;

namespace korvel {

// The buttons of each box, in order. The question's first button is its
// default and the only answer that counts as consent.
QStringList message_box_buttons();
QStringList question_box_buttons();

// A modal information box without a parent window, shown over the window
// `over`, with one button, "Dismiss".
void show_message_box(QWidget* over, const QString& caption, const QString& text);

// A modal question without a parent window, shown over the window `over`, with
// "Yes" (the default) and "No", each also answered by the first letter of its
// text; true only when Yes was pressed.
bool ask_yes_no_box(QWidget* over, const QString& caption, const QString& text);

// A modal question without a parent window, shown over the window `over`,
// with the buttons in order (the first the default, Escape the last, each
// also answered by its first letter unless one before has it) and a box to tick when tick is not
// empty: the number of the button pressed.
int ask_choice_box(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                   const QString& tick, bool& ticked);

} // namespace korvel
