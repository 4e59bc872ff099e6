#pragma once
// Disc images: telling an ISO 9660 image from other files by its volume
// descriptors, and handing libarchive its user data as one stream of 2048-byte
// sectors whatever the sector layout of the file (plain or raw 2352-byte).

#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct archive;

namespace korvel {

// How the image's 2048 user bytes of a sector lie in the file.
enum class SectorLayout {
    Plain, // 2048-byte sectors, the user data alone (.iso)
    Raw,   // 2352-byte sectors with sync and header, mode 1 or mode 2 form 1 (.bin, .img)
};

// What an image says of itself before its directories are read.
struct ImageProbe {
    SectorLayout layout = SectorLayout::Plain;
    // Its root directory carries the Rock Ridge indicator.
    bool rock_ridge = false;
    // It has a Joliet volume descriptor.
    bool joliet = false;
};

// Whether the file at path is a regular file holding an ISO 9660 volume, and
// how it is laid out; no value for anything else, whatever its name.
std::optional<ImageProbe> probe_image(const QString& path);

// The names a reading of an image gives its entries.
enum class ImageNames { RockRidge, Iso9660, Joliet };

// A libarchive reader over an image's user data: the raw layout is read
// through an adapter that hands over the 2048 user bytes of each sector, and
// seeking lets the reader skip the data of entries it is not asked for.
class ImageArchive {
public:
    ImageArchive(const QString& path, SectorLayout layout, ImageNames names);
    ~ImageArchive();
    ImageArchive(const ImageArchive&) = delete;
    ImageArchive& operator=(const ImageArchive&) = delete;

    // Null when the file could not be opened; error() says why.
    archive* get() const { return archive_; }
    QString error() const;
    // The user bytes the image holds.
    long long user_size() const { return size_; }

private:
    // libarchive's read, seek and skip, in user bytes.
    friend struct ImageArchiveCallbacks;
    long long fill(const void** buffer);
    long long seek_to(long long offset, int whence);
    long long skip_over(long long request);

    QFile file_;
    SectorLayout layout_;
    long long size_ = 0;     // user bytes in the image
    long long position_ = 0; // in user bytes
    std::vector<char> buffer_;
    std::vector<char> raw_;
    archive* archive_ = nullptr;
    QString open_error_;
};

} // namespace korvel
