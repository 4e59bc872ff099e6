#include "list_box.h"

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace korvel {
namespace {

bool is_choose_key(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Paints each entry within the list's width, a name too wide for it cut in
// the middle, and shows such a name whole as its tooltip.
class MiddleElidingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text as painted, for an option of the view's with the entry's rectangle.
    QString shown_text(const QStyleOptionViewItem& view_option, const QModelIndex& index) const
    {
        QStyleOptionViewItem option = view_option;
        initStyleOption(&option, index);
        return fitted_text(option);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& view_option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option = view_option;
        initStyleOption(&option, index);
        option.text = fitted_text(option);
        style_of(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
    }

    // No width of its own: the list makes every entry as wide as itself.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Off the entries the list's own tooltip, if it has one, shows.
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const QString whole = index.data(Qt::DisplayRole).toString();
        if (shown_text(option, index) == whole)
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
        return true;
    }

private:
    static QStyle* style_of(const QStyleOptionViewItem& option)
    {
        return option.widget ? option.widget->style() : QApplication::style();
    }

    // Cut to the room the style gives the text, less the margins it draws it within.
    static QString fitted_text(const QStyleOptionViewItem& option)
    {
        const QStyle* style = style_of(option);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
        return option.fontMetrics.elidedText(option.text, Qt::ElideMiddle, std::max(room.width() - 2 * margin, 0));
    }
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListView(parent)
    , model_(new QStringListModel(this))
{
    setModel(model_);
    setItemDelegate(new MiddleElidingDelegate(this));
    setTextElideMode(Qt::ElideMiddle);
    // Every entry fits the width, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

QString ListBox::shown_text(int index) const
{
    const QModelIndex entry = model_index(index);
    if (!entry.isValid())
        return QString();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(entry);
    return static_cast<const MiddleElidingDelegate*>(itemDelegate())->shown_text(option, entry);
}

int ListBox::index_of(const QString& text) const
{
    return static_cast<int>(model_->stringList().indexOf(text));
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

void ListBox::make_current(int index)
{
    const QModelIndex target = model_index(index);
    if (!target.isValid())
        return;
    selectionModel()->setCurrentIndex(target, selectionMode() == SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                                 : QItemSelectionModel::NoUpdate);
    scrollTo(target);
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

ListBox::Choice ListBox::choice() const
{
    Choice kept;
    for (const int row : selected_indexes())
        kept.selected.append(text(row));
    kept.current = text(current_item());
    return kept;
}

void ListBox::choose(const Choice& choice)
{
    // Each text's row, or -1 for a text that several entries share.
    QHash<QString, int> rows;
    const QStringList entries = model_->stringList();
    rows.reserve(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        if (const auto known = rows.find(entries.at(row)); known != rows.end())
            *known = -1;
        else
            rows.insert(entries.at(row), row);
    }
    QList<int> chosen;
    for (const QString& text : choice.selected) {
        if (const int row = rows.value(text, -1); row >= 0)
            chosen.append(row);
    }
    std::sort(chosen.begin(), chosen.end());
    QItemSelection selection;
    for (qsizetype first = 0; first < chosen.size();) {
        qsizetype last = first;
        while (last + 1 < chosen.size() && chosen.at(last + 1) == chosen.at(last) + 1)
            ++last;
        selection.select(model_index(chosen.at(first)), model_index(chosen.at(last)));
        first = last + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::Select);
    if (!choice.current.isNull())
        set_current_item(rows.value(choice.current, -1));
}

bool ListBox::event(QEvent* event)
{
    const bool handled = QListView::event(event);
    // Styles mark focus only on the current entry, some only after keys were
    // used: the frame shows which list has it, with a current entry or without.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    return handled;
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

void ListBox::mousePressEvent(QMouseEvent* event)
{
    before_press_ahead_of_it_ = std::exchange(before_last_press_, selectionModel()->selection());
    button_down_ = true;
    QListView::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    button_down_ = false;
    QListView::mouseReleaseEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Some systems deliver the second click as a press and then the double
    // click, others as the double click alone: the selection to give back is
    // the one from before the first click either way.
    if (indexAt(event->position().toPoint()).isValid())
        selectionModel()->select(button_down_ ? before_press_ahead_of_it_ : before_last_press_,
                                 QItemSelectionModel::ClearAndSelect);
    QListView::mouseDoubleClickEvent(event);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    update();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    update();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A move of the current entry that no click or key of its own asked for,
    // as type-to-find makes, leaves a multi-selection as it is: only clicks,
    // Space and the selection commands change it.
    if (!event && selectionMode() == MultiSelection)
        return QItemSelectionModel::NoUpdate;
    return QListView::selectionCommand(index, event);
}

QModelIndex ListBox::model_index(int row) const
{
    return model_->index(row, 0);
}

} // namespace korvel
