/*
 * Splits each -o argument on commas and sorts every option in turn: uid and gid become checked
 * decimal ids, umask a checked octal mask, "rw" refuses the whole set, "ro" is dropped, and
 * anything else is kept for libfuse in the order given. The first bad option ends reading, and
 * error says why.
 */
#include "mount_options.h"

#include <QCoreApplication>
#include <limits>

namespace korvel {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MountOptions", text);
}

// An id as the options give it: decimal, below the (uid_t)-1 that means none.
std::optional<std::uint32_t> id_of(QStringView text)
{
    bool ok = false;
    // An empty or non-numeric value fails here; a leading plus sign is accepted by the conversion,
    // so it is turned away separately. "4294967295" is refused as the none value, while
    // "4294967294" is taken.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || text.startsWith(u'+') || value >= std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace

MountOptions MountOptions::read(const QStringList& given)
{
    MountOptions options;
    const auto refuse = [&options](const QString& error) {
        options.error = error;
        return options;
    };
    for (const QString& list : given) {
        for (const QString& option : list.split(u',', Qt::SkipEmptyParts)) {
            const qsizetype equals = option.indexOf(u'=');
            // Without '=' the whole option is the name and the value is empty, so a bare "uid" or
            // "umask" fails its number check.
            const QStringView name = QStringView(option).first(equals < 0 ? option.size() : equals);
            const QStringView value = equals < 0 ? QStringView() : QStringView(option).sliced(equals + 1);
            if (name == u"uid" || name == u"gid") {
                const std::optional<std::uint32_t> id = id_of(value);
                if (!id)
                    return refuse(tr("-o %1: not a number of a user or group").arg(option));
                (name == u"uid" ? options.uid : options.gid) = id;
            } else if (name == u"umask") {
                bool ok = false;
                // Read in base 8: "022" gives 18 and "777" gives 511, but "8" fails and "1000"
                // (512) is over the limit.
                const uint mask = value.toUInt(&ok, 8);
                if (!ok || value.startsWith(u'+') || mask > 0777)
                    return refuse(tr("-o %1: not an octal mask of permission bits (0 to 777)").arg(option));
                // A later uid, gid or umask overwrites an earlier one.
                options.umask = mask;
            } else if (option == u"rw") {
                return refuse(tr("-o rw: the mount is read only"));
            } else if (option != u"ro") {
                options.passed.append(option);
            }
        }
    }
    return options;
}

} // namespace korvel
