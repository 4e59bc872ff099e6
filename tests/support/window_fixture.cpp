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

QString plain_text(const QAction* item)
{
    QString text = item->text();
    // "&&" stands for a shown "&"; a single "&" marks the mnemonic.
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at < text.size(); at = text.indexOf(u'&', at + 1))
        text.remove(at, 1);
    return text;
}

QList<QAction*> menu_items(const Korvel* window, const QStringList& path)
{
    QList<QAction*> items = window->menus()->actions();
    for (const QString& title : path) {
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&title](const QAction* item) { return plain_text(item) == title && item->menu(); });
        if (found == items.cend())
            return {};
        items = (*found)->menu()->actions();
    }
    return items;
}

QAction* menu_item(const Korvel* window, const QStringList& path, const QString& text)
{
    const QList<QAction*> items = menu_items(window, path);
    const auto found = std::find_if(items.cbegin(), items.cend(), [&text](const QAction* item) { return plain_text(item) == text; });
    return found == items.cend() ? nullptr : *found;
}

Korvel* WindowFixture::open(const QString& dir)
{
    return open(dir, fakes.services());
}

Korvel* WindowFixture::open(const QString& dir, const Services& services)
{
    return WindowRegistry::adopt(std::make_unique<Korvel>(services, dir));
}

Korvel* WindowFixture::open_active(const QString& dir)
{
    Korvel* window = open(dir);
    window->show();
    window->activateWindow();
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

bool quits_within(int milliseconds, const std::function<void()>& action)
{
    constexpr int timed_out = 99;
    QTimer::singleShot(0, qApp, action);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, qApp, [] { QCoreApplication::exit(timed_out); });
    deadline.start(milliseconds);
    return QApplication::exec() != timed_out;
}

} // namespace korvel::test
