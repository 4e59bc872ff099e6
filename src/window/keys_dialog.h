#pragma once
// Help > Keys's box: the window's keys in a table of two columns, key and
// command. Modeless, a child of the window; lives on the GUI thread.

#include "key_rows.h"

#include <QDialog>

namespace korvel {

class KeysDialog : public QDialog {
    Q_OBJECT

public:
    KeysDialog(const QList<KeyRow>& rows, QWidget* window);
};

} // namespace korvel
