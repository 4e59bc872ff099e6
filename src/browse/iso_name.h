#pragma once
// The rules of ISO 9660 names as a table and a disc spell them: when two names
// are the same name, which name is the table file itself, and the forms of a
// recorded name that a file system may show.

#include <QString>
#include <QStringView>

namespace korvel {

// 0 when the names are equal once their version suffix (";" on) and a lone
// final dot are dropped, ignoring the case of A to Z only.
int names_match(const QString& a, const QString& b);

// The form in which names_match compares a name; equal keys, equal names.
QString name_key(QStringView name);

// Whether two names have the same key, without building either.
bool same_key(QStringView a, QStringView b);

// The hash of a name's key from a seed, without allocating: the lookups by
// key use it, and every name with one key has one hash under one seed.
quint32 key_hash(QStringView name, quint64 seed);

// The seed the lookups start from: random for each process, so that no table
// can be written to make its names collide, unless a test sets its own.
quint64 key_hash_seed();
void set_key_hash_seed(quint64 seed);
// A seed never used before, for a lookup that met too many collisions.
quint64 fresh_key_hash_seed();

// Case-blind in A to Z only: whether an entry is the table file itself,
// found under the name table_file.
bool is_table_file_name(QStringView name, QStringView table_file);

// The forms of an on-disc name that may be what a file system shows for it,
// tried in the order of k: as recorded; without its version suffix; that in
// lower case; that without a lone final dot; without version and lone dot in
// its own case; lower case with the version kept.
inline constexpr int disk_name_variant_count = 6;
QString disk_name_variant(const QString& base, int k);

} // namespace korvel
