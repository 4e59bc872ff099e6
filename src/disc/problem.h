#pragma once
// What went wrong in opening or reading an image: a code for the caller that
// acts on the kind of fault (and for the tests), beside the English text a
// user is shown. Plain values: any thread may hold and copy them.

#include <cstdint>
#include <string>

namespace korvel::disc {

enum class ProblemCode : std::uint8_t {
    none,
    // Opening an image.
    cannot_open,         // the image, or a file its descriptor names, cannot be opened or read
    // A descriptor or container of a kind known that cannot be taken as it
    // is: damaged, naming a file that is not there, or holding no CD.
    unreadable_container,
    no_data_track,       // a disc whose tracks hold no volume to read
    not_an_image,        // no volume in any sector layout known
    no_volume,           // sectors, but no ISO 9660 or High Sierra volume in them
    no_root,             // a volume whose root directory cannot be found
    // Reading sectors.
    past_end,   // sectors past the end of the image, or cut short in it
    unreadable, // sectors the image's file or container fails to give
    bad_request, // a read of what is no file, or into a buffer too small for it
    // Reading the directories; the index shows what could be read.
    path_table,              // the path table is damaged or lies past the end
    place_from_path_table,   // a damaged record whose directory the path table found
    no_directory,            // a directory's record leads to no directory
    directory_loop,          // a directory or child link leads back to one already read
    directory_past_end,      // a directory runs past the end of the image
    directories_too_large,   // the directories claim more sectors than the image holds
    directory_overrun,       // a directory claims more than its records fill
    broken_record,           // a directory record broken or crossing its sector's end
    extents_unfinished,      // a file in several extents without its last one
    data_past_end,           // a file's data lies past the end of the image
    relocated_unlinked,      // a relocated directory no child link reaches
    continuation_bounds,     // a continuation area of impossible size or offset
    continuation_past_end,   // a continuation area past the end of the image
    continuation_loop,       // a chain of continuation areas coming back to one it has read
    continuation_chain_long, // a chain of more continuation areas than are followed
    more_problems,           // the count of problems beyond those listed
};

struct Problem {
    ProblemCode code = ProblemCode::none;
    std::string text; // English, as a user is shown it

    bool failed() const { return code != ProblemCode::none; }
};

} // namespace korvel::disc
