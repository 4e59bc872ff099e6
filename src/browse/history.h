#pragma once
// The directories a window has shown, for Back and Forward: a move by any
// other means adds the directory reached and drops what lay ahead. Keeps the
// last max_dirs directories, so that a long session holds little.

#include <QString>
#include <QStringList>

namespace korvel {

class History {
public:
    static constexpr qsizetype max_dirs = 200;

    // The directory now shown; nothing changes when it is the current one.
    void visit(const QString& dir);
    bool can_go_back() const { return at_ > 0; }
    bool can_go_forward() const { return at_ + 1 < dirs_.size(); }
    // One step back or forward, and the directory there; null when there is none.
    QString back();
    QString forward();
    // Null before the first visit.
    QString current() const { return dirs_.value(at_); }

private:
    QStringList dirs_;
    qsizetype at_ = -1;
};

} // namespace korvel
