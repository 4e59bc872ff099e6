#pragma once

// What the harnesses share: how they fail, and how an input becomes a path
// style and a text.

#include "browse/paths.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace korvel::fuzz {

// A broken property is a finding: abort, so libFuzzer keeps the input.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct StyledText {
    PathStyle style;
    QString text;
};

// The first byte picks the path style, the rest is the text in UTF-8; size must not be 0.
inline StyledText styled_text(const std::uint8_t* data, std::size_t size)
{
    return {(data[0] & 1) ? PathStyle::Windows : PathStyle::Posix,
            QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))};
}

} // namespace korvel::fuzz
