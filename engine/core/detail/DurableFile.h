// Crash-safe replacement of a small file, and the housekeeping around it.
#pragma once

#include <optional>
#include <string>

namespace engine::detail {

// Writes `contents` to "<path>.tmp-<pid>", fsyncs it, renames it over `path` and fsyncs the
// folder, so that after a crash at any instant `path` holds either the old or the new bytes.
// On failure logs one ERROR line (file and reason), removes the temporary and returns false.
bool replaceFileDurably(const std::string& path, const std::string& contents);

// Moves a damaged file to "<path>.damaged-<n>" (n the first free number, from 1). Returns the
// new name, or "" when the move failed.
std::string setAsideDamaged(const std::string& path);

// Removes "<path>.tmp-<pid>" leftovers of writers that died mid-write (pid no longer running).
void removeStaleTemporaries(const std::string& path);

// The whole file; nullopt with errno set when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace engine::detail
