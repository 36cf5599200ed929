// Crash-safe replacement of a small file, and the housekeeping around it.
#pragma once

#include <string>

namespace engine::detail {

enum class Replaced {
    DURABLY,    // in place, and the folder synced: it survives a power cut
    NOT_SYNCED, // in place, but the folder could not be synced: a power cut may undo it
    FAILED,     // the old file is untouched
};

// Writes `contents` to a temporary "<path>.tmp-<random>" in the same folder, fsyncs it, renames
// it over `path` and fsyncs the folder, so that after a crash at any instant `path` holds either
// the old or the new bytes. The new file keeps the old one's permission bits. The temporary is
// created exclusively (never through a link planted at its name, never shared with another
// writer, even one in another PID namespace) and is locked while it exists. Logs nothing: unless
// DURABLY, `problem` is set to the step and the reason ("rename: No space left on device"), and
// on FAILED the temporary is gone.
Replaced replaceFileDurably(const std::string& path, const std::string& contents,
                            std::string& problem);

// Moves a damaged file to "<path>.damaged-<n>" (n the first free number, from 1). Returns the
// new name, or "" when the move failed.
std::string setAsideDamaged(const std::string& path);

// Removes "<path>.tmp-*" leftovers of writers that died mid-write: those no live writer holds
// locked (and, for the all-digit names of older versions, whose pid is no longer running).
void removeStaleTemporaries(const std::string& path);

// Creates "<prefix><6 random letters>" exclusively with `flags` (O_CREAT | O_EXCL are added)
// and takes its lock; a link or any file already at the name is never used. On a file system
// that gives no locks the file is used unlocked (said once in the log). Returns the open
// descriptor and sets `name`, or -1 with errno set.
int createLockedUnique(const std::string& prefix, int flags, std::string& name);

// True when nobody holds `fd`'s lock; takes it then.
bool lockIsFree(int fd);

} // namespace engine::detail
