#pragma once

// The file system as a source, with a hook before each reading of a
// directory's entries: for tests that hold a reading where it happens, as a
// slow disc or a network folder would, and act meanwhile. The hooks run on
// the reading's thread.

#include "browse/directory_source.h"

namespace korvel::test {

class ForwardingSource : public DirectorySource {
public:
    bool is_directory(const QString& dir) const override { return fs().is_directory(dir); }
    void list(const QString& dir, EntryKind kind, const std::function<void(QString)>& take) const override
    {
        before_list(dir);
        fs().list(dir, kind, take);
    }
    QStringList entry_names(const QString& dir) const override { return fs().entry_names(dir); }
    bool read_entries(const QString& dir, const std::function<void(QString, EntryKind)>& take) const override
    {
        before_read_entries(dir);
        return fs().read_entries(dir, take);
    }
    std::optional<TransTable> table(const QString& dir, TableEncoding encoding) const override
    {
        return fs().table(dir, encoding);
    }
    std::optional<FileInfo> file_info(const QString& path) const override { return fs().file_info(path); }
    bool exists(const QString& path) const override { return fs().exists(path); }
    bool is_image(const QString& path) const override { return fs().is_image(path); }
    std::optional<ImageEntry> image_entry(const QString& path) const override { return fs().image_entry(path); }

protected:
    // Before a listing of one kind, as a window's lists read it.
    virtual void before_list(const QString& dir) const { static_cast<void>(dir); }
    // Before every entry is read, as a walk through a tree reads it.
    virtual void before_read_entries(const QString& dir) const { static_cast<void>(dir); }

private:
    static const DirectorySource& fs() { return *file_system_source(); }
};

} // namespace korvel::test
