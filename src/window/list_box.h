#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

namespace korvel {

// A list of text entries, the counterpart of the old list box: a view over a
// string model, so that a hundred thousand entries stay cheap.
class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    // Replaces the entries; clears the selection and the current entry.
    void set_entries(const QStringList& entries);
    int count() const;
    QString text(int index) const;

    // -1 when there is no current entry.
    int current_item() const;
    void set_current_item(int index);

    // A click toggles one entry and leaves the others alone.
    void set_multi_selection();
    bool is_selected(int index) const;
    void set_selected(int index, bool selected);
    // The selected entries' indexes, ascending.
    QList<int> selected_indexes() const;
    // Each in one selection change, whatever the number of entries.
    void select_every_entry();
    void invert_selection();

Q_SIGNALS:
    // An entry was chosen: double-clicked, or Return or Enter on the current
    // entry. A single click never chooses.
    void selected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QModelIndex model_index(int row) const;
    QStringListModel* model_;
};

} // namespace korvel
