#include "disc_image.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <archive.h>
#include <array>
#include <cstdio>
#include <cstring>

namespace korvel {
namespace {

constexpr qint64 user_sector = 2048;
constexpr qint64 raw_sector = 2352;
constexpr std::array<unsigned char, 12> raw_sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// Volume descriptors start at sector 16; a real image ends their set within a few.
constexpr qint64 first_descriptor = 16;
constexpr qint64 descriptors_looked_at = 32;

using Sector = std::array<unsigned char, user_sector>;

// Where the user data of a raw sector starts: after sync and header in mode 1,
// after the sub-header too in mode 2. No value for a sector that is not one
// of user data (no sync, or mode 2 form 2, whose data is not 2048 bytes).
std::optional<qint64> raw_data_offset(const unsigned char* sector)
{
    if (!std::equal(raw_sync.begin(), raw_sync.end(), sector))
        return std::nullopt;
    const unsigned char mode = sector[15];
    if (mode == 1)
        return 16;
    constexpr unsigned char form_2 = 0x20;
    if (mode == 2 && (sector[18] & form_2) == 0)
        return 24;
    return std::nullopt;
}

bool read_exactly(QFile& file, qint64 offset, unsigned char* into, qint64 size)
{
    return file.seek(offset) && file.read(reinterpret_cast<char*>(into), size) == size;
}

bool read_user_sector(QFile& file, SectorLayout layout, qint64 index, Sector& sector)
{
    if (layout == SectorLayout::Plain)
        return read_exactly(file, index * user_sector, sector.data(), user_sector);
    std::array<unsigned char, raw_sector> raw{};
    if (!read_exactly(file, index * raw_sector, raw.data(), raw_sector))
        return false;
    const std::optional<qint64> offset = raw_data_offset(raw.data());
    if (!offset)
        return false;
    std::memcpy(sector.data(), raw.data() + *offset, user_sector);
    return true;
}

bool is_volume_descriptor(const Sector& sector)
{
    return std::memcmp(sector.data() + 1, "CD001", 5) == 0;
}

std::uint32_t little_endian_32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// A supplementary descriptor whose escape sequence names UCS-2 level 1, 2 or 3.
bool is_joliet_descriptor(const Sector& sector)
{
    return sector[0] == 2 && sector[88] == 0x25 && sector[89] == 0x2F &&
           (sector[90] == 0x40 || sector[90] == 0x43 || sector[90] == 0x45);
}

// Rock Ridge announces itself by the SUSP "SP" entry in the system use area
// of the root directory's first record, its own "." entry.
bool root_has_rock_ridge(QFile& file, SectorLayout layout, std::uint32_t root_sector)
{
    Sector sector{};
    if (!read_user_sector(file, layout, root_sector, sector))
        return false;
    const unsigned record_size = sector[0];
    const unsigned name_size = sector[32];
    const unsigned use_start = 33 + name_size + (name_size % 2 == 0 ? 1 : 0);
    if (record_size < 34 || use_start + 7 > record_size)
        return false;
    const unsigned char* use = sector.data() + use_start;
    return use[0] == 'S' && use[1] == 'P' && use[2] == 7 && use[3] == 1 && use[4] == 0xBE && use[5] == 0xEF;
}

std::optional<ImageProbe> probe_layout(QFile& file, SectorLayout layout)
{
    ImageProbe probe;
    probe.layout = layout;
    std::optional<std::uint32_t> root_sector;
    for (qint64 index = first_descriptor; index < first_descriptor + descriptors_looked_at; ++index) {
        Sector sector{};
        if (!read_user_sector(file, layout, index, sector) || !is_volume_descriptor(sector))
            break;
        constexpr unsigned char terminator = 255;
        if (sector[0] == terminator)
            break;
        if (sector[0] == 1 && !root_sector)
            root_sector = little_endian_32(sector.data() + 156 + 2);
        probe.joliet = probe.joliet || is_joliet_descriptor(sector);
    }
    if (!root_sector)
        return std::nullopt;
    probe.rock_ridge = root_has_rock_ridge(file, layout, *root_sector);
    return probe;
}

const char* options_for(ImageNames names)
{
    switch (names) {
    case ImageNames::RockRidge:
        return "iso9660:!joliet";
    case ImageNames::Iso9660:
        return "iso9660:!joliet,iso9660:!rockridge";
    case ImageNames::Joliet:
        return "iso9660:!rockridge";
    }
    return "";
}

// What the adapter reads from the file at once, in user bytes.
constexpr qint64 read_sectors = 64;

} // namespace

std::optional<ImageProbe> probe_image(const QString& path)
{
    // Only a regular file is read: a FIFO of an image's name would block.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (std::optional<ImageProbe> plain = probe_layout(file, SectorLayout::Plain))
        return plain;
    return probe_layout(file, SectorLayout::Raw);
}

struct ImageArchiveCallbacks {
    static la_ssize_t read(archive*, void* self, const void** buffer)
    {
        return static_cast<la_ssize_t>(static_cast<ImageArchive*>(self)->fill(buffer));
    }
    static la_int64_t seek(archive*, void* self, la_int64_t offset, int whence)
    {
        return static_cast<ImageArchive*>(self)->seek_to(offset, whence);
    }
    static la_int64_t skip(archive*, void* self, la_int64_t request)
    {
        return static_cast<ImageArchive*>(self)->skip_over(request);
    }
};

ImageArchive::ImageArchive(const QString& path, SectorLayout layout, ImageNames names)
    : file_(path)
    , layout_(layout)
{
    if (!file_.open(QIODevice::ReadOnly)) {
        open_error_ = file_.errorString();
        return;
    }
    const qint64 file_size = file_.size();
    size_ = layout == SectorLayout::Plain ? file_size : file_size / raw_sector * user_sector;
    archive_ = archive_read_new();
    archive_read_support_format_iso9660(archive_);
    archive_read_set_options(archive_, options_for(names));
    archive_read_set_callback_data(archive_, this);
    archive_read_set_read_callback(archive_, &ImageArchiveCallbacks::read);
    archive_read_set_seek_callback(archive_, &ImageArchiveCallbacks::seek);
    archive_read_set_skip_callback(archive_, &ImageArchiveCallbacks::skip);
    if (archive_read_open1(archive_) != ARCHIVE_OK) {
        open_error_ = error();
        archive_read_free(archive_);
        archive_ = nullptr;
    }
}

ImageArchive::~ImageArchive()
{
    if (archive_ != nullptr)
        archive_read_free(archive_);
}

QString ImageArchive::error() const
{
    if (archive_ == nullptr)
        return open_error_;
    const char* text = archive_error_string(archive_);
    return text != nullptr ? QString::fromUtf8(text)
                           : QCoreApplication::translate("ImageArchive", "The image cannot be read.");
}

long long ImageArchive::seek_to(long long offset, int whence)
{
    long long target = offset;
    if (whence == SEEK_CUR)
        target += position_;
    else if (whence == SEEK_END)
        target += size_;
    if (target < 0)
        return ARCHIVE_FATAL;
    position_ = target;
    return target;
}

long long ImageArchive::skip_over(long long request)
{
    const long long skipped = std::clamp(size_ - position_, 0LL, std::max(request, 0LL));
    position_ += skipped;
    return skipped;
}

long long ImageArchive::fill(const void** buffer)
{
    if (position_ >= size_)
        return 0;
    const long long wanted = std::min(size_ - position_, read_sectors * user_sector);
    if (layout_ == SectorLayout::Plain) {
        buffer_.resize(static_cast<std::size_t>(wanted));
        if (!file_.seek(position_))
            return ARCHIVE_FATAL;
        const qint64 got = file_.read(buffer_.data(), wanted);
        if (got < 0)
            return ARCHIVE_FATAL;
        position_ += got;
        *buffer = buffer_.data();
        return got;
    }
    // Whole raw sectors from the one holding the position; the bytes before
    // the position in its first sector are passed over.
    const qint64 first = position_ / user_sector;
    const qint64 skip_in_first = position_ % user_sector;
    const qint64 sectors = (skip_in_first + wanted + user_sector - 1) / user_sector;
    raw_.resize(static_cast<std::size_t>(sectors * raw_sector));
    if (!file_.seek(first * raw_sector))
        return ARCHIVE_FATAL;
    const qint64 got = file_.read(raw_.data(), sectors * raw_sector);
    if (got < raw_sector)
        return got < 0 ? ARCHIVE_FATAL : 0;
    buffer_.resize(static_cast<std::size_t>(got / raw_sector * user_sector));
    for (qint64 index = 0; index < got / raw_sector; ++index) {
        const auto* sector = reinterpret_cast<const unsigned char*>(raw_.data() + index * raw_sector);
        // A sector with a broken header still holds its bytes where mode 1 has them.
        const qint64 offset = raw_data_offset(sector).value_or(16);
        std::memcpy(buffer_.data() + index * user_sector, sector + offset, user_sector);
    }
    const long long handed = std::min<long long>(static_cast<long long>(buffer_.size()) - skip_in_first, wanted);
    position_ += handed;
    *buffer = buffer_.data() + skip_in_first;
    return handed;
}

} // namespace korvel
