// Crash-safe replacement of a small file, and the housekeeping around it.
#pragma once

#include <string>

namespace engine::detail {

// Writes `contents` to a temporary "<path>.tmp-<random>" in the same folder, fsyncs it, renames
// it over `path` and fsyncs the folder, so that after a crash at any instant `path` holds either
// the old or the new bytes. The temporary is created exclusively (never through a link planted at
// its name, never shared with another writer, even one in another PID namespace) and is locked
// while it exists. On failure logs one ERROR line (file and reason), removes the temporary and
// returns false.
bool replaceFileDurably(const std::string& path, const std::string& contents);

// Moves a damaged file to "<path>.damaged-<n>" (n the first free number, from 1). Returns the
// new name, or "" when the move failed.
std::string setAsideDamaged(const std::string& path);

// Removes "<path>.tmp-*" leftovers of writers that died mid-write: those no live writer holds
// locked (and, for the all-digit names of older versions, whose pid is no longer running).
void removeStaleTemporaries(const std::string& path);

// Creates "<prefix><6 random letters>" exclusively with `flags` (O_CREAT | O_EXCL are added)
// and takes its lock; a link or any file already at the name is never used. Returns the open
// descriptor and sets `name`, or -1 with errno set.
int createLockedUnique(const std::string& prefix, int flags, std::string& name);

// True when nobody holds `fd`'s lock; takes it then.
bool lockIsFree(int fd);

} // namespace engine::detail
