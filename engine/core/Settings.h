// The key/value settings store: boolean, integer and text entries with defaults.
//
// set* change memory only; flush() writes every value in one durable write (a temporary file
// in the same folder, fsync, atomic rename, fsync of the folder). A crash at any instant leaves
// the old or the new file, never a mix. A damaged file loads as empty (so every read gets its
// default), is kept aside as "<name>.damaged-<n>" for inspection, and logs one line. flush()
// returns false and logs when the write fails (read-only folder, full disk); memory keeps the
// values, so the next successful flush writes everything. A run of failures logs its first line
// only, and again when the reason changes or saving works again. A file that is there but cannot
// be read (no permission, not a regular file, larger than a settings file can be) is left
// untouched: the store starts with defaults, logs one line, and every flush() returns false
// without writing. The store never writes a file it would refuse to read back. Integer and
// boolean values may carry white space around them.
//
// The game's one account of the player's progress not being saved is notSavingReason(): the
// store sets it when its file is held by another process or a save fails, shells report their
// own storage failures into it (reportNotSaving), and the game shows it on screen once.
#pragma once

#include <map>
#include <string>

namespace engine {

class Settings {
public:
    static Settings& instance();
    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Loads the store at `path` (the file need not exist). Replaces everything in memory.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    // Plays on defaults held in memory only, when there is nowhere to save (the caller says why);
    // flush() then returns false without a word.
    void openWithoutFile();

    // What openHeld() found.
    enum class Hold {
        OURS,      // this process alone saves here, until it ends or opens another file
        IN_USE,    // another process holds the file: this one loads it but saves nothing
        UNGUARDED, // no lock to be had (the file system gives none): saves go on unguarded
    };
    // Opens the store at `path` as open() does, and holds it for this process: an advisory lock
    // on "<path>.lock" beside it, kept until another file is opened or the process ends (the
    // kernel lets go on any exit, a crash included), so that two runs never write their own
    // state over each other's. On IN_USE, holder() names the other process as far as it can
    // be told ("process 4242 (vorlaskade)"), canSave() is false and notSavingReason() says why.
    Hold openHeld(const std::string& path);
    const std::string& holder() const { return holder_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    bool flush();
    // Successful flushes since start-up.
    unsigned flushCount() const { return flushes_; }
    // False while an unreadable file must not be saved over, or another process holds it.
    bool canSave() const { return saving_; }

    // Why the player's progress is not being saved, in a few words for the player ("the save
    // folder cannot be written"); "" while saves land. Set by a failed flush (cleared by the
    // next one that lands) and by a file held by another process.
    const std::string& notSavingReason() const {
        return reported_.empty() ? storeTrouble_ : reported_;
    }
    // For saving the store cannot see (a browser's database behind the file): the shell reports
    // its failure with a reason, and "" once its writes land again.
    void reportNotSaving(const std::string& reason) { reported_ = reason; }

    // Parsing and serialising, exposed for the fuzz target and tests. parse returns false on
    // damaged input and leaves `out` empty. Map values are the entry's type letter ('b', 'i',
    // 's') followed by its text, e.g. "i42"; a getter of another type returns its default.
    static bool parse(const std::string& text, std::map<std::string, std::string>& out);
    static std::string serialise(const std::map<std::string, std::string>& values);

private:
    void warnAboutUnreadableValues() const;
    Hold takeHold();
    void releaseHold();
    void saveFailed(const std::string& problem, const char* forThePlayer);
    void saveLanded();

    std::string path_;
    bool saving_ = true;
    std::map<std::string, std::string> values_;
    unsigned flushes_ = 0;
    int holdFd_ = -1;
    std::string holder_;
    std::string storeTrouble_; // the store's own reason for notSavingReason()
    std::string reported_;     // a shell's
    // The reason of the last failed save, "" after one that landed: a run of failures logs once.
    std::string lastProblem_;
};

} // namespace engine
