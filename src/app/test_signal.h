#pragma once

// A hook for the end-to-end tests of --restore and of a window's Paste: with
// KORVEL_TEST_RAISE set to "SIGNAL:NAME" (a signal's number, a source file's
// name), the copier raises that signal in itself once the first block of the
// file NAME is written, so that a test interrupts a copy at a chosen file and
// half-way through it without guessing at times. KORVEL_TEST_TEMPORARY_NAMES
// set makes the copier write under temporary names, as on a file system
// without unnamed files. Neither is set outside the tests.

#include "platform/copier.h"

namespace korvel {

// The copier a restore and the windows run with: the system's, or the hooked
// one the environment asks for, which lives for the rest of the program.
platform::Copier& restore_copier();

} // namespace korvel
