#pragma once
// Copying out of a disc image: the files a paste takes from one image, each
// read through the disc reader's random access block by block into a new
// file (or, where the image holds its bytes as they are, copied by the
// copier straight from the image file's range), the files in the order of their first sectors, so that a paste of
// many files passes over the disc once, as a drive likes it.
//
// Threads: runs on the copy job's worker; the index is shared read only.

#include "browse/image_index.h"
#include "platform/copier.h"

#include <QList>
#include <QString>
#include <functional>

namespace korvel {

// One file to write out of the image.
struct Extraction {
    ImageIndex::Node node;
    QString destination;
    int item; // the paste's item, for the progress and the failure
};

// What the pass tells as it goes: the item it starts on, the item it has
// done, and an item whose data the reader could not give (none of it is left
// behind), which the pass goes on past when unreadable answers true.
struct ExtractionEvents {
    std::function<void(int item)> starting;
    std::function<void(int item)> done;
    std::function<bool(int item, const platform::CopyError& error)> unreadable = {};
};

// Writes each file in the order of its first sector (the order of
// extractions is not kept), stopping at the first failure, which it returns
// with the item it happened to: a read that fails is that file's failure, in
// the reader's words, unless events.unreadable lets the pass go on. A file whose data another extraction has written
// already (the same entry twice) is copied from that one's new file with copier.
struct ExtractionFailure {
    platform::CopyError error;
    int item = -1;
};
ExtractionFailure extract_from_image(const ImageIndex& index, QList<Extraction> extractions,
                                     platform::Copier& copier, platform::CopyControl& control,
                                     const ExtractionEvents& events);

} // namespace korvel
