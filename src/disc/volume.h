#pragma once
// The volume layer: the volume descriptors of an ISO 9660 or High Sierra
// volume (its primary descriptor and a Joliet supplementary one), its path
// table, and where its root directory is. The root record of a descriptor may
// be of any length from 34 up, as some 1990s discs have it; when it does not
// lead to a directory whose "." record points to itself, the root is taken
// from the path table, as DOS readers found it. The path table is read only
// when a directory record fails, and what it gives is checked the same way.

#include "sectors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::disc {

struct VolumeDescriptor {
    bool high_sierra = false;
    bool joliet = false;
    std::uint32_t volume_sectors = 0;
    std::uint32_t root_extent = 0;
    std::uint32_t root_size = 0;
    std::optional<std::int64_t> root_date;
    std::uint32_t path_table_size = 0;
    std::uint32_t path_table_l = 0; // little-endian table's first sector
    std::uint32_t path_table_m = 0; // big-endian table's
    std::optional<std::int64_t> created;
    std::optional<std::int64_t> modified;
};

struct VolumeDescriptors {
    std::optional<VolumeDescriptor> primary;
    std::optional<VolumeDescriptor> joliet;
};

// The descriptors from sector start + 16 on, up to the set terminator.
VolumeDescriptors read_volume_descriptors(const SectorReader& reader, std::uint32_t start);

// Whether the directory at extent starts with a "." record pointing to it;
// its size as that record gives it when it does.
std::optional<std::uint32_t> directory_leads_to_itself(const SectorReader& reader, std::uint32_t extent,
                                                       bool high_sierra);

// A volume's path table, read once when first needed: the directories by
// number (the root is 1) with each one's parent and name as recorded.
class PathTable {
public:
    // The table the descriptor names: the little-endian one, else the
    // big-endian one; empty when neither is readable, and why in problem.
    static PathTable read(const SectorReader& reader, const VolumeDescriptor& volume, Problem& problem);

    // The number and extent of the directory under parent that has that
    // recorded name; no value when the table has none.
    struct Found {
        std::uint16_t number;
        std::uint32_t extent;
    };
    std::optional<Found> child(std::uint16_t parent, std::string_view name) const;
    std::optional<std::uint32_t> root_extent() const;
    bool empty() const { return extents_.empty(); }

private:
    std::vector<std::uint32_t> extents_; // by number - 1
    std::unordered_map<std::string, std::uint16_t> by_parent_and_name_;
};

// Where the root directory is: the descriptor's record when it is sane and
// leads to itself, else the path table's root when that does. problem says
// which was taken when it was not the descriptor's, or why none was found.
struct RootPlace {
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
};
// path_table gives the volume's table, read on its first call.
std::optional<RootPlace> find_root(const SectorReader& reader, const VolumeDescriptor& volume,
                                   const std::function<const PathTable&()>& path_table, Problem& problem);

} // namespace korvel::disc
