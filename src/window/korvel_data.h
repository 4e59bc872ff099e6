#pragma once
// The form of a browser window: its menu bar, its path bar, the filter field,
// its two lists and their labels,
// laid out so that the lists take the room the window is given, and named as
// the window's own code and the tests find them.

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenuBar;

namespace korvel {

class ListBox;

// The form: places the widgets of a browser window and nothing more. A
// resizable top-level window, though a QDialog, on which Escape never closes.
class KorvelData : public QDialog {
    Q_OBJECT

public:
    explicit KorvelData(QWidget* parent = nullptr, const QString& name = QString());

public Q_SLOTS:
    virtual void dir_selected(int index);
    virtual void file_selected(int index);
    // Escape pressed where nothing in the window took it; does nothing here.
    virtual void escape_pressed();

protected:
    // Escape goes to escape_pressed() instead of the dialog's reject().
    void keyPressEvent(QKeyEvent* event) override;
    // The tooltip of the directory list, off its entries, and of its label.
    void set_directories_tool_tip(const QString& text);

    QMenuBar* menu_bar;
    // The directory shown, in long names, and editable; under it, hidden until
    // needed, why a typed path could not be gone to.
    QLineEdit* path_bar;
    QLabel* path_message;
    // Edit > Filter's field, hidden while no filter is on.
    QLineEdit* filter_field;
    ListBox* dir_list;
    ListBox* file_list;
    // Under the lists: the files shown and selected, and their size.
    QLabel* status_line;
};

} // namespace korvel
