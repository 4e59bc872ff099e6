#include "korvel_data.h"

#include "list_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel {
namespace {

constexpr int sunken_panel = QFrame::WinPanel | QFrame::Sunken;

// One list under its label, a pane of the splitter.
ListBox* make_pane(QSplitter* splitter, const QString& list_name, const QString& label_name, const QString& text)
{
    auto* pane = new QWidget(splitter);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, pane);
    label->setObjectName(label_name);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto* list = new ListBox(pane);
    list->setObjectName(list_name);
    // A screen reader names the list by its label; item views take no name
    // from a buddy of their own accord.
    label->setBuddy(list);
    list->setAccessibleName(text);
    list->setFrameStyle(sunken_panel);
    list->setLineWidth(2);
    // A few rows at least, however small the window is made.
    list->setMinimumSize(80, 60);
    column->addWidget(list, 1);
    splitter->addWidget(pane);
    return list;
}

} // namespace

KorvelData::KorvelData(QWidget* parent, const QString& name)
    : QDialog(parent)
{
    setObjectName(name);
    // A main window of its own, which window managers let be maximised, not a dialog.
    setWindowFlags(Qt::Window);

    menu_bar = new QMenuBar(this);
    menu_bar->setObjectName(QStringLiteral("MenuBar_1"));
    // Kept inside the window, also on desktops with a global menu.
    menu_bar->setNativeMenuBar(false);

    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(menu_bar);
    path_bar = new QLineEdit(this);
    path_bar->setObjectName(QStringLiteral("PathBar_1"));
    // Reached by a click or Ctrl+L, not by Tab: the keys of the lists (Backspace
    // going up, type-to-find) stay the lists' when the window opens.
    path_bar->setFocusPolicy(Qt::ClickFocus);
    path_bar->setAccessibleName(tr("Path"));
    outer->addWidget(path_bar);
    path_message = new QLabel(this);
    path_message->setObjectName(QStringLiteral("PathMessage_1"));
    path_message->setWordWrap(true);
    path_message->hide();
    outer->addWidget(path_message);
    filter_field = new QLineEdit(this);
    filter_field->setObjectName(QStringLiteral("Filter_1"));
    filter_field->setPlaceholderText(tr("Filter by long name"));
    filter_field->setClearButtonEnabled(true);
    filter_field->setAccessibleName(tr("Filter"));
    // The clear button shows an icon alone: its name is what a screen reader says.
    for (QToolButton* button : filter_field->findChildren<QToolButton*>()) {
        button->setAccessibleName(tr("Clear the filter"));
        button->setToolTip(tr("Clear the filter"));
    }
    filter_field->hide();
    outer->addWidget(filter_field);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter_1"));
    splitter->setChildrenCollapsible(false);
    dir_list = make_pane(splitter, QStringLiteral("ListBox_1"), QStringLiteral("Label_1"), tr("Directories"));
    connect(dir_list, &ListBox::selected, this, &KorvelData::dir_selected);
    file_list = make_pane(splitter, QStringLiteral("ListBox_2"), QStringLiteral("Label_2"), tr("Files"));
    connect(file_list, &ListBox::selected, this, &KorvelData::file_selected);
    // Extra width goes to the file list, whose names and columns are the wider.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    outer->addWidget(splitter, 1);
    status_line = new QLabel(this);
    status_line->setObjectName(QStringLiteral("Status_1"));
    status_line->setTextFormat(Qt::PlainText);
    outer->addWidget(status_line);

    resize(500, 330);
}

void KorvelData::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        escape_pressed();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KorvelData::set_directories_tool_tip(const QString& text)
{
    dir_list->setToolTip(text);
    if (auto* label = findChild<QLabel*>(QStringLiteral("Label_1")))
        label->setToolTip(text);
}

void KorvelData::dir_selected(int)
{
}

void KorvelData::file_selected(int)
{
}

void KorvelData::escape_pressed()
{
}

} // namespace korvel
