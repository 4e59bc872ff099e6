#include "message_box.h"

#include "over_window.h"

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
    return box.clickedButton() == yes;
}

} // namespace korvel
