#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace korvel::test {

// What a modal box showed before it was answered.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Answers the next modal box that opens by clicking the button with the given
// text, and keeps what it showed. Arm it before the call that opens the box.
class ModalAnswer {
public:
    explicit ModalAnswer(QString button_text);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Every box answered so far, in order.
    const QList<SeenBox>& seen() const { return seen_; }
    int answered() const { return static_cast<int>(seen_.size()); }

private:
    void poll();

    QString button_text_;
    QList<SeenBox> seen_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace korvel::test
