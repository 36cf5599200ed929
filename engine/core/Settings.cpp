#include "engine/core/Settings.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/DurableFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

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

void Settings::open(const std::string& path) {
    path_ = path;
    values_.clear();
    saving_ = true;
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
                      "%s: the %s value of %s is not valid (\"%s\"); its default is used",
                      path_.c_str(), typeName(stored[0]), key.c_str(), stored.c_str() + 1);
        }
    }
}

void Settings::openWithoutFile() {
    path_.clear();
    values_.clear();
    saving_ = false;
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
    if (!detail::replaceFileDurably(path_, serialise(values_))) {
        return false;
    }
    ++flushes_;
    return true;
}

} // namespace engine
