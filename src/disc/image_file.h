#pragma once
// One image file opened for positioned reads: the only unit of the disc reader
// that calls the OS (pread on POSIX, ReadFile with an OVERLAPPED offset on
// Windows), so the layers above are plain C++ on every platform. A read never
// moves a shared file position, so any thread may read at once.
//
// On POSIX a read of a few sectors (a directory, a table) goes through a
// second descriptor of the same file that tells the kernel not to read ahead:
// a table lies among the files' data, and the readahead after it read 2.3
// times the pages that a listing of an image of 20,000 files in 2,000
// directories needs (38.9 MB against 16.8 MB, cold). Larger reads, a sweep
// over a file's data, and the copier's ranges keep the kernel's readahead.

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
    // The descriptor (POSIX) or HANDLE (Windows), for a copier that copies a
    // range of the file in the kernel; reads go through read_at.
    std::intptr_t native_handle() const { return handle_; }
    // Up to size bytes from offset into into; the count read (short only at
    // the file's end), or -1 on an error of the device.
    std::int64_t read_at(std::uint64_t offset, void* into, std::size_t size) const override;

private:
    ImageFile(std::intptr_t handle, std::uint64_t size, std::intptr_t small_reads = -1)
        : handle_(handle), small_reads_(small_reads), size_(size)
    {
    }
    std::intptr_t handle_;
    // POSIX: the same file opened again for reads of a few sectors (-1: none).
    std::intptr_t small_reads_;
    std::uint64_t size_;
};

} // namespace korvel::disc
