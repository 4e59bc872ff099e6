#pragma once
// What an entry of a directory is, wherever it is read from or whatever reads
// it: a listing asks for one kind's entries, a walk tells each entry's, a
// transfer list and a copy job carry it.

namespace korvel {

enum class EntryKind {
    file,       // a regular file: listed, copied
    directory,  // a directory: listed, entered, created before what lies below it
    link,       // a symbolic link: neither followed nor copied, only reported
    special,    // a device, FIFO or socket: not copied, only reported
    unreadable, // a directory whose entries could not be read: reported
};

} // namespace korvel
