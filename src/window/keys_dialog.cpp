/*
 * Fills a read-only table of two columns, key then command, with one row per KeyRow in the order
 * given, above a Close button.
 */
#include "keys_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

KeysDialog::KeysDialog(const QList<KeyRow>& rows, QWidget* window)
    : QDialog(window)
{
    setObjectName(QStringLiteral("KeysDialog_1"));
    setWindowTitle(tr("Keys"));
    // The row count is fixed from rows at the start, so that setItem() can fill each row by its
    // index.
    auto* table = new QTableWidget(int(rows.size()), 2, this);
    table->setObjectName(QStringLiteral("KeysTable_1"));
    table->setAccessibleName(tr("Keys"));
    table->setHorizontalHeaderLabels({tr("Key"), tr("Command")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setWordWrap(false);
    for (int row = 0; row < rows.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(rows.at(row).keys));
        table->setItem(row, 1, new QTableWidgetItem(rows.at(row).command));
    }
    // Columns are first sized to their text; then the last column stretches over whatever width is
    // left.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close sends rejected(), so it closes the box the same way Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(table);
    column->addWidget(buttons);
    resize(520, 480);
}

} // namespace korvel
