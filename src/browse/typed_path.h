#pragma once
// A path typed into a window's path bar, turned into the on-disc path of the
// directory it names. Each component may be written as its on-disc name or as
// the long name its directory's table gives it, mixed freely; the path may
// be relative to the directory shown, start at a drive, and lead into a disc
// image and on inside it. Reads only the directories on the way, each once.

#include "directory_source.h"

#include <QString>
#include <functional>
#include <memory>

namespace korvel {

struct TypedPathResult {
    // The on-disc path of the directory (an image's root included); empty
    // when the path leads nowhere.
    QString dir;
    // The component that was not found, or why an image on the way could not be read.
    QString error;
};

// long_work runs the reading of a disc image met on the way, which may take long.
TypedPathResult resolve_typed_path(const QString& typed, const QString& current_dir,
                                   const std::shared_ptr<const DirectorySource>& current_source,
                                   TableEncoding encoding,
                                   const std::function<void(const std::function<void()>&)>& long_work);

} // namespace korvel
