#pragma once

// Answers the real modal boxes, for the one test that shows them.

#include "fake_services.h"

#include <QKeyCombination>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class QMessageBox;

namespace korvel::test {

// Answers the next modal box that opens by clicking the button with the given
// text (or by closing it when no button has that text), and keeps what it
// showed. Arm it before the call that opens the box.
class ModalAnswer {
public:
    explicit ModalAnswer(QString button_text);
    // Answers by pressing a key on the box instead.
    explicit ModalAnswer(QKeyCombination key);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Every box answered so far, in order, and the text of each one's default button.
    const QList<SeenBox>& seen() const { return seen_; }
    const QStringList& default_buttons() const { return default_buttons_; }
    // Where each box showed, and whether it had a parent window.
    const QList<QRect>& frames() const { return frames_; }
    const QList<bool>& had_parent() const { return had_parent_; }
    int answered() const { return static_cast<int>(seen_.size()); }
    // Boxes that a pressed key left open, closed by the answer itself so that a test cannot hang.
    int left_open() const { return left_open_; }

private:
    void poll();

    QString button_text_;
    std::optional<QKeyCombination> key_;
    QPointer<QMessageBox> pressed_;
    int polls_since_press_ = 0;
    int polls_until_active_ = 0;
    int left_open_ = 0;
    QList<SeenBox> seen_;
    QStringList default_buttons_;
    QList<QRect> frames_;
    QList<bool> had_parent_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace korvel::test
