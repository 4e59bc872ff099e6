#pragma once
// The rows one list of a window shows: the directories or the files of its
// DirectoryView, narrowed by a filter text and sorted by a column. Widget
// free, so tests drive the filter and the orders directly; lives on the GUI
// thread with its DirectoryView.
//
// Unsorted (column -1), the rows keep the view's order: on-disc byte order.
// By long name they follow the order of View > Sort by Long Name; by size and
// date, directories have neither and sort as smallest and oldest; by on-disc
// name, the view's order again. In every order ".", ".." and the drive roots
// stay first, where the view put them.

#include "directory_view.h"

#include <QSortFilterProxyModel>

namespace korvel {

class ListRows : public QSortFilterProxyModel {
    Q_OBJECT

public:
    ListRows(EntryKind kind, DirectoryView* view, QObject* parent = nullptr);

    EntryKind kind() const { return kind_; }
    // Only the rows whose shown name holds text, case ignored; empty, all rows.
    void set_filter_text(const QString& text);

    // The view's row of the list (as DirectoryView counts a kind's rows) at a
    // row of this model, and back; -1 for none.
    int entry_row(int row) const;
    int row_of_entry(int entry_row) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Files can be dragged out; directories cannot.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    // Directories have no size or date of their own: their rows hold the name
    // alone, so that no view, nor a screen reader reading it, finds empty cells.
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Where a row stays in every order: 0 for rows that sort, else 1 + its
    // place in the view, so that these come first and keep their order.
    int pinned(int source_row) const;
    void drop_ranks();
    void rank_by_name();

    EntryKind kind_;
    DirectoryView* view_;
    QString filter_;
    // By long name: each source row's place in the order, for the rows of this kind.
    QList<int> rank_;
};

} // namespace korvel
