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
    // Where the file lies once done, when done moves it on from destination.
    QString settled = {};
};

// What the pass tells as it goes, each answering whether the pass goes on:
// the item it has done, and the item that failed and why (a cancel is no
// failure and ends the pass). starting tells the item it starts on; place,
// where given, finds the directory an item's file is made in (its failure is
// the item's), else the file is made by its path.
struct ExtractionEvents {
    std::function<void(int item)> starting;
    std::function<bool(int item)> done;
    std::function<bool(int item, const platform::CopyError& error)> failed;
    std::function<platform::CopyError(const QString& path, platform::DestinationEntry& entry)> place = {};
};

// Writes each file in the order of its first sector (the order of
// extractions is not kept) until an event says to stop or a cancel: a read
// that fails is that file's failure, in the reader's words. A file whose data
// another extraction has written already (the same entry twice) is copied
// from that one's new file with copier. False when the pass was stopped.
bool extract_from_image(const ImageIndex& index, QList<Extraction> extractions, platform::Copier& copier,
                        platform::CopyControl& control, const ExtractionEvents& events);

} // namespace korvel
