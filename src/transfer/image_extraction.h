#pragma once
// Copying out of a disc image: the files a paste takes from one image, written
// in a single pass over it in the image's order, the data of every other entry
// skipped by seeking.

#include "browse/image_index.h"
#include "platform/copier.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace korvel {

// One file to write out of the image.
struct Extraction {
    ImageIndex::Node node;
    QString destination;
    int item; // the paste's item, for the progress and the failure
};

// What the pass tells as it goes: the item it starts on, the item it has done.
struct ExtractionEvents {
    std::function<void(int item)> starting;
    std::function<void(int item)> done;
};

// Writes each file in the order of the image's entries (the order of
// extractions is not kept), stopping at the first failure, which it returns
// with the item it happened to. A file whose data another extraction has
// written already is copied from that one's new file with copier.
struct ExtractionFailure {
    platform::CopyError error;
    int item = -1;
};
ExtractionFailure extract_from_image(const QString& image_path, const ImageIndex& index,
                                     QList<Extraction> extractions, platform::Copier& copier,
                                     platform::CopyControl& control, const ExtractionEvents& events);

} // namespace korvel
