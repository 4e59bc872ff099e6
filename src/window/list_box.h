#pragma once

// The lists that a browser window shows its directories and files in.

#include "browse/list_rows.h"

#include <QItemSelection>
#include <QHeaderView>
#include <QTableView>

namespace korvel {

// One list of a browser window: the directories, as a single column of
// names, or the files, in columns of long name, size, date and on-disc name
// with a header that sorts them. A view over the window's ListRows of that
// kind, so that a hundred thousand entries stay cheap: a table view, whose
// rows cost their header's 8 bytes each where a tree view keeps an item of
// 40 (4 MB at 100,000 files, a tenth of the window's memory). A name wider than its
// column is cut in the middle, its two ends kept, and shows whole as a tooltip.
//
// Its entries are counted as they are shown, in the order shown: entry_row()
// gives the DirectoryView row that an entry stands for.
class ListBox : public QTableView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    // The rows to show; the directory list shows only their names, without a header.
    void show_rows(ListRows* rows);
    ListRows* rows() const { return rows_; }
    // The column header, hidden in the directory list.
    QHeaderView* header() const { return horizontalHeader(); }
    int count() const;
    QString text(int index) const;
    // The entry's text as the list shows it: whole, or cut in the middle to
    // fit its column's width.
    QString shown_text(int index) const;
    // The first entry with that text, or -1.
    int index_of(const QString& text) const;
    // The DirectoryView row of an entry, and the entry of one; -1 for none.
    int entry_row(int index) const;
    int index_of_entry_row(int entry_row) const;

    // -1 when there is no current entry.
    int current_item() const;
    void set_current_item(int index);
    // Makes an entry current and brings it into view. In single selection it
    // is selected as well, as moving to it with the arrow keys selects it.
    void make_current(int index);

    // A click toggles one entry and leaves the others alone; Shift+click
    // selects every entry from the one clicked last to it, the others left
    // as they are. The selected entries can be dragged, a press on one of
    // them deselecting it only when no drag follows.
    void set_multi_selection();
    bool is_selected(int index) const;
    void set_selected(int index, bool selected);
    // The selected entries' indexes, ascending.
    QList<int> selected_indexes() const;
    // Each in one selection change, whatever the number of entries.
    void select_every_entry();
    void invert_selection();
    // No entry selected; the current entry stays.
    void select_none();
    // Sorted by a column (-1: the view's own order), the header showing it;
    // the selection and the current entry stay with their rows.
    void sort_by(int column, Qt::SortOrder order);

Q_SIGNALS:
    // An entry was chosen: double-clicked, or Return or Enter on the current
    // entry. A single click never chooses.
    void selected(int index);
    // The selected entries are being dragged: the window gives the drag its data.
    void drag_wanted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supported_actions) override;
    // A list, not a grid: Home and End go to the first and last entries, and
    // Left and Right scroll instead of moving between the columns of an entry.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QModelIndex model_index(int row) const;
    // The file list's name column: what the other columns leave, but never
    // narrower than a readable name, the rest reached by scrolling.
    void fit_name_column();
    // Every column of the rows from first to last.
    QItemSelection row_range(int first, int last) const;
    ListRows* rows_ = nullptr;
    // The selection before each of the last two presses: a double-click
    // chooses an entry and gives back the selection its clicks changed.
    QItemSelection before_last_press_;
    QItemSelection before_press_ahead_of_it_;
    bool button_down_ = false;
    // The entry clicked last without Shift, where a Shift+click's range starts.
    QPersistentModelIndex anchor_;
    // From a Shift+click's press to its release, which changes nothing more.
    bool ranged_ = false;
    // From a double-click to the release of its button.
    bool double_clicked_ = false;
};

} // namespace korvel
