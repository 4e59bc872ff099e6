// Names of any bytes, as a file system or a Rock Ridge record holds them: the
// name they are listed under must spell back to exactly those bytes, hold
// escapes exactly when they are no UTF-8, and print with no control
// character and no lone surrogate; decoding them for the window never fails
// where the encoding is there.
#include "fuzz_input.h"

#include "browse/table_file.h"
#include "browse/utf8_name.h"
#include "disc/utf8_sequence.h"
#include "browse/printable_name.h"

#include <string_view>

using korvel::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = korvel::name_from_bytes(bytes);
    require(korvel::name_to_bytes(name) == bytes);
    const bool utf8 = korvel::disc::valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    require(korvel::has_escaped_bytes(name) == !utf8);

    const QString printed = korvel::printable_name(name);
    for (qsizetype at = 0; at < printed.size(); ++at) {
        const QChar c = printed.at(at);
        require(!korvel::is_control_character(c));
        if (c.isHighSurrogate())
            require(at + 1 < printed.size() && printed.at(++at).isLowSurrogate());
        else
            require(!c.isLowSurrogate());
    }

    const std::optional<QString> shown = korvel::decode_name(bytes, korvel::TableEncoding::Automatic);
    require(shown.has_value() && (shown->isEmpty() == bytes.isEmpty()));
    return 0;
}
