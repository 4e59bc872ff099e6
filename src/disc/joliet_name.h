#pragma once
// Joliet names: UCS-2 big-endian as recorded (with UTF-16 surrogate pairs, as
// later writers put them), in UTF-8, the ";1" version that some writers add
// taken off. A lone surrogate is written in the generalized UTF-8 form so the
// name keeps its place and its bytes; the caller is told it is not UTF-8.

#include "iso_fields.h"

#include <string>

namespace korvel::disc {

struct JolietName {
    std::string utf8;
    bool lone_surrogate = false;
};

JolietName joliet_name(Bytes recorded);

} // namespace korvel::disc
