#pragma once
// The indexes of the disc images the windows show, one per image, shared by
// every window showing it and dropped once none does.

#include "image_index.h"

#include <QString>

namespace korvel {

// The index of the image at path (an absolute, clean path), read now unless a
// window holds one of the image as it is on disc (same size and date); safe
// to call from any thread. No index and the reason when the image cannot be read.
ImageReading shared_image_index(const QString& image_path, const ImageProbe& probe);

} // namespace korvel
