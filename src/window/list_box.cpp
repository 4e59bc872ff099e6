#include "list_box.h"

#include <QKeyEvent>
#include <QStringListModel>

namespace korvel {
namespace {

bool is_choose_key(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListView(parent)
    , model_(new QStringListModel(this))
{
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT selected(index.row()); });
}

void ListBox::set_entries(const QStringList& entries)
{
    model_->setStringList(entries);
}

int ListBox::count() const
{
    return model_->rowCount();
}

QString ListBox::text(int index) const
{
    return model_->data(model_index(index), Qt::DisplayRole).toString();
}

int ListBox::current_item() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListBox::set_current_item(int index)
{
    const QModelIndex target = model_index(index);
    if (target.isValid())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
}

void ListBox::set_multi_selection()
{
    setSelectionMode(QAbstractItemView::MultiSelection);
}

bool ListBox::is_selected(int index) const
{
    return selectionModel()->isSelected(model_index(index));
}

void ListBox::set_selected(int index, bool selected)
{
    const QModelIndex target = model_index(index);
    if (target.isValid())
        selectionModel()->select(target, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<int> ListBox::selected_indexes() const
{
    const QItemSelection selection = selectionModel()->selection();
    QList<int> rows;
    qsizetype total = 0;
    for (const QItemSelectionRange& range : selection)
        total += range.height();
    rows.reserve(total);
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // The ranges of Select All or a drag already come in order.
    if (!std::is_sorted(rows.cbegin(), rows.cend()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ListBox::select_every_entry()
{
    if (count() > 0)
        selectionModel()->select(QItemSelection(model_index(0), model_index(count() - 1)),
                                 QItemSelectionModel::Select);
}

void ListBox::invert_selection()
{
    if (count() > 0)
        selectionModel()->select(QItemSelection(model_index(0), model_index(count() - 1)),
                                 QItemSelectionModel::Toggle);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (is_choose_key(event)) {
        if (const int current = current_item(); current >= 0)
            Q_EMIT selected(current);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QModelIndex ListBox::model_index(int row) const
{
    return model_->index(row, 0);
}

} // namespace korvel
