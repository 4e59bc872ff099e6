#include "korvel_data.h"

#include "list_box.h"

#include <QLabel>
#include <QMenuBar>

namespace korvel {
namespace {

constexpr int sunken_panel = QFrame::WinPanel | QFrame::Sunken;

ListBox* make_list(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* list = new ListBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFrameStyle(sunken_panel);
    list->setLineWidth(2);
    return list;
}

void make_label(QWidget* parent, const QString& name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
}

} // namespace

KorvelData::KorvelData(QWidget* parent, const QString& name)
    : QDialog(parent)
{
    setObjectName(name);

    menu_bar = new QMenuBar(this);
    menu_bar->setObjectName(QStringLiteral("MenuBar_1"));
    // Kept inside the window, where its geometry puts it, also on desktops with a global menu.
    menu_bar->setNativeMenuBar(false);
    menu_bar->setGeometry(0, 0, 500, 30);

    dir_list = make_list(this, QStringLiteral("ListBox_1"), QRect(40, 70, 170, 230));
    connect(dir_list, &ListBox::selected, this, &KorvelData::dir_selected);
    make_label(this, QStringLiteral("Label_1"), QRect(70, 40, 100, 30), tr("Directories"));
    make_label(this, QStringLiteral("Label_2"), QRect(330, 40, 100, 30), tr("Files"));
    file_list = make_list(this, QStringLiteral("ListBox_2"), QRect(300, 70, 170, 230));
    connect(file_list, &ListBox::selected, this, &KorvelData::file_selected);

    resize(500, 330);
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

} // namespace korvel
