#pragma once

// The windows of the running program: who owns them, how many count as open.

#include "window/services.h"

#include <QString>
#include <memory>
#include <vector>

namespace korvel {

// The browser windows that count as open. Raised as each window is adopted and
// lowered once when it disappears, whichever way it goes.
extern int window_count;

// Owns the browser windows for the life of the program: a window is hidden,
// never deleted, while the program runs.
class WindowRegistry final : public Windows {
public:
    WindowRegistry();
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // Keeps a window in the registry of the running program and counts it as
    // open until it is hidden: File > Close, its title-bar close or Escape. The
    // program ends when no counted window is left.
    static Korvel* adopt(std::unique_ptr<Korvel> window);
    Korvel* keep(std::unique_ptr<Korvel> window) override { return adopt(std::move(window)); }
    int open_count() const override { return window_count; }

    // The first window: closing it through the window system ends the program at once.
    void set_main_window(Korvel* window);

private:
    std::vector<std::unique_ptr<Korvel>> windows_;
    static WindowRegistry* current_;
};

} // namespace korvel
