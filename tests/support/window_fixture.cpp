/*
 * Drives browser windows from tests. The menu helpers walk the window's menu bar by exact item
 * text, WindowFixture hands each new window to its registry, entries and entry_centre read a
 * ListBox, and quits_after runs one event loop to learn whether an action asked the application to
 * quit.
 */
#include "window_fixture.h"

#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace korvel::test {

QList<QAction*> menu_items(const Korvel* window, const QStringList& path)
{
    QList<QAction*> items = window->menus()->actions();
    // An empty path returns the menu bar's own items.
    for (const QString& title : path) {
        // Titles must equal the item's text exactly, and only items that carry a submenu count as
        // a step down.
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&title](const QAction* item) { return item->text() == title && item->menu(); });
        if (found == items.cend())
            return {};
        items = (*found)->menu()->actions();
    }
    return items;
}

QAction* menu_item(const Korvel* window, const QStringList& path, const QString& text)
{
    const QList<QAction*> items = menu_items(window, path);
    // When several items share the text, the first one is returned.
    const auto found = std::find_if(items.cbegin(), items.cend(), [&text](const QAction* item) { return item->text() == text; });
    return found == items.cend() ? nullptr : *found;
}

Korvel* WindowFixture::open(const QString& dir)
{
    return open(dir, fakes.services());
}

Korvel* WindowFixture::open(const QString& dir, const Services& services)
{
    // Ownership passes to the registry; the returned pointer is only borrowed.
    return WindowRegistry::adopt(std::make_unique<Korvel>(services, dir));
}

Korvel* WindowFixture::open_active(const QString& dir)
{
    Korvel* window = open(dir);
    window->show();
    window->activateWindow();
    // A failure only warns, so the test runs on and meets any shortcut failure itself.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window did not become active");
    return window;
}

QStringList entries(const ListBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->text(i));
    return texts;
}

QPoint entry_centre(const ListBox* list, int index)
{
    return list->visualRect(list->model()->index(index, 0)).center();
}

bool quits_after(const std::function<void()>& action)
{
    // Any other exit code means the action, or an event it posted, asked to quit first.
    constexpr int stayed = 99;
    // Events for the marker that are still queued when the loop was told to
    // quit go with it, rather than ending a later loop.
    QObject marker;
    QTimer::singleShot(0, &marker, [&marker, &action] {
        action();
        // Queued behind everything the action posted.
        QMetaObject::invokeMethod(&marker, [] { QCoreApplication::exit(stayed); }, Qt::QueuedConnection);
    });
    // exec returns the code of the first exit requested, the marker's or the action's.
    return QApplication::exec() != stayed;
}

} // namespace korvel::test
