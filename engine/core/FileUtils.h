// Ordered search paths for content files, and the writable data folder.
//
// Search paths are relative to the resource root (or absolute). The resource root (the folder
// that holds res/) is, in order: the VORLASKADE_RES setting (environment) when set; a folder given
// by setResourceRoot(); the executable's own folder when it holds res/ (a build tree); the
// executable's ../share/vorlaskade (an installed or moved install; the install layout may name
// another, such as ../share/games/vorlaskade); the build folder, only for a
// binary that lives inside it (tests, benchmarks); the compile-time data directory; else the
// executable's folder, with no content.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Reads a whole regular file of at most `maxBytes`. Anything else (a folder, a FIFO, a device, a
// file larger than the cap or growing past it) is refused without reading more than the cap, so
// a file that never ends can neither hang the game nor exhaust its memory. On failure returns
// nullopt with `error` set to one line and errno to the cause (ENOENT when there is no file,
// EFBIG when it is too large, EINVAL when it is not a regular file).
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string& error);

// True for what flock() answers on a file system that gives no advisory locks (some network and
// FUSE file systems): a lock that cannot be had there says nothing of another holder.
bool locksUnsupported(int error);

// After a write into `path` failed part way (a full disk, a file size limit), removes the cut
// file when `path` is a regular file (never a device, a FIFO or what a link points to), so that
// nothing half written is left where a whole file was asked for.
void removeCutOutput(const std::string& path);

class FileUtils {
public:
    static FileUtils& instance();
    // Resolves the resource root as described above (without a setResourceRoot folder).
    FileUtils();

    // An empty `dir` goes back to the automatic choice. VORLASKADE_RES still wins when set.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return content_.root; }
    // Whether the root holds a res/ folder at all, and every folder looked in to find one (in
    // order), so a shell can say where it looked when there is no content anywhere.
    bool hasContent() const { return content_.found; }
    const std::vector<std::string>& contentFoldersLooked() const { return content_.looked; }
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }

    // The full path of the first search path that has `file`; "" when none has it. Absolute
    // names are returned when they exist. With no search paths the root itself is searched.
    // Relative names with a ".." component are refused (logged, ""), so content lookups cannot
    // leave the resource tree.
    std::string fullPathForFilename(const std::string& file) const;
    // Changes whenever the resource root or the search paths do (and names may resolve
    // elsewhere): whoever keeps what a name resolved to checks it.
    unsigned long searchGeneration() const { return searchGeneration_; }
    // A probe: unlike fullPathForFilename it does not count as a missing lookup. A name found
    // is kept as fullPathForFilename keeps it.
    bool isFileExist(const std::string& file) const;
    // Whole file, through the search paths; nullopt when missing, unreadable, not a regular file
    // or larger than kMaxContentBytes.
    static constexpr size_t kMaxContentBytes = size_t(64) << 20;
    std::optional<std::string> getContents(const std::string& file) const;

    // Where saved state lives; created on first use.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writable_; }

    // Every name found since the search paths last changed, in no particular order (the
    // content checks compare them with the generator's manifest).
    std::vector<std::string> foundLookups() const;
    // Every name looked up that did not resolve, once each (for the missing-content checks).
    const std::vector<std::string>& missingLookups() const { return missing_; }
    void clearMissingLookups() {
        missing_.clear();
        missingSet_.clear();
    }

    // Absolute folder of the running executable ("" if unknown).
    static std::string executableDir();

    struct ContentRoot {
        std::string root;
        std::vector<std::string> looked;
        bool found = false;
    };

private:
    // The lookup itself; "" when not found (the caller decides whether that is recorded).
    std::string resolve(const std::string& file) const;

    ContentRoot content_;
    std::vector<std::string> paths_;
    std::string writable_;
    // Names found so far and where: content does not move while the game runs, and a lookup
    // per sprite per frame would otherwise hit the file system. Cleared when the paths change.
    mutable std::unordered_map<std::string, std::string> found_;
    unsigned long searchGeneration_ = 0;
    // Each missing name once, in the order first asked.
    mutable std::vector<std::string> missing_;
    mutable std::unordered_set<std::string> missingSet_;
};

} // namespace engine
