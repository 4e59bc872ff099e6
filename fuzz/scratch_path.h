#pragma once

// The one file (or folder) of a harness's own in the temporary folder, named
// after the process, removed when the process ends normally: after its runs,
// or after a finding's report (the input itself is kept as the artifact).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace korvel::fuzz {

inline const std::filesystem::path& scratch_path(std::string_view stem = {}, std::string_view suffix = {})
{
    static const std::filesystem::path path = std::filesystem::temp_directory_path()
        / (std::string(stem) + "." + std::to_string(::getpid()) + std::string(suffix));
    // Registered after the path is made, so that it runs before the path is destroyed.
    [[maybe_unused]] static const int removed_at_exit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_path(), ignored);
    });
    return path;
}

} // namespace korvel::fuzz
