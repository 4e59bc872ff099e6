#pragma once

// Waiting for a window's paste, which copies on a worker thread, and for its
// Copy and Copy Directory, which build their lists on one, for the tests and the benchmark alike.

namespace korvel {
class Korvel;
} // namespace korvel

namespace korvel::test {

// Pastes in the window and runs the event loop until the paste has ended;
// false when it was still copying after the time given.
bool paste_and_wait(Korvel* window, int milliseconds = 20000);

// Copies the window's selected files and runs the event loop until the list
// is on the clipboard (or Copy has beeped); false when it was still building
// after the time given.
bool copy_and_wait(Korvel* window, int milliseconds = 20000);

// The same for Copy Directory, whose walk always runs on a worker.
bool copy_directory_and_wait(Korvel* window, int milliseconds = 20000);

} // namespace korvel::test
