// The key/value settings store: boolean, integer and text entries with defaults.
//
// set* change memory only; flush() writes every value in one durable write (a temporary file
// in the same folder, fsync, atomic rename, fsync of the folder). A crash at any instant leaves
// the old or the new file, never a mix. A damaged file loads as empty (so every read gets its
// default), is kept aside as "<name>.damaged-<n>" for inspection, and logs one line. flush()
// returns false and logs when the write fails (read-only folder, full disk); memory keeps the
// values, so the next successful flush writes everything. A file that is there but cannot be read
// (no permission, not a regular file, larger than a settings file can be) is left untouched: the
// store starts with defaults, logs one line, and every flush() returns false without writing.
// Integer and boolean values may carry white space around them.
#pragma once

#include <map>
#include <string>

namespace engine {

class Settings {
public:
    static Settings& instance();

    // Loads the store at `path` (the file need not exist). Replaces everything in memory.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    // Plays on defaults held in memory only, when there is nowhere to save (the caller says why);
    // flush() then returns false without a word.
    void openWithoutFile();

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
    // False while an unreadable file must not be saved over.
    bool canSave() const { return saving_; }

    // Parsing and serialising, exposed for the fuzz target and tests. parse returns false on
    // damaged input and leaves `out` empty. Map values are the entry's type letter ('b', 'i',
    // 's') followed by its text, e.g. "i42"; a getter of another type returns its default.
    static bool parse(const std::string& text, std::map<std::string, std::string>& out);
    static std::string serialise(const std::map<std::string, std::string>& values);

private:
    void warnAboutUnreadableValues() const;

    std::string path_;
    bool saving_ = true;
    std::map<std::string, std::string> values_;
    unsigned flushes_ = 0;
};

} // namespace engine
