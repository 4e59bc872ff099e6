/*
 * Each of the three functions builds a Box over the window `over` with the caption and text, then
 * adds its buttons in order. It sets which button Return and Escape answer, runs the box modally
 * with exec(), and reads back the button pressed. The button texts come from message_box_buttons()
 * and question_box_buttons(), translated in the "MessageBox" context, so callers can learn the
 * labels the boxes show.
 */
#include "message_box.h"

#include "over_window.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QCoreApplication>
#include <QPushButton>

namespace korvel {
namespace {

using Box = OverWindow<QMessageBox>;

// A button's first letter answers as its mnemonic would, without an "&" that
// would change the text the button shows.
void answer_to_first_letter(QPushButton* button)
{
    // Prefixing "&" makes the key sequence of the text's first character: "Yes" gives Alt+Y, while
    // the button keeps its text unchanged.
    button->setShortcut(QKeySequence::mnemonic(u'&' + button->text()));
}

} // namespace

QStringList message_box_buttons()
{
    return {QCoreApplication::translate("MessageBox", "Dismiss")};
}

QStringList question_box_buttons()
{
    return {QCoreApplication::translate("MessageBox", "Yes"), QCoreApplication::translate("MessageBox", "No")};
}

void show_message_box(QWidget* over, const QString& caption, const QString& text)
{
    Box box(over, QMessageBox::Information, caption, text);
    QPushButton* dismiss = box.addButton(message_box_buttons().at(0), QMessageBox::AcceptRole);
    box.setDefaultButton(dismiss);
    box.setEscapeButton(dismiss);
    box.exec();
}

bool ask_yes_no_box(QWidget* over, const QString& caption, const QString& text)
{
    const QStringList buttons = question_box_buttons();
    Box box(over, QMessageBox::Information, caption, text);
    QPushButton* yes = box.addButton(buttons.at(0), QMessageBox::YesRole);
    QPushButton* no = box.addButton(buttons.at(1), QMessageBox::NoRole);
    answer_to_first_letter(yes);
    answer_to_first_letter(no);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Escape answers no, so closing by Escape counts as No; any button other than yes gives false.
    return box.clickedButton() == yes;
}

int ask_choice_box(QWidget* over, const QString& caption, const QString& text, const QStringList& buttons,
                   const QString& tick, bool& ticked)
{
    Box box(over, QMessageBox::Question, caption, text);
    QList<QPushButton*> pressed;
    // Skip and Stop share a letter: the first to have it keeps it, and
    // Escape answers the last button.
    QString letters;
    for (const QString& button : buttons) {
        pressed.append(box.addButton(button, QMessageBox::ActionRole));
        // Case-folded, so "Skip" and "stop" count as the same letter; an empty label gets no
        // letter at all.
        const QChar letter = button.isEmpty() ? QChar() : button.front().toCaseFolded();
        if (!letter.isNull() && !letters.contains(letter)) {
            letters += letter;
            answer_to_first_letter(pressed.back());
        }
    }
    if (!pressed.isEmpty()) {
        box.setDefaultButton(pressed.front());
        box.setEscapeButton(pressed.back());
    }
    // The box owns it.
    QCheckBox* check = tick.isEmpty() ? nullptr : new QCheckBox(tick);
    if (check != nullptr)
        box.setCheckBox(check);
    box.exec();
    // Read after exec() but before box goes out of scope, while the box still owns and keeps
    // check.
    ticked = check != nullptr && check->isChecked();
    const qsizetype chosen = pressed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // A close that matches no added button counts as the last button, the Escape answer; with no
    // buttons at all this gives -1.
    return static_cast<int>(chosen >= 0 ? chosen : pressed.size() - 1);
}

} // namespace korvel
