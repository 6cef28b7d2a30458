#pragma once
// A journal file found damaged at start (random bytes over its pages, a disk
// fault) is not written into: it is renamed aside, kept whole for whatever can
// still be read from it, and a new journal takes its name.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace sarvex {

// Whether SQLite's quick check finds the open database damaged. A file that is
// no database at all, or cannot be read (locked, unreadable), is not a damaged
// journal: opening it fails as before.
bool JournalDamaged(sqlite3* db);

// Renames the closed journal `file` to "<stem>-damaged-<date>-<time>.db" beside
// it (with its write-ahead log, whose pages belong to it), and drops its shared
// memory index, which only ever describes that log. `movedTo` names the copy.
// Empty, or why it could not be moved.
std::string MoveDamagedJournalAside(const std::filesystem::path& file,
                                    std::filesystem::path& movedTo);

}  // namespace sarvex
