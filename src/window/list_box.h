#pragma once

// The list of text entries that a browser window shows its directories and
// files in.

#include <QItemSelection>
#include <QListView>
#include <QStringList>

class QStringListModel;

namespace korvel {

// A list of text entries, the counterpart of the old list box: a view over a
// string model, so that a hundred thousand entries stay cheap. A name wider
// than the list is cut in the middle, its two ends kept, and shows whole as a
// tooltip; the list never scrolls sideways.
class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    // Replaces the entries; clears the selection and the current entry. What
    // an entry stands for is its row's in the window's DirectoryView.
    void set_entries(const QStringList& entries);
    int count() const;
    QString text(int index) const;
    // The entry's text as the list shows it: whole, or cut in the middle to
    // fit the list's width.
    QString shown_text(int index) const;
    // The first entry with that text, or -1.
    int index_of(const QString& text) const;

    // -1 when there is no current entry.
    int current_item() const;
    void set_current_item(int index);
    // Makes an entry current and brings it into view. In single selection it
    // is selected as well, as moving to it with the arrow keys selects it.
    void make_current(int index);

    // A click toggles one entry and leaves the others alone.
    void set_multi_selection();
    bool is_selected(int index) const;
    void set_selected(int index, bool selected);
    // The selected entries' indexes, ascending.
    QList<int> selected_indexes() const;
    // Each in one selection change, whatever the number of entries.
    void select_every_entry();
    void invert_selection();

    // The texts of the selected entries and of the current one, to choose the
    // same entries again once the list is filled anew.
    struct Choice {
        QStringList selected;
        QString current;
    };
    Choice choice() const;
    // Chooses again the entries of a choice. A text that several entries share
    // could stand for any of them and chooses none.
    void choose(const Choice& choice);

Q_SIGNALS:
    // An entry was chosen: double-clicked, or Return or Enter on the current
    // entry. A single click never chooses.
    void selected(int index);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QModelIndex model_index(int row) const;
    QStringListModel* model_;
    // The selection before each of the last two presses: a double-click
    // chooses an entry and gives back the selection its clicks changed.
    QItemSelection before_last_press_;
    QItemSelection before_press_ahead_of_it_;
    bool button_down_ = false;
};

} // namespace korvel
