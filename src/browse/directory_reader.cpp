#include "directory_reader.h"

namespace korvel {

bool FileSystemReader::read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take)
{
    return list_every_entry(dir, take);
}

std::optional<TransTable> FileSystemReader::read_table(const QString& dir)
{
    return read_table_file(dir, encoding_);
}

} // namespace korvel
