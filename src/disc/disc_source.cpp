/*
 * Opens a disc image by its path and yields the sectors its volume is read from. A .cue, .ccd or
 * .mds path goes by extension alone to a descriptor reader, whose tracks choose_data_track narrows
 * to a data track. Any other file is tried in turn as a CHD image, as a Nero image, as a plain
 * file of sectors told by content, and last by a descriptor of the same name beside it. Each step
 * that fails fills both parts of error: container readers write only error.text, and data_track
 * then adds the code. open_disc hands the result to DiscIndex::build.
 */
#include "disc_source.h"

#include "alcohol_image.h"
#include "chd_image.h"
#include "clone_cd.h"
#include "cue_sheet.h"
#include "disc_tracks.h"
#include "nero_image.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace korvel::disc {
namespace {

// A descriptor's text is a few kilobytes; a bigger one is not read.
constexpr std::uint64_t max_descriptor_text = 1024 * 1024;

enum class Kind { sectors, cue, clone_cd, alcohol };

std::string lower_extension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The extension is compared lowercased, so "DISC.CUE" is a cue sheet; ".bin", ".iso" or no
// extension at all is taken as sectors.
Kind kind_of(const std::filesystem::path& path)
{
    const std::string extension = lower_extension(path);
    if (extension == ".cue")
        return Kind::cue;
    if (extension == ".ccd")
        return Kind::clone_cd;
    if (extension == ".mds")
        return Kind::alcohol;
    return Kind::sectors;
}

// ImageFile::open writes its reason into error.text, and the code is set only on failure, so an
// opened file leaves error as it was.
std::shared_ptr<const ImageFile> open_file(const std::filesystem::path& path, Problem& error)
{
    std::shared_ptr<const ImageFile> file = ImageFile::open(path, error.text);
    if (!file)
        error.code = ProblemCode::cannot_open;
    return file;
}

std::optional<std::string> text_of(const std::filesystem::path& path, Problem& error)
{
    std::shared_ptr<const ImageFile> file = open_file(path, error);
    if (!file)
        return std::nullopt;
    // The size is checked before the string is allocated, so a huge file named .cue or .ccd never
    // costs its size in memory.
    if (file->size() > max_descriptor_text) {
        error = {ProblemCode::unreadable_container, "The descriptor file is larger than any descriptor."};
        return std::nullopt;
    }
    std::string text(file->size(), '\0');
    // A short read (the file shrank after it was opened) and the -1 of a device error both fail
    // this comparison.
    if (file->read_at(0, text.data(), text.size()) != static_cast<std::int64_t>(text.size())) {
        error = {ProblemCode::cannot_open, "The descriptor file cannot be read."};
        return std::nullopt;
    }
    return text;
}

// The data track among a container's tracks, none when the container's
// reading failed (and said why in error.text).
std::optional<DiscSource> data_track(const std::vector<DiscTrack>& tracks, std::string_view container, Problem& error)
{
    // A reader signals failure by returning no tracks together with a reason. Empty tracks with no
    // reason go on to choose_data_track, which reports that the container describes no track,
    // under no_data_track.
    if (tracks.empty() && !error.text.empty()) {
        error.code = ProblemCode::unreadable_container;
        return std::nullopt;
    }
    std::optional<DiscSource> source = choose_data_track(tracks, container, error.text);
    if (!source)
        error.code = ProblemCode::no_data_track;
    return source;
}

std::optional<DiscSource> open_descriptor(const std::filesystem::path& path, Kind kind, Problem& error)
{
    std::vector<DiscTrack> tracks;
    // The container's name is used only in messages.
    const char* container = "";
    if (kind == Kind::alcohol) {
        container = "Alcohol descriptor";
        tracks = read_alcohol_image(path, error.text);
    } else {
        const std::optional<std::string> text = text_of(path, error);
        if (!text)
            return std::nullopt;
        container = kind == Kind::cue ? "cue sheet" : "CloneCD descriptor";
        tracks = kind == Kind::cue ? read_cue_sheet(path, *text, error.text) : read_clone_cd(path, *text, error.text);
    }
    return data_track(tracks, container, error);
}

// A data file's descriptor of the same name beside it (disc.bin's disc.cue,
// disc.img's disc.ccd, disc.mdf's disc.mds), in either case.
std::optional<std::pair<std::filesystem::path, Kind>> descriptor_beside(const std::filesystem::path& data)
{
    // The search order is .cue, then .ccd, then .mds, each tried lowercase before uppercase, so a
    // disc.bin with both disc.cue and disc.ccd beside it is read through the cue sheet.
    for (const auto& [extension, kind] : {std::pair{".cue", Kind::cue}, std::pair{".ccd", Kind::clone_cd},
                                          std::pair{".mds", Kind::alcohol}}) {
        for (const bool upper : {false, true}) {
            std::string name = extension;
            if (upper)
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            std::filesystem::path candidate = data;
            candidate.replace_extension(name);
            std::error_code ignored;
            // The error_code overload keeps a candidate that cannot be checked from throwing; it
            // counts as absent. The inequality keeps a file from being taken as its own
            // descriptor.
            if (candidate != data && std::filesystem::is_regular_file(candidate, ignored))
                return std::pair{candidate, kind};
        }
    }
    return std::nullopt;
}

bool has_chd_header(const ImageFile& file)
{
    // The buffer starts zeroed, and a file of under 8 bytes gives a short read, which fails the
    // size test before any comparison of the tag.
    std::array<char, 8> tag{};
    return file.read_at(0, tag.data(), tag.size()) == static_cast<std::int64_t>(tag.size()) &&
           std::string_view(tag.data(), tag.size()) == "MComprHD";
}

} // namespace

std::optional<DiscSource> open_disc_source(const std::filesystem::path& path, Problem& error)
{
    if (const Kind kind = kind_of(path); kind != Kind::sectors)
        return open_descriptor(path, kind, error);
    std::shared_ptr<const ImageFile> file = open_file(path, error);
    if (!file)
        return std::nullopt;
    // CHD is tested first, by its tag. The file is moved into the CHD reader, so nothing below it
    // runs on this path.
    if (has_chd_header(*file))
        return data_track(read_chd_image(std::move(file), error.text), "CHD image", error);
    // A Nero footer that leads nowhere may be the last bytes of a plain
    // image by chance: the sectors are then told by their content.
    std::string nero_error;
    // Only tracks from the Nero reader end the search here. Its error is held apart in nero_error,
    // so it is reported only when every later test also fails.
    if (has_nero_footer(*file)) {
        const std::vector<DiscTrack> tracks = read_nero_image(file, nero_error);
        if (!tracks.empty())
            return data_track(tracks, "Nero image", error);
    }
    if (const std::optional<std::uint32_t> sector_size = detect_sector_size(*file)) {
        // The whole file is one region with volume_start 0, since the volume's descriptors are at
        // the file's start.
        std::vector<SectorRegion> regions{whole_file_region(std::move(file), *sector_size)};
        return DiscSource{std::make_shared<const SectorReader>(std::move(regions)), 0};
    }
    // A data file whose volume is not at its start (a first track of audio):
    // its descriptor says where.
    if (const auto descriptor = descriptor_beside(path))
        return open_descriptor(descriptor->first, descriptor->second, error);
    // A Nero footer that failed to parse is reported ahead of the generic message, as the likelier
    // reason the file was not read.
    error = nero_error.empty()
                ? Problem{ProblemCode::not_an_image, "The file holds no disc volume in any sector layout known."}
                : Problem{ProblemCode::unreadable_container, nero_error};
    return std::nullopt;
}

bool is_chd_image(const std::filesystem::path& path)
{
    std::string ignored;
    // The reason for a failed open is dropped; a file that cannot be opened simply counts as no
    // CHD image.
    const std::unique_ptr<ImageFile> file = ImageFile::open(path, ignored);
    return file && has_chd_header(*file);
}

std::unique_ptr<const DiscIndex> open_disc(const std::filesystem::path& path, Problem& error,
                                           std::optional<NameSource> names)
{
    std::optional<DiscSource> source = open_disc_source(path, error);
    if (!source)
        return nullptr;
    // On a failed build, error is filled by DiscIndex::build itself.
    return DiscIndex::build(std::move(source->reader), source->volume_start, names, error);
}

} // namespace korvel::disc
