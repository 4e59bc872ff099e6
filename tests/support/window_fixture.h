#pragma once

// Browser windows for one test, with fake services and a window registry set
// up as the program's start sets them up.

#include "app/window_registry.h"
#include "fake_services.h"
#include "paste_wait.h"
#include "window/korvel.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <functional>

class QAction;

namespace korvel {
class ListBox;
} // namespace korvel

namespace korvel::test {

class WindowFixture {
public:
    WindowFixture()
    {
        window_count = 0;
        fakes.windows = &registry;
    }

    // A browser window on dir, counted and kept like one opened by File > New,
    // given the fixture's fakes or the services named.
    Korvel* open(const QString& dir);
    Korvel* open(const QString& dir, const Services& services);
    // A window shown and made active, so its shortcuts answer.
    Korvel* open_active(const QString& dir);

    // Declared before the registry, so the fakes outlive every window.
    FakeServices fakes;
    WindowRegistry registry;
};

// Every entry's text, in order.
QStringList entries(const ListBox* list);
// The middle of an entry, in the list's viewport.
QPoint entry_centre(const ListBox* list, int index);
// The items of a window's menu reached through the titles in path, from the
// menu bar down ({"View", "Table Encoding"}); empty when there is none.
QList<QAction*> menu_items(const Korvel* window, const QStringList& path);
// The item of that text in the menu reached through path; null when there is none.
QAction* menu_item(const Korvel* window, const QStringList& path, const QString& text);

// Runs action in the event loop, then the events it posted; true when the
// program was told to quit by then.
bool quits_after(const std::function<void()>& action);

} // namespace korvel::test
