#pragma once
// The form of a browser window: its menu bar, its two lists and their labels,
// placed and named as the window's own code and the tests find them.

#include <QDialog>

class QMenuBar;

namespace korvel {

class ListBox;

// The form: places the widgets of a browser window and nothing more.
class KorvelData : public QDialog {
    Q_OBJECT

public:
    explicit KorvelData(QWidget* parent = nullptr, const QString& name = QString());

public Q_SLOTS:
    virtual void dir_selected(int index);
    virtual void file_selected(int index);

protected:
    // The tooltip of the directory list, off its entries, and of its label.
    void set_directories_tool_tip(const QString& text);

    QMenuBar* menu_bar;
    ListBox* dir_list;
    ListBox* file_list;
};

} // namespace korvel
