// Where a desktop run keeps its saved state: the player's own data folder, or a headless run's
// throw-away scratch folder.
#pragma once

#include <memory>
#include <string>

namespace desktop {

// A headless run's scratch folder "<temp>/vorlaskade-headless-XXXXXX", made by this process and
// removed with it, never any other folder. It is held locked while the run lives, so that a later
// run can tell the folder of a run that was killed (no lock held) and remove it; folders of
// older builds, made without the lock, count as left over once they are a day old.
class ScratchFolder {
public:
    // Removes stale scratch folders of dead runs, then makes a new one in $TMPDIR (/tmp when
    // TMPDIR is unset or empty). nullptr with `error` set (one line) when it cannot be made.
    static std::unique_ptr<ScratchFolder> create(std::string& error);
    // Removes the folder and what the run left in it.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    ScratchFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
    std::string path_;
    int lock_;
};

// The folder scratch folders are made in.
std::string scratchBase();

// Removes the scratch folders in `base` that belong to this user and that no live run holds.
void removeStaleScratchFolders(const std::string& base);

// The player's data folder by the XDG rules: "$XDG_DATA_HOME/vorlaskade" when XDG_DATA_HOME is an
// absolute path (a relative one is ignored), else "$HOME/.local/share/vorlaskade" when HOME is
// absolute. Made (private to the user) when missing. "" with `error` set when there is no such
// folder or it cannot be made or written.
std::string userDataFolder(std::string& error);

} // namespace desktop
