#include "image_extraction.h"

#include "browse/utf8_name.h"

#include <QHash>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace korvel {
namespace {

platform::CopyError read_failure(archive* reader)
{
    const char* text = archive_error_string(reader);
    return {platform::CopyError::Reason::source_unreadable, 0, text != nullptr ? text : std::string()};
}

platform::CopyError missing()
{
    return {platform::CopyError::Reason::source_missing, 0, {}};
}

// The entry's data as the reader hands it over; a gap between blocks (a
// sparse entry) comes as zeros.
class EntryBlocks final : public platform::BlockSource {
public:
    explicit EntryBlocks(archive* reader) : reader_(reader) {}

    bool next(const char*& data, std::size_t& size, platform::CopyError& error) override
    {
        if (pending_ == nullptr) {
            const void* block = nullptr;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader_, &block, &pending_size_, &offset);
            if (status == ARCHIVE_EOF)
                return false;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                error = read_failure(reader_);
                return false;
            }
            pending_ = static_cast<const char*>(block);
            gap_ = std::max<la_int64_t>(offset - written_, 0);
        }
        if (gap_ > 0) {
            static const std::vector<char> zeros(std::size_t{1} << 16, '\0');
            size = static_cast<std::size_t>(std::min<la_int64_t>(gap_, static_cast<la_int64_t>(zeros.size())));
            data = zeros.data();
            gap_ -= static_cast<la_int64_t>(size);
        } else {
            data = std::exchange(pending_, nullptr);
            size = pending_size_;
        }
        written_ += static_cast<la_int64_t>(size);
        return true;
    }

private:
    archive* reader_;
    const char* pending_ = nullptr;
    std::size_t pending_size_ = 0;
    la_int64_t gap_ = 0;
    la_int64_t written_ = 0;
};

} // namespace

ExtractionFailure extract_from_image(const QString& image_path, const ImageIndex& index,
                                     QList<Extraction> extractions, platform::Copier& copier,
                                     platform::CopyControl& control, const ExtractionEvents& events)
{
    if (extractions.isEmpty())
        return {};
    // In the order of the headers that carry their data.
    const auto header_of = [&index](const Extraction& extraction) {
        return index.header_number(index.data_node(extraction.node));
    };
    std::stable_sort(extractions.begin(), extractions.end(),
                     [&](const Extraction& a, const Extraction& b) { return header_of(a) < header_of(b); });
    ImageArchive image(image_path, index.layout(), index.names());
    if (image.get() == nullptr)
        return {{platform::CopyError::Reason::source_unreadable, 0, image.error().toStdString()}, extractions.front().item};
    qsizetype next = 0;
    for (std::uint32_t header = 0; next < extractions.size(); ++header) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(image.get(), &entry);
        if (status == ARCHIVE_EOF)
            return {missing(), extractions.at(next).item};
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return {read_failure(image.get()), extractions.at(next).item};
        if (header_of(extractions.at(next)) != header)
            continue;
        const ImageIndex::Node data_node = index.data_node(extractions.at(next).node);
        // An image changed since it was indexed no longer has the entry here.
        if (name_from_utf8(archive_entry_pathname(entry)) != index.inner_path(data_node))
            return {missing(), extractions.at(next).item};
        const Extraction& first = extractions.at(next);
        events.starting(first.item);
        EntryBlocks blocks(image.get());
        if (const platform::CopyError error = platform::write_new_file(
                first.destination.toStdString(), blocks, index.modified(data_node), control);
            error.failed())
            return {error, first.item};
        events.done(first.item);
        // Others of the same data: copies of the file just written.
        for (++next; next < extractions.size() && header_of(extractions.at(next)) == header; ++next) {
            const Extraction& same = extractions.at(next);
            events.starting(same.item);
            if (const platform::CopyError error =
                    copier.copy(first.destination.toStdString(), same.destination.toStdString(), control);
                error.failed())
                return {error, same.item};
            events.done(same.item);
        }
    }
    return {};
}

} // namespace korvel
