#pragma once
// The indexes of the disc images the windows show, one per image, shared by
// every window showing it and dropped once none does.
//
// Threads: any thread may ask, the GUI thread for a window and the copy job's
// worker for a paste; the map of weak references is guarded by one mutex, held
// only to look up or store, never while an image is read. An index is never
// changed once read, so holders share it without a lock.

#include "image_index.h"

#include <QString>

namespace korvel {

// The index of the image at path (an absolute, clean path), read now unless a
// window holds one of the image as it is on disc (same size and date); safe
// to call from any thread. No index and the reason when the image cannot be
// read; an image read only in part is shared too, and says so each time.
ImageReading shared_image_index(const QString& image_path);

} // namespace korvel
