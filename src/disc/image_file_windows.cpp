/*
 * Gives read-only access at any byte offset to an image file on Windows. open checks that the path
 * names an existing disk file and records its size before an ImageFile is made. read_at reads
 * through the stored handle, and the destructor closes it; the handle is kept as an integer and
 * cast back on each use.
 */
#include "image_file.h"

#include <windows.h>

#include <algorithm>

namespace korvel::disc {

std::unique_ptr<ImageFile> ImageFile::open(const std::filesystem::path& path, std::string& error)
{
    // Other processes may still read, write or delete the file while it is open, and only read
    // access is asked for.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "The file cannot be opened (Windows error " + std::to_string(GetLastError()) + ").";
        return nullptr;
    }
    LARGE_INTEGER size{};
    // Pipes, consoles and character devices report a type other than disk and have no size to
    // record, so they are refused, and the handle is closed before returning.
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        error = "It is not a regular file.";
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<ImageFile>(
        new ImageFile(reinterpret_cast<std::intptr_t>(handle), static_cast<std::uint64_t>(size.QuadPart)));
}

ImageFile::~ImageFile()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::int64_t ImageFile::read_at(std::uint64_t offset, void* into, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        // Each pass gives ReadFile its position in an OVERLAPPED structure, so the read never
        // depends on where the handle's file pointer was left.
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile takes a 32-bit count, so a large request is split into pieces of at most 1u <<
        // 30 bytes; a 3 GiB read takes three passes.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), static_cast<char*>(into) + done, wanted, &got, &at)) {
            // Reaching the end of the file is not a failure: the bytes read so far are returned,
            // fewer than asked, and -1 is returned only for other errors.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

} // namespace korvel::disc
