#include "file_selection.h"

#include "name_set.h"
#include "paths.h"

#include <utility>

namespace korvel {
namespace {

// How many rows go between two looks at a stop: a look costs next to nothing,
// and a stopped Copy of a million rows ends within a millisecond.
constexpr qsizetype stop_check_rows = 4096;

} // namespace

FileSelection::FileSelection(std::shared_ptr<const DirectorySource> source, QString dir, bool only_present,
                             QStringList shown, NameColumn on_disc, QList<int> rows)
    : source_(std::move(source))
    , dir_(std::move(dir))
    , only_present_(only_present)
    , shown_(std::move(shown))
    , on_disc_(std::move(on_disc))
    , rows_(std::move(rows))
{
}

void FileSelection::for_each(const std::function<void(const File&)>& each, const std::stop_token& stop) const
{
    QStringList names;
    names.reserve(rows_.size());
    for (const int row : rows_)
        names.append(row >= 0 && row < on_disc_.size() ? on_disc_.at(row) : QString());
    const QList<bool> there = only_present_ && source_ ? NameSet(source_->entry_names(dir_)).contains_each(names)
                                                       : QList<bool>(names.size(), true);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i % stop_check_rows == 0 && stop.stop_requested())
            return;
        if (there.at(i) && !names.at(i).isEmpty())
            each({entry_path(dir_, names.at(i)), shown_.value(rows_.at(i))});
    }
}

QList<FileSelection::File> FileSelection::files() const
{
    QList<File> files;
    files.reserve(rows_.size());
    for_each([&files](const File& file) { files.append(file); });
    return files;
}

} // namespace korvel
