#pragma once
// Help > Keys, without widgets: the keys of a window's commands as its menus
// and its own shortcuts have them, so the table never disagrees with them,
// and after them the keys and clicks of the lists, which no command carries.

#include <QList>
#include <QString>

class QAction;

namespace korvel {

struct KeyRow {
    QString keys;
    QString command;
};

// One row for each action with a shortcut and a text, in the order given and
// each action once: its shortcuts as the menus show them, its text without
// mnemonic marker and "...". Then the lists' own keys.
QList<KeyRow> key_rows(const QList<QAction*>& actions);

} // namespace korvel
