// Path functions on arbitrary text: the first byte picks the path style, the
// rest is the path in UTF-8. Cleaning must reach a fixed point at once, keep a
// relative path relative, and make any path absolute against an absolute
// working directory.
#include "fuzz_input.h"

using korvel::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    using korvel::PathStyle;
    const auto [style, path] = korvel::fuzz::styled_text(data, size);

    const QString clean = korvel::clean_path(path, style);
    require(!clean.isEmpty());
    require(korvel::clean_path(clean, style) == clean);
    require(korvel::is_relative_path(clean, style) == korvel::is_relative_path(path, style));

    const QString working_dir = style == PathStyle::Windows ? QStringLiteral("C:/work") : QStringLiteral("/work");
    const QString absolute = korvel::absolute_path(path, working_dir, style);
    require(!korvel::is_relative_path(absolute, style));
    require(korvel::clean_path(absolute, style) == absolute);
    if (korvel::is_root_path(path, style))
        require(korvel::is_root_path(clean, style));

    const QString directory = korvel::path_to_open(path, true, style);
    require(style == PathStyle::Posix || !directory.contains(u'\\'));
    require(directory.endsWith(u'/') || !directory.contains(u'/'));
    return 0;
}
