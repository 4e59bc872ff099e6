#pragma once

#include "app/window_registry.h"
#include "fake_seams.h"
#include "window/korvel.h"

#include <functional>

namespace korvel::test {

// Fake seams and a window registry for one test, as the program's start sets them up.
class WindowFixture {
public:
    WindowFixture() { window_count = 0; }

    // A browser window on dir, counted and kept like one opened by File > New.
    Korvel* open(const QString& dir);
    // A window shown and made active, so its shortcuts answer.
    Korvel* open_active(const QString& dir);

    SeamsInPlace seams;
    WindowRegistry registry;
};

// Runs the event loop until the program is told to quit or the time runs out;
// true when it was told to quit.
bool quits_within(int milliseconds, const std::function<void()>& action);

} // namespace korvel::test
