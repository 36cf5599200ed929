#include "engine/core/Settings.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/detail/DurableFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* kTag = "settings";

// In memory (and in parse/serialise maps) a value is its type letter followed by its text.
constexpr char kBool = 'b';
constexpr char kInt = 'i';
constexpr char kString = 's';

const char* typeName(char type) {
    switch (type) {
    case kBool:
        return "bool";
    case kInt:
        return "int";
    default:
        return "string";
    }
}

char typeFromName(const char* name) {
    if (std::strcmp(name, "bool") == 0) {
        return kBool;
    }
    if (std::strcmp(name, "int") == 0) {
        return kInt;
    }
    if (std::strcmp(name, "string") == 0) {
        return kString;
    }
    return 0;
}

// Every byte of a value survives the round trip: no end-of-line folding, whitespace-only
// values kept.
constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;

// The settings file holds a few kilobytes; anything far larger is not ours.
constexpr size_t kMaxFileBytes = size_t(4) << 20;

constexpr const char* kBlanks = " \t\n\r";

bool isBlank(const char* text) {
    return std::string(text).find_first_not_of(kBlanks) == std::string::npos;
}

// A number or flag edited by hand may carry spaces or line breaks around it ("5000 ", a value
// indented on a line of its own); they are not part of the value.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Collects the entry's text; false when the element holds anything but text.
bool entryText(const pugi::xml_node& entry, std::string& text) {
    text.clear();
    for (const pugi::xml_node& child : entry.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
            return false;
        }
        text += child.value();
    }
    return true;
}

bool parseInt(const std::string& untrimmed, int& out) {
    const std::string text = trimmed(untrimmed);
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool parseBool(const std::string& untrimmed, bool& out) {
    const std::string text = trimmed(untrimmed);
    if (text == "true" || text == "false") {
        out = text == "true";
        return true;
    }
    return false;
}

// A typed value whose text is not of its type: the getters give the default for it.
bool isUnreadableValue(const std::string& stored) {
    int number = 0;
    bool flag = false;
    return (stored[0] == kInt && !parseInt(stored.substr(1), number)) ||
           (stored[0] == kBool && !parseBool(stored.substr(1), flag));
}

// pugixml accepts several top-level elements; a file of ours has exactly one.
bool onlyRootElement(const pugi::xml_document& doc) {
    int elements = 0;
    for (const pugi::xml_node& node : doc.children()) {
        if (node.type() == pugi::node_element) {
            ++elements;
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            return false;
        }
    }
    return elements == 1;
}

// What the player is told when saving stops (shown as "<reason>: progress is not being saved").
constexpr const char* kCannotWrite = "the save folder cannot be written";
constexpr const char* kTooLarge = "the save has grown too large";
constexpr const char* kUnreadable = "the saved game cannot be read";
constexpr const char* kNoFolder = "there is no folder to save in";

// The pid a holder wrote into its lock file, with its program's name when /proc tells it.
std::string describeHolder(int lockFd) {
    char text[24] = {};
    const ssize_t n = ::pread(lockFd, text, sizeof text - 1, 0);
    int pid = 0;
    if (n <= 0 || !parseInt(std::string(text, size_t(n)), pid) || pid <= 0) {
        return "another process";
    }
    std::string error;
    const std::optional<std::string> comm =
        readRegularFile("/proc/" + std::to_string(pid) + "/comm", 64, error);
    const std::string name = comm ? trimmed(*comm) : std::string();
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// The lock file names its holder for a second run to tell the player.
void writeHolder(int lockFd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Unwritten (a full disk), a second run says "another process".
    if (::ftruncate(lockFd, 0) == 0) {
        const ssize_t written = ::pwrite(lockFd, pid.data(), pid.size(), 0);
        static_cast<void>(written);
    }
}

} // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

bool Settings::parse(const std::string& text, std::map<std::string, std::string>& out) {
    out.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kParseFlags)) {
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "settings") != 0 || !onlyRootElement(doc)) {
        return false;
    }
    std::map<std::string, std::string> values;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() == pugi::node_comment ||
            (node.type() == pugi::node_pcdata && isBlank(node.value()))) {
            continue;
        }
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "entry") != 0) {
            return false;
        }
        const pugi::xml_attribute key = node.attribute("key");
        const char type = typeFromName(node.attribute("type").value());
        std::string value;
        if (!key || type == 0 || !entryText(node, value)) {
            return false;
        }
        // We never write a key twice: a repeated key means the file is not ours.
        if (!values.emplace(key.value(), type + value).second) {
            return false;
        }
    }
    out = std::move(values);
    return true;
}

std::string Settings::serialise(const std::map<std::string, std::string>& values) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, stored] : values) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key").set_value(key.c_str());
        const char type = stored.empty() ? kString : stored[0];
        entry.append_attribute("type").set_value(typeName(type));
        const std::string text = stored.empty() ? std::string() : stored.substr(1);
        if (!text.empty()) {
            entry.append_child(pugi::node_pcdata).set_value(text.c_str());
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

Settings::~Settings() {
    releaseHold();
}

void Settings::open(const std::string& path) {
    releaseHold();
    path_ = path;
    values_.clear();
    saving_ = true;
    storeTrouble_.clear();
    lastProblem_.clear();
    detail::removeStaleTemporaries(path);
    std::string error;
    const std::optional<std::string> text = readRegularFile(path, kMaxFileBytes, error);
    if (!text) {
        if (errno == EISDIR || errno == ENOTDIR) {
            // No saved state is there; saving then tells the player why it cannot be written.
            logTagged(LogLevel::ERROR, kTag, "cannot read %s: %s; starting with defaults",
                      path.c_str(), error.c_str());
        } else if (errno != ENOENT) {
            // A file that is there but cannot be read may still hold the player's state: it is
            // not damaged, and saving over it would lose it.
            saving_ = false;
            storeTrouble_ = kUnreadable;
            logTagged(LogLevel::ERROR, kTag,
                      "cannot read %s: %s; starting with defaults and saving nothing", path.c_str(),
                      error.c_str());
        }
        return;
    }
    if (parse(*text, values_)) {
        warnAboutUnreadableValues();
        return;
    }
    const std::string aside = detail::setAsideDamaged(path);
    if (aside.empty()) {
        logTagged(LogLevel::WARN, kTag,
                  "damaged settings file %s (could not keep it aside: %s); "
                  "starting with defaults",
                  path.c_str(), std::strerror(errno));
    } else {
        logTagged(LogLevel::WARN, kTag,
                  "damaged settings file %s kept as %s; starting with defaults", path.c_str(),
                  aside.c_str());
    }
}

void Settings::warnAboutUnreadableValues() const {
    for (const auto& [key, stored] : values_) {
        if (!stored.empty() && isUnreadableValue(stored)) {
            logTagged(LogLevel::WARN, kTag,
                      "%s: the %s value of %s is not valid (%s); its default is used",
                      path_.c_str(), typeName(stored[0]), printable(key).c_str(),
                      quoted(stored.substr(1)).c_str());
        }
    }
}

void Settings::openWithoutFile() {
    releaseHold();
    path_.clear();
    values_.clear();
    saving_ = false;
    storeTrouble_ = kNoFolder;
    lastProblem_.clear();
}

Settings::Hold Settings::openHeld(const std::string& path) {
    open(path);
    return takeHold();
}

Settings::Hold Settings::takeHold() {
    const std::string lockPath = path_ + ".lock";
    // Non-blocking, so that a FIFO planted at the name cannot stop the start-up.
    const int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Where no lock file can be made no save can be written either: saving says why.
        logTagged(LogLevel::DEBUG, kTag, "cannot open the lock file %s: %s", lockPath.c_str(),
                  fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) {
            ::close(fd);
        }
        return Hold::UNGUARDED;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        holdFd_ = fd;
        writeHolder(fd);
        return Hold::OURS;
    }
    const int err = errno;
    if (err == EWOULDBLOCK) {
        holder_ = describeHolder(fd);
        ::close(fd);
        saving_ = false;
        storeTrouble_ = "the save is in use by " + holder_;
        logTagged(LogLevel::WARN, kTag, "%s is in use by %s: this run saves nothing", path_.c_str(),
                  holder_.c_str());
        return Hold::IN_USE;
    }
    ::close(fd);
    logTagged(LogLevel::WARN, kTag,
              "cannot lock %s (%s)%s; saving without the lock: another run on this folder could "
              "save over this one's progress",
              lockPath.c_str(), std::strerror(err),
              locksUnsupported(err) ? ", the file system gives no file locks" : "");
    return Hold::UNGUARDED;
}

void Settings::releaseHold() {
    if (holdFd_ >= 0) {
        ::close(holdFd_);
    }
    holdFd_ = -1;
    holder_.clear();
}

bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    bool value = false;
    if (it == values_.end() || it->second.empty() || it->second[0] != kBool ||
        !parseBool(it->second.substr(1), value)) {
        return defaultValue;
    }
    return value;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    int value = 0;
    if (it == values_.end() || it->second.empty() || it->second[0] != kInt ||
        !parseInt(it->second.substr(1), value)) {
        return defaultValue;
    }
    return value;
}

std::string Settings::getStringForKey(const std::string& key,
                                      const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.empty() || it->second[0] != kString) {
        return defaultValue;
    }
    return it->second.substr(1);
}

void Settings::setBoolForKey(const std::string& key, bool value) {
    values_[key] = std::string(1, kBool) + (value ? "true" : "false");
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    values_[key] = kInt + std::to_string(value);
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = kString + value;
}

bool Settings::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::deleteValueForKey(const std::string& key) {
    values_.erase(key);
}

bool Settings::flush() {
    if (!saving_) {
        return false; // said once, when the store was opened
    }
    if (path_.empty()) {
        logTagged(LogLevel::ERROR, kTag, "cannot save settings: no file was opened");
        return false;
    }
    const std::string text = serialise(values_);
    if (text.size() > kMaxFileBytes) {
        saveFailed(format("the settings take %zu bytes, more than the %zu a settings file may "
                          "hold; the file is kept as it was",
                          text.size(), kMaxFileBytes),
                   kTooLarge);
        return false;
    }
    std::string problem;
    switch (detail::replaceFileDurably(path_, text, problem)) {
    case detail::Replaced::FAILED:
        saveFailed(problem, kCannotWrite);
        return false;
    case detail::Replaced::NOT_SYNCED:
        // The new file is in place: the game's state is saved, short of a power cut.
        if (problem != lastProblem_) {
            logTagged(LogLevel::WARN, kTag,
                      "saved %s, but its folder could not be synced (%s): the save may not "
                      "survive a power cut",
                      path_.c_str(), problem.c_str());
        }
        lastProblem_ = problem;
        storeTrouble_.clear();
        break;
    case detail::Replaced::DURABLY:
        saveLanded();
        break;
    }
    ++flushes_;
    return true;
}

// The game saves often (every coin of an animation): a save that keeps failing the same way is
// logged once, not every frame.
void Settings::saveFailed(const std::string& problem, const char* forThePlayer) {
    const LogLevel level = problem == lastProblem_ ? LogLevel::DEBUG : LogLevel::ERROR;
    logTagged(level, kTag, "cannot save %s (%s)", path_.c_str(), problem.c_str());
    lastProblem_ = problem;
    storeTrouble_ = forThePlayer;
}

void Settings::saveLanded() {
    if (!lastProblem_.empty()) {
        logTagged(LogLevel::INFO, kTag, "saving %s works again", path_.c_str());
    }
    lastProblem_.clear();
    storeTrouble_.clear();
}

} // namespace engine
