#pragma once
// A path typed into a window's path bar, turned into the on-disc path of the
// directory it names. Each component may be written as its on-disc name or as
// the long name its directory's table gives it, mixed freely; the path may
// be relative to the directory shown, start at a drive, and lead into a disc
// image and on inside it. Reads only the directories on the way, each once.
// The command line's paths into an image are resolved the same way.

#include "directory_source.h"

#include <QString>
#include <memory>
#include <optional>

namespace korvel {

struct TypedPathResult {
    // The on-disc path of the directory (an image's root included); empty
    // when the path leads nowhere.
    QString dir;
    // The component that was not found, or why an image on the way could not be read.
    QString error;
    // What reads the last directory reached; held while dir is shown, so that
    // an image read on the way is not read again.
    std::shared_ptr<const DirectorySource> source = {};
    // Why an image on the way could be read only in part; empty when it was read whole.
    QString note = {};
    // Whether the path leads nowhere because a component is not there, rather
    // than through a file or an image that cannot be read.
    bool missing = false;
};

// Reading a disc image met on the way may take long: call it off the GUI thread.
TypedPathResult resolve_typed_path(const QString& typed, const QString& current_dir,
                                   const std::shared_ptr<const DirectorySource>& current_source,
                                   TableEncoding encoding);

// A clean absolute path into a disc image ("/home/u/disc.iso/Projekte/Briefe"),
// the image named by its file's own name, each component inside it by its
// on-disc or its long name, as the path bar takes them: for the command line's
// paths. No value for a path that leads into no image.
std::optional<TypedPathResult> resolve_image_path(const QString& path,
                                                  const std::shared_ptr<const DirectorySource>& current_source,
                                                  TableEncoding encoding);

} // namespace korvel
