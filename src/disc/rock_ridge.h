#pragma once
// The System Use Sharing Protocol entries of a directory record, and the Rock
// Ridge ones among them: the name (NM, across several entries), mode (PX),
// modification time (TF), symbolic link target (SL), device (PN), and the
// relocation of deep directories (CL, PL, RE). Continuation areas (CE) are
// followed within the image, each within one block and a bounded number of
// them per record, and a chain that comes back to an area it has read stops:
// no area pointing anywhere (or at itself) costs more than a few reads.

#include "iso_fields.h"
#include "problem.h"
#include "sectors.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvel::disc {

struct RockRidge {
    bool sharing_protocol = false; // an SP entry: only the root's "." record has one
    std::uint8_t skip = 0;         // SP's count of bytes before each area's entries
    bool extension_reference = false;
    std::optional<std::string> name;
    bool name_is_self_or_parent = false; // NM's "current" or "parent" flag
    std::optional<std::uint32_t> mode;
    std::optional<std::int64_t> modified;
    std::optional<std::string> symlink;
    bool device = false;
    std::optional<std::uint32_t> child_link;
    bool parent_link = false;
    bool relocated = false;
    // Why part of the entries could not be read; none when all could.
    Problem problem;
};

// The entries of a record's system use area, skip bytes in.
RockRidge read_rock_ridge(Bytes system_use, std::size_t skip, const SectorReader& reader);

// POSIX file type bits of PX's mode.
inline constexpr std::uint32_t mode_type_mask = 0170000;
inline constexpr std::uint32_t mode_directory = 0040000;
inline constexpr std::uint32_t mode_regular = 0100000;
inline constexpr std::uint32_t mode_symlink = 0120000;

} // namespace korvel::disc
