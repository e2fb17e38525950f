#pragma once
// SQLite database files as files: copied, checked, made to stand alone.
//
// A copy of an SQLite database as it stood at one moment, taken while others go on writing: one
// step of SQLite's online backup, inside one read transaction. The copy stands on its own (no
// write-ahead log beside it) and passes SQLite's quick check. It is written under a hidden name
// beside its own and renamed to it only once it is complete and on the disk: a copy cut short
// (a crash, SIGKILL) never lies under its name.
#include <filesystem>
#include <string>
#include <vector>

namespace maintenance {

// Throws std::runtime_error when either file cannot be used or the copy fails its check; nothing
// is left under `to` then (a file already there stays as it was). The copy is readable by its
// owner alone, or has the owner and mode of `ownerOf` when that is given.
void copySqliteDatabase(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::filesystem::path& ownerOf = {});

// The hidden name a copy to `to` is written under until it is complete.
std::filesystem::path unfinishedName(const std::filesystem::path& to);
bool isUnfinishedName(const std::filesystem::path& file);

// SQLite's integrity check of a database file opened read-only (nothing beside it is made or
// changed): "ok", or the first problem it found. Throws std::runtime_error when the file cannot be
// opened as a database.
std::string integrityOf(const std::filesystem::path& file);
// The names of its tables, read the same way.
std::vector<std::string> tablesOf(const std::filesystem::path& file);

// Writes the database's write-ahead log back into it and leaves it in rollback mode, one file
// alone; throws std::runtime_error when another connection has it open.
void foldInLog(const std::filesystem::path& database);

}  // namespace maintenance
