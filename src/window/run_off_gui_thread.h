#pragma once
// Work that may take long, done on a thread of its own while the GUI thread
// waits for it with the windows still painting.

#include <functional>

namespace korvel {

// Runs work on another thread and returns once it is done. Meanwhile the GUI
// thread handles every event but the user's input, so the windows repaint
// and nothing the user does can act on a window in the middle of a change.
void run_off_gui_thread(const std::function<void()>& work);

} // namespace korvel
