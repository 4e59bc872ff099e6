#include "disc_image.h"

#include "disc/disc_source.h"

#include <QFile>
#include <QFileInfo>

namespace korvel {

bool is_disc_image(const QString& path)
{
    // Only a regular file is read: a FIFO of an image's name would block.
    if (!QFileInfo(path).isFile())
        return false;
    // A CHD is an image even where it cannot be read, so that opening it says why.
    disc::Problem error;
    return disc::is_chd_image(native_path(path)) || disc::open_disc_source(native_path(path), error).has_value();
}

std::filesystem::path native_path(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

} // namespace korvel
