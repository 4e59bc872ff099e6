/*
 * Projects one kind's block of DirectoryView rows, which starts at model_row(kind, 0), into a
 * filtered and sorted list. Sorting by name reads rank_, which holds one place per entry row as
 * computed by long_name_order. rank_ is emptied whenever the view resets and rebuilt before any
 * sort by name. While rank_ is empty, lessThan falls back to source row order. Pinned rows are
 * compared before any column is.
 */
#include "list_rows.h"

#include "long_name_order.h"

#include <climits>

namespace korvel {

ListRows::ListRows(EntryKind kind, DirectoryView* view, QObject* parent)
    : QSortFilterProxyModel(parent)
    , kind_(kind)
    , view_(view)
{
    setSourceModel(view);
    // A listing changes every row: the order by name is worked out again when asked for.
    connect(view, &QAbstractItemModel::modelAboutToBeReset, this, &ListRows::drop_ranks);
    connect(view, &QAbstractItemModel::modelReset, this, [this] {
        // The proxy sorted the new rows already, without their order by name.
        if (sortColumn() == DirectoryView::name_column) {
            rank_by_name();
            // invalidate sorts again with the ranks just built.
            invalidate();
        }
    });
}

void ListRows::set_filter_text(const QString& text)
{
    if (text == filter_)
        return;
    filter_ = text;
    invalidateRowsFilter();
}

int ListRows::entry_row(int row) const
{
    const QModelIndex source = mapToSource(index(row, 0));
    // Example: with files starting at source row 12, a row that maps to source row 15 is entry row
    // 3.
    return source.isValid() ? source.row() - view_->model_row(kind_, 0) : -1;
}

int ListRows::row_of_entry(int entry_row) const
{
    if (entry_row < 0 || entry_row >= view_->count(kind_))
        return -1;
    // A row that the filter hides maps to an invalid index, whose row() is -1.
    return mapFromSource(view_->index(view_->model_row(kind_, entry_row), 0)).row();
}

void ListRows::sort(int column, Qt::SortOrder order)
{
    drop_ranks();
    // The ranks are built before the base sort runs, because that sort calls lessThan, which reads
    // them.
    if (column == DirectoryView::name_column)
        rank_by_name();
    QSortFilterProxyModel::sort(column, order);
}

void ListRows::rank_by_name()
{
    const QStringList& names = view_->shown(kind_);
    QList<bool> keeps_place(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        keeps_place[i] = pinned(view_->model_row(kind_, int(i))) != 0;
    const QList<qsizetype> order_by_name = long_name_order(names, keeps_place);
    rank_.resize(names.size());
    for (qsizetype place = 0; place < order_by_name.size(); ++place)
        rank_[order_by_name.at(place)] = int(place);
}

void ListRows::drop_ranks()
{
    rank_.clear();
    // squeeze frees the storage a large listing used between sorts.
    rank_.squeeze();
}

bool ListRows::filterAcceptsColumn(int source_column, const QModelIndex&) const
{
    return kind_ == EntryKind::file || source_column == DirectoryView::name_column;
}

bool ListRows::filterAcceptsRow(int source_row, const QModelIndex&) const
{
    const int first = view_->model_row(kind_, 0);
    // Rows of the other kinds, which lie outside this block, are never shown.
    if (source_row < first || source_row >= first + view_->count(kind_))
        return false;
    return filter_.isEmpty() || view_->shown(kind_, source_row - first).contains(filter_, Qt::CaseInsensitive);
}

int ListRows::pinned(int source_row) const
{
    const int row = source_row - view_->model_row(kind_, 0);
    if (kind_ != EntryKind::directory)
        return 0;
    const QString name = view_->entry(kind_, row);
    // So "." at entry row 0 pins as 1 and ".." at row 1 pins as 2, which keeps their view order;
    // files never pin.
    const bool stays = name == u"." || name == u".." || view_->drive_roots().contains(name);
    return stays ? row + 1 : 0;
}

bool ListRows::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int pinned_left = pinned(left.row());
    const int pinned_right = pinned(right.row());
    if (pinned_left != 0 || pinned_right != 0) {
        // Rows that sort count as after every pinned row, in either order:
        // the sort reverses this comparison for a descending order.
        const int a = pinned_left != 0 ? pinned_left : INT_MAX;
        const int b = pinned_right != 0 ? pinned_right : INT_MAX;
        return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
    }
    const int first = view_->model_row(kind_, 0);
    switch (sortColumn()) {
    case DirectoryView::name_column:
        if (!rank_.isEmpty())
            return rank_.at(left.row() - first) < rank_.at(right.row() - first);
        break;
    case DirectoryView::size_column:
    case DirectoryView::date_column: {
        const qlonglong a = left.data(DirectoryView::sort_role).toLongLong();
        const qlonglong b = right.data(DirectoryView::sort_role).toLongLong();
        // Equal sizes or dates fall through to source row order, so ties keep the view's order.
        if (a != b)
            return a < b;
        break;
    }
    default:
        break;
    }
    // The view's own order: on-disc byte order, or the order of its listing.
    return left.row() < right.row();
}

Qt::ItemFlags ListRows::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    return kind_ == EntryKind::file && index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

} // namespace korvel
