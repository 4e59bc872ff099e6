#pragma once
// The selected file rows of a listing as Copy takes them. Taken on the GUI
// thread at the cost of the rows' numbers alone, since the listing's names
// are shared with it rather than copied, and read on any thread afterwards,
// whatever the window shows by then: a list of a million files is built away
// from the windows.

#include "directory_source.h"
#include "name_column.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stop_token>

namespace korvel {

class FileSelection {
public:
    struct File {
        QString path;
        QString shown;
    };

    FileSelection() = default;
    // rows index both shown and on_disc; only_present: the directory has a
    // table, whose rows may name files no longer there.
    FileSelection(std::shared_ptr<const DirectorySource> source, QString dir, bool only_present, QStringList shown,
                  NameColumn on_disc, QList<int> rows);

    qsizetype size() const { return rows_.size(); }
    // Each row's own file under its shown name, in the rows' order, until a
    // stop is asked for; with only_present, one read of the directory answers
    // for every row and the files not there are left out.
    void for_each(const std::function<void(const File&)>& each, const std::stop_token& stop = {}) const;
    QList<File> files() const;

private:
    std::shared_ptr<const DirectorySource> source_;
    QString dir_;
    bool only_present_ = false;
    QStringList shown_;
    NameColumn on_disc_;
    QList<int> rows_;
};

} // namespace korvel
