#include "image_cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace korvel {
namespace {

// The image as it is on disc: a changed image is read again.
struct ImageKey {
    QString path;
    qint64 size;
    qint64 modified;
    bool operator==(const ImageKey&) const = default;
};

size_t qHash(const ImageKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.size, key.modified);
}

struct Cache {
    QMutex mutex;
    QHash<ImageKey, std::weak_ptr<const ImageIndex>> indexes;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

ImageReading shared_image_index(const QString& image_path)
{
    const QFileInfo info(image_path);
    const ImageKey key{image_path, info.size(), info.lastModified().toMSecsSinceEpoch()};
    {
        const QMutexLocker lock(&cache().mutex);
        if (std::shared_ptr<const ImageIndex> held = cache().indexes.value(key).lock())
        {
            QString problems = held->problems();
            return {std::move(held), std::move(problems)};
        }
    }
    // Read without the lock, so that one large image does not hold up another.
    ImageReading reading = ImageIndex::read(image_path);
    if (!reading.index)
        return reading;
    const QMutexLocker lock(&cache().mutex);
    // Entries whose windows have all gone are dropped as others come in.
    cache().indexes.removeIf([](const auto& entry) { return entry.value().expired(); });
    cache().indexes.insert(key, reading.index);
    return reading;
}

} // namespace korvel
