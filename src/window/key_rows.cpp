/*
 * Turns a window's actions into KeyRows, in the order given, then appends fixed rows for the keys
 * and clicks of the lists, translated under the KeyRows context.
 */
#include "key_rows.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>

namespace korvel {
namespace {

QString translated(const char* text)
{
    // The "KeyRows" context must be the one the fixed strings' translations are filed under, or
    // they show untranslated.
    return QCoreApplication::translate("KeyRows", text);
}

} // namespace

QList<KeyRow> key_rows(const QList<QAction*>& actions)
{
    QList<KeyRow> rows;
    // An action given twice, as from a menu and again from the window's own actions, is listed
    // once, at its first place.
    QSet<const QAction*> listed;
    for (const QAction* action : actions) {
        if (action->shortcuts().isEmpty() || action->text().isEmpty() || listed.contains(action))
            continue;
        listed.insert(action);
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys.append(key.toString(QKeySequence::NativeText));
        // Every '&' is removed and a trailing "..." is cut, so "F&ind..." becomes "Find".
        QString command = action->text().remove(QLatin1Char('&'));
        if (command.endsWith(QLatin1String("...")))
            command.chop(3);
        rows.append({keys.join(QLatin1String(", ")), command});
    }
    rows.append({translated("Return, double-click"), translated("Enter a directory, or show a file's details")});
    rows.append({translated("Click, Space"), translated("Select a file, or deselect it")});
    rows.append({translated("Shift+click"), translated("Select the files from the one clicked last")});
    rows.append({translated("Typing a name"), translated("Go to the entry it starts")});
    rows.append({translated("Escape"), translated("Clear the filter, or put back the path bar")});
    return rows;
}

} // namespace korvel
