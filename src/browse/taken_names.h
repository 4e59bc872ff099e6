#pragma once

// The names given out in the directories of a destination, as one set of
// (directory number, name) pairs: every name in one buffer, and an
// open-addressing table of their numbers. A million names of 12 characters
// take 49 B a name and 0.39 s of CPU to insert, where a QSet of the pairs
// (a node and a string block each) took 108 B and 1.0 s (2026-12-17): a
// restore of one huge directory is bound by this set. A name whose every
// character is below U+0100 (as good as every one) is held a byte a
// character, which takes 12 B off each of those 49.
//
// Threads: used by one thread at a time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <deque>

namespace korvel {

class TakenNames {
public:
    // False when the name was there in that directory already.
    bool insert(qsizetype dir, QStringView name);
    bool contains(qsizetype dir, QStringView name) const;
    qsizetype size() const { return qsizetype(entries_.size()); }

private:
    // Where a name's text is: its offset and length in narrow_ (a byte a
    // character) or wide_, in one word so that an entry stays 16 bytes. A
    // name given out is one component, cut to 255 bytes: 23 bits of length
    // (8 M characters) and 40 of offset leave room far beyond any.
    struct Entry {
        quint64 place = 0; // offset << 24 | wide << 23 | length
        quint32 dir = 0;
        quint32 hash = 0;
    };

    static quint32 hash_of(quint32 dir, QStringView name);
    bool name_is(qsizetype i, QStringView name) const;
    // The slot that holds the pair, or the empty one where it would go.
    qsizetype slot_of(quint32 dir, QStringView name, quint32 hash) const;
    void grow();

    QByteArray narrow_;
    QString wide_;
    // In blocks, so that growing never holds the old array beside the new.
    std::deque<Entry> entries_;
    // Each slot an entry's number and one, 0 when empty; a power of two long,
    // at most half full.
    QList<quint32> slots_;
};

} // namespace korvel
