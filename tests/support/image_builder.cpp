/*
 * Builds and edits disc images for the tests. A tree of long names with one fixed date is written,
 * and genisoimage images of it are made through the Wine host script when one is named, otherwise
 * by a local process. Images can be rewritten into raw 2352-byte sectors, or written by hand with
 * directories nested to any depth. Byte helpers find a directory record by its recorded name,
 * patch both-endian fields, read little-endian ones and find system use entries. set_modified and
 * tree_paths date and list trees so that extracted results can be compared.
 */
#include "image_builder.h"

#include "host_tool.h"
#include "iso_patch.h"
#include "test_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTimeZone>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#endif

namespace korvel::test {

void build_long_name_tree(const QString& dir)
{
    // One fixed UTC time, so every file carries the same date on every run and host.
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    const auto put = [&](const QString& relative, const QByteArray& contents) {
        const QString path = dir + u'/' + relative;
        write_file(path, contents);
        QFile file(path);
        // setFileTime needs an open file, so each file is reopened after it is written; any
        // failure ends the program.
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(date, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(path));
    };
    put(QStringLiteral("Read Me First.txt"), "read me\n");
    put(QStringLiteral("Makefile"), QByteArray(5000, 'm'));
    put(QStringLiteral("Source Code/main program.c"), "int main(void) { return 0; }\n");
    // An empty file, for the zero-size case.
    put(QStringLiteral("Source Code/a.h"), "");
    // 70000 bytes spans more than 34 sectors of 2048 bytes.
    put(QStringLiteral("Source Code/Deeper Level/notes about the build.txt"), QByteArray(70000, 'n'));
    put(QStringLiteral("Documentation/User Guide.html"), "<html></html>\n");
    // The empty directory is made on its own, with no file inside it.
    QDir().mkpath(dir + QStringLiteral("/Empty Directory"));
}

void write_image(const QString& dir, const QString& image, const QStringList& options)
{
    const QStringList arguments = QStringList{QStringLiteral("-quiet")} + options + QStringList{QStringLiteral("-o"), image, dir};
    // When a host script is named it runs the tool and the local process is skipped; without one,
    // run_host_tool gives nullopt and the tool runs here.
    if (run_host_tool(QStringLiteral("genisoimage"), arguments, image))
        return;
    QProcess process;
    process.start(QStringLiteral("genisoimage"), arguments);
    // It waits one minute; a timeout or a nonzero exit code ends the program with genisoimage's
    // error output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("genisoimage failed: %s", process.readAllStandardError().constData());
}

void write_raw_image(const QString& image, const QString& raw_image, RawMode mode)
{
    QFile in(image);
    QFile out(raw_image);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        qFatal("cannot wrap %s", qPrintable(image));
    const auto bcd = [](int value) { return static_cast<char>((value / 10) << 4 | value % 10); };
    // Each read of 2048 bytes becomes one raw sector; a short last read is padded with zeros.
    for (qint64 sector = 0;; ++sector) {
        QByteArray data = in.read(2048);
        if (data.isEmpty())
            break;
        data.resize(2048, '\0');
        QByteArray raw(2352, '\0');
        // Bytes 0 and 11 stay zero and bytes 1 to 10 become 0xFF, which makes up the 12-byte sync.
        for (int at = 1; at < 11; ++at)
            raw[at] = '\xFF';
        // The sector's address in minutes, seconds and frames, past the 2-second lead-in.
        const qint64 address = sector + 150;
        // Example: sector 0 has address 150, which gives minute 0, second 2 and frame 0, each
        // written as two BCD digits, so 37 would become 0x37.
        raw[12] = bcd(static_cast<int>(address / (60 * 75)));
        raw[13] = bcd(static_cast<int>(address / 75 % 60));
        raw[14] = bcd(static_cast<int>(address % 75));
        raw[15] = mode == RawMode::Mode1 ? 1 : 2;
        // Mode 1 data follows the 16 bytes of sync and header; mode 2 form 1 has an 8-byte
        // sub-header at 16, so its data starts at 24.
        const int data_offset = mode == RawMode::Mode1 ? 16 : 24;
        if (mode == RawMode::Mode2Form1)
            raw[18] = raw[22] = 0x08; // sub-header: data, form 1
        raw.replace(data_offset, 2048, data);
        out.write(raw);
    }
}

qsizetype directory_record(const QByteArray& image, const QByteArray& recorded_name)
{
    // The name is searched with its length byte in front, the way a record stores it at offset 32.
    const QByteArray field = char(recorded_name.size()) + recorded_name;
    // The search starts at 33 so that each match has room for the 32 record bytes before it; after
    // a rejected hit it goes on one byte later.
    for (qsizetype at = image.indexOf(field, 33); at >= 0; at = image.indexOf(field, at + 1)) {
        const qsizetype start = at - 32;
        const auto length = static_cast<unsigned char>(image.at(start));
        // A hit counts only where the record's length can hold the name and byte 1, the extended
        // attribute length, is zero, which skips chance matches in file data.
        if (length >= 33 + recorded_name.size() && image.at(start + 1) == 0)
            return start;
    }
    return -1;
}

void patch_both_endian(QByteArray& image, qsizetype offset, quint32 value)
{
    put_both32(image, static_cast<std::size_t>(offset), value);
}

quint32 le32_at(const QByteArray& image, qsizetype offset)
{
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

QByteArray nested_image(int depth)
{
    // Directories sit in sectors first to first+depth and the file's data in the sector after
    // them; for example, depth 2 uses sectors 20 to 22, puts the data in 23 and makes the image 24
    // sectors long.
    const qsizetype first = 20;
    const qsizetype data = first + depth + 1;
    QByteArray image((data + 1) * sector_bytes, '\0');
    const auto record = [&image](qsizetype at, quint32 extent, quint32 size, char flags, const QByteArray& name) {
        // A record is 33 bytes plus the name, with one pad byte when the name's length is even;
        // "D" gives 34 and "F.TXT;1" gives 40.
        const int length = 33 + int(name.size()) + (name.size() % 2 == 0 ? 1 : 0);
        image[at] = char(length);
        patch_both_endian(image, at + 2, extent);
        patch_both_endian(image, at + 10, size);
        image[at + 18] = 100; // 2000-01-01
        image[at + 19] = 1;
        image[at + 20] = 1;
        // Byte 25 holds the flags, where 2 marks a directory; byte 28 sets volume sequence number
        // 1.
        image[at + 25] = flags;
        image[at + 28] = 1;
        image[at + 32] = char(name.size());
        image.replace(at + 33, name.size(), name);
        return length;
    };
    char* pvd = image.data() + descriptor;
    // Primary volume descriptor: type 1, the standard identifier, then version 1.
    pvd[0] = 1;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    // Offset 80 holds the volume space size in sectors, which covers the whole image.
    patch_both_endian(image, descriptor + 80, quint32(data + 1));
    // The root record points at the first directory sector, and name byte 0 names it.
    record(root_record, quint32(first), sector_bytes, 2, QByteArray(1, '\0'));
    // The sector after the descriptor is a terminator of type 255.
    image[descriptor + sector_bytes] = char(255);
    image.replace(descriptor + sector_bytes + 1, 5, "CD001");
    for (int level = 0; level <= depth; ++level) {
        const qsizetype at = (first + level) * sector_bytes;
        // Each directory opens with its self entry (name 0) and its parent entry (name 1); the top
        // level names itself as its parent.
        qsizetype used = record(at, quint32(first + level), sector_bytes, 2, QByteArray(1, '\0'));
        used += record(at + used, quint32(first + std::max(level - 1, 0)), sector_bytes, 2, QByteArray(1, '\1'));
        // Every level but the last holds directory D in the next sector; the last holds the 5-byte
        // file.
        if (level < depth)
            record(at + used, quint32(first + level + 1), sector_bytes, 2, "D");
        else
            record(at + used, quint32(data), 5, 0, "F.TXT;1");
    }
    image.replace(data * sector_bytes, 5, "hello");
    return image;
}

QList<qsizetype> entries_of(const QByteArray& image, const QByteArray& signature_and_length)
{
    QList<qsizetype> found;
    // Overlapping matches are found too, because the search resumes one byte after each match.
    for (qsizetype at = image.indexOf(signature_and_length); at >= 0;
         at = image.indexOf(signature_and_length, at + 1))
        found.append(at);
    return found;
}

void set_modified(const QString& path, const QDateTime& date)
{
#ifdef _WIN32
    // The library's call opens a directory without the flag Windows wants for
    // one, and Wine refuses it: the system's own call with that flag.
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                        FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // 100-nanosecond steps since 1601.
    const auto ticks = static_cast<quint64>(date.toSecsSinceEpoch() + 11644473600LL) * 10000000ULL;
    // FILETIME takes the 64-bit count as low and high 32-bit halves.
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // Only the write time is set; the null arguments leave the creation and access times
    // unchanged.
    const bool dated = handle != INVALID_HANDLE_VALUE && ::SetFileTime(handle, nullptr, nullptr, &time);
    // The error is read before CloseHandle, which could overwrite it.
    const unsigned long error = dated ? 0 : ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    if (!dated)
        qFatal("cannot date %s: error %lu", qPrintable(path), error);
#else
    // Elsewhere, seconds since the epoch become a file_clock time, and the error_code overload
    // reports failure without throwing.
    const std::chrono::sys_seconds seconds{std::chrono::seconds(date.toSecsSinceEpoch())};
    std::error_code error;
    std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()),
                                     std::chrono::file_clock::from_sys(seconds), error);
    if (error)
        qFatal("cannot date %s: %s", qPrintable(path), error.message().c_str());
#endif
}

QStringList tree_paths(const QString& dir)
{
    QStringList paths;
    // Files and directories at every depth are listed, without . and ..
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(dir).relativeFilePath(it.next()));
    // The list is sorted because the iterator's order depends on the file system.
    paths.sort();
    return paths;
}

} // namespace korvel::test
