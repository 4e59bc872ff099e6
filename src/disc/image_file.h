#pragma once
// One image file opened for positioned reads: the only unit of the disc reader
// that calls the OS (pread on POSIX, ReadFile with an OVERLAPPED offset on
// Windows), so the layers above are plain C++ on every platform. A read never
// moves a shared file position, so any thread may read at once.

#include "byte_source.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace korvel::disc {

class ImageFile final : public ByteSource {
public:
    // The file at path, opened read-only; null and a plain-English reason
    // in error when it cannot be opened or is not a regular file.
    static std::unique_ptr<ImageFile> open(const std::filesystem::path& path, std::string& error);
    ~ImageFile() override;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    std::uint64_t size() const override { return size_; }
    // Up to size bytes from offset into into; the count read (short only at
    // the file's end), or -1 on an error of the device.
    std::int64_t read_at(std::uint64_t offset, void* into, std::size_t size) const override;

private:
    ImageFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
    std::intptr_t handle_;
    std::uint64_t size_;
};

} // namespace korvel::disc
