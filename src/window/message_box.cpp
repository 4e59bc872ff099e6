#include "message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace korvel {

void show_message(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text);
    QPushButton* dismiss = box.addButton(QStringLiteral("Dismiss"), QMessageBox::AcceptRole);
    box.setDefaultButton(dismiss);
    box.setEscapeButton(dismiss);
    box.exec();
}

bool ask_yes_no(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Korvel"), text);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace korvel
