#include "modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace korvel::test {

ModalAnswer::ModalAnswer(QString button_text)
    : button_text_(std::move(button_text))
    , timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { poll(); });
    timer_->start(10);
}

ModalAnswer::ModalAnswer(QKeyCombination key)
    : ModalAnswer(QString())
{
    key_ = key;
}

ModalAnswer::~ModalAnswer() = default;

void ModalAnswer::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // A pressed key answers once the button's click has run; a key that
    // answers nothing leaves the box open over the polls that follow, and it
    // is closed and counted.
    if (box == pressed_) {
        if (++polls_since_press_ > 200) {
            ++left_open_;
            box->reject();
        }
        return;
    }
    // A key reaches the box's shortcuts (Alt+Y) only once the box is the
    // active window, which on a busy machine can come some polls after it shows.
    if (key_ && !box->isActiveWindow() && ++polls_until_active_ <= 200)
        return;
    SeenBox seen{box->windowTitle(), box->text(), {}};
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        seen.buttons.append(button->text());
        if (button->text() == button_text_)
            chosen = button;
    }
    seen_.append(seen);
    default_buttons_.append(box->defaultButton() ? box->defaultButton()->text() : QString());
    frames_.append(box->frameGeometry());
    had_parent_.append(box->parentWidget() != nullptr);
    if (key_) {
        pressed_ = box;
        polls_since_press_ = 0;
        polls_until_active_ = 0;
        QTest::keyClick(box, key_->key(), key_->keyboardModifiers());
    } else if (chosen) {
        chosen->click();
    } else {
        box->reject();
    }
}

} // namespace korvel::test
