#pragma once
// The windows of the program: the toolkit with its display, the first window
// on the path asked for, and the event loop until the last window is gone.

namespace korvel {

// argc and argv as main() received them; what main() returns.
int run_windows(int argc, char** argv);

} // namespace korvel
