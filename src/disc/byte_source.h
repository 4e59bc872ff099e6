#pragma once
// Bytes read by position: an image file on disk, or the sectors a container
// decompresses, as the sector layer reads them. Implementations let any
// thread read at once.

#include <cstddef>
#include <cstdint>

namespace korvel::disc {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Up to size bytes from offset into into; the count read (short only at
    // the end), or -1 when the bytes cannot be had (a device error, data
    // that fails its check).
    virtual std::int64_t read_at(std::uint64_t offset, void* into, std::size_t size) const = 0;
};

} // namespace korvel::disc
