// Arbitrary bytes as a disc image file: probing and indexing must answer
// without crashing or hanging, and every entry of the index must have a path
// that stays inside the image and leads back to the same entry.
#include "browse/disc_image.h"
#include "browse/image_index.h"
#include "fuzz_input.h"

#include <QTemporaryFile>

using korvel::ImageIndex;
using korvel::fuzz::require;

namespace {

void check_directory(const ImageIndex& index, ImageIndex::Node dir, int depth)
{
    require(depth < 10000);
    const QString dir_path = index.inner_path(dir);
    (void)index.table(dir, korvel::TableEncoding::Automatic);
    for (const QString& name : index.entry_names(dir)) {
        require(!name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/'));
        const QString path = dir_path.isEmpty() ? name : dir_path + u'/' + name;
        const std::optional<ImageIndex::Node> node = index.find(path);
        require(node.has_value() && index.inner_path(*node) == path);
        if (!index.is_directory(*node))
            require(index.size(*node) >= 0);
        if (index.is_directory(*node))
            check_directory(index, *node, depth + 1);
    }
    qsizetype listed = 0;
    for (const korvel::EntryKind kind : {korvel::EntryKind::directory, korvel::EntryKind::file})
        index.list(dir, kind, [&listed](const QString&) { ++listed; });
    require(listed == index.entry_names(dir).size() + 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryFile file;
    if (!file.isOpen())
        require(file.open());
    require(file.resize(0) && file.seek(0));
    require(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size));
    require(file.flush());

    // The probe and the reading go the same way: what one takes, the other opens.
    const bool image = korvel::is_disc_image(file.fileName());
    const korvel::ImageReading reading = ImageIndex::read(file.fileName());
    require(reading.index || !reading.error.isEmpty());
    require(image || !reading.index);
    if (reading.index)
        check_directory(*reading.index, ImageIndex::root, 0);
    return 0;
}
