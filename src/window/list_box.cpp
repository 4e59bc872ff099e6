#include "list_box.h"

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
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
    : QTableView(parent)
{
    setItemDelegate(new MiddleElidingDelegate(this));
    setTextElideMode(Qt::ElideMiddle);
    // A list of entries, not a grid of cells: no lines, no row numbers, one
    // line an entry, every row as high as the others, and Tab leaves the list.
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // As high as the style makes a line of text in a list.
    QStyleOptionViewItem line;
    initViewItemOption(&line);
    line.features |= QStyleOptionViewItem::HasDisplay;
    line.text = QStringLiteral("Xg");
    verticalHeader()->setDefaultSectionSize(style()->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), this).height());
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT selected(index.row()); });
}

void ListBox::show_rows(ListRows* rows)
{
    rows_ = rows;
    setModel(rows);
    QHeaderView* columns = header();
    columns->setSectionsMovable(false);
    if (rows->kind() == EntryKind::directory) {
        columns->hide();
        // Every name fits the width, so there is nothing to scroll to sideways.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        columns->setStretchLastSection(true);
        return;
    }
    // The others are as wide as their usual texts; the name takes what they leave.
    columns->setStretchLastSection(false);
    const QFontMetrics metrics = fontMetrics();
    const int padding = metrics.horizontalAdvance(QStringLiteral("  ")) + style()->pixelMetric(QStyle::PM_HeaderMargin) * 2;
    columns->resizeSection(DirectoryView::size_column, metrics.horizontalAdvance(QLocale().toString(qint64(999999999))) + padding);
    columns->resizeSection(DirectoryView::date_column,
                           metrics.horizontalAdvance(QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                                                        QLocale::ShortFormat)) + padding);
    columns->resizeSection(DirectoryView::on_disc_column, metrics.horizontalAdvance(QStringLiteral("README_M.TXT;1")) + padding);
    fit_name_column();
    // Unsorted at first: the entries keep their on-disc order until a header is clicked.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
}

int ListBox::count() const
{
    return rows_ ? rows_->rowCount() : 0;
}

QString ListBox::text(int index) const
{
    return model_index(index).data(Qt::DisplayRole).toString();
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
    for (int row = 0; row < count(); ++row) {
        if (this->text(row) == text)
            return row;
    }
    return -1;
}

int ListBox::entry_row(int index) const
{
    return rows_ ? rows_->entry_row(index) : -1;
}

int ListBox::index_of_entry_row(int entry_row) const
{
    return rows_ ? rows_->row_of_entry(entry_row) : -1;
}

int ListBox::current_item() const
{
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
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
    selectionModel()->setCurrentIndex(target, selectionMode() == SingleSelection
                                                  ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                  : QItemSelectionModel::NoUpdate);
    scrollTo(target);
}

void ListBox::set_multi_selection()
{
    setSelectionMode(QAbstractItemView::MultiSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    switch (action) {
    case MoveHome:
    case MoveEnd:
        return QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
    case MoveLeft:
    case MoveRight:
        horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void ListBox::startDrag(Qt::DropActions)
{
    Q_EMIT drag_wanted();
}

bool ListBox::is_selected(int index) const
{
    return model_index(index).isValid() && selectionModel()->isRowSelected(index, QModelIndex());
}

void ListBox::set_selected(int index, bool selected)
{
    if (model_index(index).isValid())
        selectionModel()->select(row_range(index, index),
                                 selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<int> ListBox::selected_indexes() const
{
    if (!selectionModel())
        return {};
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
        selectionModel()->select(row_range(0, count() - 1), QItemSelectionModel::Select);
}

void ListBox::invert_selection()
{
    if (count() > 0)
        selectionModel()->select(row_range(0, count() - 1), QItemSelectionModel::Toggle);
}

void ListBox::select_none()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

void ListBox::sort_by(int column, Qt::SortOrder order)
{
    if (header()->sortIndicatorSection() == column && header()->sortIndicatorOrder() == order && column >= 0)
        return;
    if (isSortingEnabled()) {
        // The header's own change sorts the rows.
        header()->setSortIndicator(column, order);
        return;
    }
    header()->setSortIndicator(column, order);
    if (rows_)
        rows_->sort(column, order);
}

QItemSelection ListBox::row_range(int first, int last) const
{
    return QItemSelection(model_index(first), rows_->index(last, rows_->columnCount() - 1));
}

bool ListBox::event(QEvent* event)
{
    const bool handled = QTableView::event(event);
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
    QTableView::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // A right click readies the context menu's entry: made current, and
    // selected if it was not, the other selected entries left as they are.
    if (event->button() == Qt::RightButton) {
        if (const QModelIndex under = indexAt(event->position().toPoint()); under.isValid()) {
            if (!selectionModel()->isRowSelected(under.row(), QModelIndex()))
                selectionModel()->select(row_range(under.row(), under.row()),
                                         selectionMode() == SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                            : QItemSelectionModel::Select);
            selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
        }
        event->accept();
        return;
    }
    const QModelIndex under = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && selectionMode() == MultiSelection && under.isValid()) {
        if (event->modifiers() == Qt::ShiftModifier && anchor_.isValid()) {
            selectionModel()->select(row_range(std::min(anchor_.row(), under.row()), std::max(anchor_.row(), under.row())),
                                     QItemSelectionModel::Select);
            selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
            ranged_ = true;
            event->accept();
            return;
        }
        anchor_ = under;
    }
    before_press_ahead_of_it_ = std::exchange(before_last_press_, selectionModel()->selection());
    button_down_ = true;
    QTableView::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(ranged_, false)) {
        event->accept();
        return;
    }
    button_down_ = false;
    QTableView::mouseReleaseEvent(event);
    double_clicked_ = false;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Some systems deliver the second click as a press and then the double
    // click, others as the double click alone: the selection to give back is
    // the one from before the first click either way.
    if (indexAt(event->position().toPoint()).isValid()) {
        selectionModel()->select(button_down_ ? before_press_ahead_of_it_ : before_last_press_,
                                 QItemSelectionModel::ClearAndSelect);
        double_clicked_ = true;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fit_name_column();
}

void ListBox::fit_name_column()
{
    if (!rows_ || rows_->kind() != EntryKind::file)
        return;
    int others = 0;
    for (int column = DirectoryView::size_column; column < DirectoryView::column_count; ++column)
        others += header()->sectionSize(column);
    const int readable = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24;
    header()->resizeSection(DirectoryView::name_column, std::max(readable, viewport()->width() - others));
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    update();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    update();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A move of the current entry that no click or key of its own asked for,
    // as type-to-find makes, leaves a multi-selection as it is: only clicks,
    // Space and the selection commands change it.
    if (!event && selectionMode() == MultiSelection)
        return QItemSelectionModel::NoUpdate;
    // A press on a selected entry deselects it on its release, unless a drag
    // follows; after a double-click the selection was given back already.
    if (double_clicked_ && event && event->type() == QEvent::MouseButtonRelease)
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

QModelIndex ListBox::model_index(int row) const
{
    return rows_ ? rows_->index(row, 0) : QModelIndex();
}

} // namespace korvel
