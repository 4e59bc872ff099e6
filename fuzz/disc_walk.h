#pragma once

// What both disc harnesses check of an index they could open: every shown
// entry is reached from the root once, its path leads back to an entry of
// that path, its data reads within its size, and nothing claims more than it holds.

#include "disc/disc_index.h"

#include <cstdlib>
#include <vector>

namespace korvel::fuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

inline void walk_disc(const disc::DiscIndex& index)
{
    using namespace korvel::disc;
    // Each directory, and whether its path is made of names find() takes as they are.
    std::vector<std::pair<EntryId, bool>> pending{{DiscIndex::root, true}};
    std::vector<std::byte> buffer(5000);
    std::size_t seen = 0;
    while (!pending.empty()) {
        const EntryId dir = pending.back().first;
        const bool plain_path = pending.back().second;
        pending.pop_back();
        index.for_each_child(dir, [&](EntryId id) {
            ++seen;
            require(seen < index.entry_count());
            require(index.parent(id) == dir);
            const EntryInfo info = index.entry(id);
            const bool plain = plain_path && (info.name_flags & name_flag::needs_mapping) == 0;
            if (plain) {
                const std::optional<EntryId> found = index.find(index.path(id));
                require(found && index.path(*found) == index.path(id));
            }
            if (info.kind == EntryKind::directory) {
                pending.emplace_back(id, plain);
                return;
            }
            if (info.kind != EntryKind::file)
                return;
            std::uint64_t extents = 0;
            for (const Extent& extent : index.extents(id))
                extents += extent.size;
            require(extents == info.size);
            for (const std::uint64_t offset : {std::uint64_t{0}, info.size / 2 + 1, info.size}) {
                const ReadResult got = index.read(id, offset, buffer);
                require(got.size <= buffer.size());
                require(offset + got.size <= info.size || (info.size == 0 && got.size == 0));
                if (got.error.empty())
                    require(got.size == std::min<std::uint64_t>(buffer.size(), info.size - std::min(offset, info.size)));
            }
        });
    }
    require(index.memory_bytes() > 0);
}

} // namespace korvel::fuzz
