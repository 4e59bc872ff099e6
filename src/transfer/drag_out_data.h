#pragma once
// What a drag of files out of a window carries: the files under their long
// names for any program that drops them (a file manager, the desktop), and
// the transfer list for a Korvel window, which pastes it. The files are
// copied into the temporary copies only when the receiving program asks for
// them, once, not when the drag starts: a drag that ends on nothing, or on a
// Korvel window, copies nothing.
//
// Threads: the GUI thread only; the copy is made there, while the receiver
// waits for the data.

#include "platform/copier.h"
#include "temporary_copies.h"

#include <QMimeData>
#include <QUrl>
#include <optional>

namespace korvel {

class DragOutData final : public QMimeData {
    Q_OBJECT

public:
    // The files of a transfer list, copied with copier into copies when asked for.
    DragOutData(QString transfer_list, TemporaryCopies& copies, platform::Copier& copier);

    // The format that carries a transfer list from one Korvel to another.
    static QString transfer_list_format();

    QStringList formats() const override;
    bool hasFormat(const QString& mime_type) const override;

Q_SIGNALS:
    // The files could not be copied for the receiver: why, for the user.
    void copy_failed(const QString& message) const;

protected:
    QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

private:
    // The copies, made on the first call.
    const QList<QUrl>& file_urls() const;

    const QString transfer_list_;
    TemporaryCopies& copies_;
    platform::Copier& copier_;
    mutable std::optional<QList<QUrl>> urls_;
};

// The transfer list that dropped data carries from a Korvel window; null when it carries none.
QString dropped_transfer_list(const QMimeData& data);

} // namespace korvel
