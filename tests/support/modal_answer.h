#pragma once

// Answers the real modal boxes, for the one test that shows them.

#include "fake_services.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace korvel::test {

// Answers the next modal box that opens by clicking the button with the given
// text (or by closing it when no button has that text), and keeps what it
// showed. Arm it before the call that opens the box.
class ModalAnswer {
public:
    explicit ModalAnswer(QString button_text);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Every box answered so far, in order, and the text of each one's default button.
    const QList<SeenBox>& seen() const { return seen_; }
    const QStringList& default_buttons() const { return default_buttons_; }
    int answered() const { return static_cast<int>(seen_.size()); }

private:
    void poll();

    QString button_text_;
    QList<SeenBox> seen_;
    QStringList default_buttons_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace korvel::test
