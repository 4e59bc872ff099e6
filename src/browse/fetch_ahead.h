#pragma once
// Hash ahead, fetch ahead, use later: a pass over many names whose lookups
// each wait on a slot far away in memory runs each name's steps a few names
// apart, so that what one step fetches has arrived when the next one reads it.

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace korvel {

// How many items apart the steps of one item run.
inline constexpr std::size_t fetch_lookahead = 8;

// Takes every item handed in through stage_count stages in order, each stage
// fetch_lookahead items after the one before it, so that a stage can start
// fetching what the next one reads. The stages are callables taking an Item&,
// given to every call in the same order. Items wait in a fixed ring: a pass
// allocates nothing of its own per item.
template <typename Item, std::size_t stage_count>
class FetchAhead {
    static_assert(stage_count >= 2, "a single stage has nothing to wait for");
    // Item n and item n + span share a place: the first leaves before the second comes.
    static constexpr std::size_t span = (stage_count - 1) * fetch_lookahead;

public:
    // The oldest item in flight takes its last stage and leaves, every other
    // one takes its next stage, then this item takes the first.
    template <typename... Stages>
    void push(Item item, Stages&&... stages)
    {
        static_assert(sizeof...(Stages) == stage_count);
        const std::tuple<Stages&...> all(stages...);
        advance(pushed_, all);
        Item& place = ring_[pushed_ % span];
        place = std::move(item);
        std::get<0>(all)(place);
        ++pushed_;
    }

    // Takes every item still in flight through its remaining stages, oldest
    // first and as far apart as before; the ring is empty afterwards.
    template <typename... Stages>
    void finish(Stages&&... stages)
    {
        static_assert(sizeof...(Stages) == stage_count);
        const std::tuple<Stages&...> all(stages...);
        for (std::size_t n = pushed_; n < pushed_ + span; ++n)
            advance(n, all);
        pushed_ = 0;
    }

private:
    // The later stages that run as item n comes, the last one first, so that
    // its item has left before n takes its place.
    template <typename Tuple>
    void advance(std::size_t n, const Tuple& stages)
    {
        [&]<std::size_t... later>(std::index_sequence<later...>) {
            (run<stage_count - 1 - later>(n, stages), ...);
        }(std::make_index_sequence<stage_count - 1>());
    }

    // Stage s of the item that came s * fetch_lookahead items before item n.
    template <std::size_t s, typename Tuple>
    void run(std::size_t n, const Tuple& stages)
    {
        constexpr std::size_t behind = s * fetch_lookahead;
        if (n >= behind && n - behind < pushed_)
            std::get<s>(stages)(ring_[(n - behind) % span]);
    }

    std::array<Item, span> ring_{};
    std::size_t pushed_ = 0;
};

} // namespace korvel
