/*
 * Offers a drag's data in two formats: the transfer list as UTF-8 bytes, and file URLs that exist
 * only once a receiver asks for text/uri-list. That first request copies the list's files through
 * copies_ and copier_ and caches their URLs in urls_, so later requests reuse them and a copy
 * error is signalled once. dropped_transfer_list reads the list back where the data is dropped.
 */
#include "drag_out_data.h"

#include "transfer_list.h"

namespace korvel {
namespace {

const QString uri_list = QStringLiteral("text/uri-list");

} // namespace

DragOutData::DragOutData(QString transfer_list, TemporaryCopies& copies, platform::Copier& copier)
    : transfer_list_(std::move(transfer_list))
    , copies_(copies)
    , copier_(copier)
{
}

QString DragOutData::transfer_list_format()
{
    return QStringLiteral("application/x-korvel-transfer-list");
}

QStringList DragOutData::formats() const
{
    return {transfer_list_format(), uri_list};
}

bool DragOutData::hasFormat(const QString& mime_type) const
{
    return formats().contains(mime_type);
}

QVariant DragOutData::retrieveData(const QString& mime_type, QMetaType type) const
{
    // The transfer list is answered straight away, without copying anything.
    if (mime_type == transfer_list_format())
        return transfer_list_.toUtf8();
    if (mime_type != uri_list)
        return {};
    const QList<QUrl>& urls = file_urls();
    // A receiver asking for bytes gets the uri-list text, each URL encoded and ended by CRLF; any
    // other type gets a QVariantList of QUrl.
    if (type.id() == QMetaType::QByteArray) {
        QByteArray text;
        for (const QUrl& url : urls)
            text += url.toEncoded() + "\r\n";
        return text;
    }
    QVariantList list;
    list.reserve(urls.size());
    for (const QUrl& url : urls)
        list.append(url);
    return list;
}

const QList<QUrl>& DragOutData::file_urls() const
{
    if (urls_)
        return *urls_;
    // Files copied before an error still become URLs, and urls_ is set even after a failure, so a
    // failed copy is never retried.
    const TemporaryCopies::Copied copied = copies_.copy(transfer_list_, copier_);
    urls_.emplace();
    for (const QString& file : copied.files)
        urls_->append(QUrl::fromLocalFile(file));
    if (!copied.error.isEmpty())
        Q_EMIT copy_failed(copied.error);
    return *urls_;
}

QString dropped_transfer_list(const QMimeData& data)
{
    if (!data.hasFormat(DragOutData::transfer_list_format()))
        return QString();
    const QString text = QString::fromUtf8(data.data(DragOutData::transfer_list_format()));
    // Data of the format without the transfer marker counts as no list, like absent data.
    return holds_transfer_marker(text) ? text : QString();
}

} // namespace korvel
