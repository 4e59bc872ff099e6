#include "typed_path.h"

#include "name_index.h"
#include "name_resolution.h"
#include "paths.h"

#include <QCoreApplication>
#include <QDir>

namespace korvel {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TypedPath", text);
}

// The on-disc entry of dir that a typed component names: the entry of that
// name, else the one the table shows under it (exactly, then with case
// ignored); empty when there is none.
QString entry_named(const DirectorySource& source, const QString& dir, const QString& component,
                    TableEncoding encoding)
{
    if (source.exists(sub_directory_path(dir, component)))
        return component;
    const std::optional<TransTable> table = source.table(dir, encoding);
    if (!table)
        return QString();
    // As a window finds the entry of a name it shows: its short name in the
    // first of its spellings there is ("MAIN.C;1" or "MAIN.C").
    const auto there = [&](const QString& name) { return source.exists(sub_directory_path(dir, name)); };
    const NameIndex long_index(table->long_names, table->kinds);
    for (const EntryKind kind : {EntryKind::directory, EntryKind::file}) {
        if (QString entry = resolve_disk_name(component, kind, table->iso_names, long_index, there); !entry.isEmpty())
            return entry;
    }
    for (qsizetype i = 0; i < table->long_names.size(); ++i) {
        if (table->long_names.at(i).compare(component, Qt::CaseInsensitive) == 0 && there(table->iso_names.at(i)))
            return table->iso_names.at(i);
    }
    return QString();
}

// The root an absolute, clean path starts at: "//", a drive's "C:/", or "/".
QString root_of(const QString& path)
{
    if (path.startsWith(u"//"))
        return QStringLiteral("//");
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == u':' && path.at(2) == u'/')
        return path.left(3);
    return QStringLiteral("/");
}

// Follows components down from path, a directory read through source, each
// by its on-disc or its long name, into a disc image met on the way.
TypedPathResult follow(QString path, std::shared_ptr<const DirectorySource> source, const QStringList& components,
                       const std::shared_ptr<const DirectorySource>& current_source, TableEncoding encoding, QString note)
{
    for (const QString& component : components) {
        const QString entry = entry_named(*source, path, component, encoding);
        if (entry.isEmpty())
            return {QString(), tr("\"%1\" is not in %2.").arg(component, QDir::toNativeSeparators(path)),
                    std::move(source), std::move(note), true};
        path = clean_path(sub_directory_path(path, entry));
        if (source->is_directory(path))
            continue;
        if (!source->is_image(path))
            return {QString(), tr("\"%1\" is a file, not a directory.").arg(component), std::move(source),
                    std::move(note)};
        SourceChoice choice = source_for(path, current_source);
        if (!choice.source)
            return {QString(), choice.error, nullptr, std::move(note)};
        source = std::move(choice.source);
        note = std::move(choice.error);
    }
    if (!source->is_directory(path))
        return {QString(), tr("\"%1\" is not a directory.").arg(QDir::toNativeSeparators(path)), std::move(source),
                std::move(note)};
    return {path, QString(), std::move(source), std::move(note)};
}

} // namespace

TypedPathResult resolve_typed_path(const QString& typed, const QString& current_dir,
                                   const std::shared_ptr<const DirectorySource>& current_source,
                                   TableEncoding encoding)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {QString(), tr("No path was typed.")};
    const QString wanted = absolute_path(text, current_dir);
    // The root, then the components below it, as the clean form spells them.
    const QString root = root_of(wanted);
    return follow(root, file_system_source(), wanted.mid(root.size()).split(u'/', Qt::SkipEmptyParts),
                  current_source, encoding, QString());
}

std::optional<TypedPathResult> resolve_image_path(const QString& path,
                                                  const std::shared_ptr<const DirectorySource>& current_source,
                                                  TableEncoding encoding)
{
    const std::optional<ImageLocation> location = locate_image(path);
    if (!location)
        return std::nullopt;
    SourceChoice choice = source_for(location->image, current_source);
    if (!choice.source)
        return TypedPathResult{QString(), choice.error};
    return follow(location->image, choice.source, location->inner.split(u'/', Qt::SkipEmptyParts), choice.source,
                  encoding, choice.error);
}

} // namespace korvel
