#include "message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace korvel {

QStringList message_box_buttons()
{
    return {QStringLiteral("Dismiss")};
}

QStringList question_box_buttons()
{
    return {QStringLiteral("Yes"), QStringLiteral("No")};
}

void show_message_box(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text);
    QPushButton* dismiss = box.addButton(message_box_buttons().at(0), QMessageBox::AcceptRole);
    box.setDefaultButton(dismiss);
    box.setEscapeButton(dismiss);
    box.exec();
}

bool ask_yes_no_box(const QString& caption, const QString& text)
{
    const QStringList buttons = question_box_buttons();
    QMessageBox box(QMessageBox::Information, caption, text);
    QPushButton* yes = box.addButton(buttons.at(0), QMessageBox::YesRole);
    QPushButton* no = box.addButton(buttons.at(1), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace korvel
