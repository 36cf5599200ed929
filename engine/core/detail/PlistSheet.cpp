/*
 * Turns a property list's XML into sprite frames by walking the key elements and taking the
 * element after each as its value. Coordinates arrive as brace strings, which one shape-driven
 * scanner checks and converts. Broken XML or a missing frames dictionary fails the whole sheet,
 * whereas a bad frame entry is only counted and skipped. Absent optional values get defaults, but
 * a malformed one rejects its entry.
 */
#include "engine/core/detail/PlistSheet.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine::detail {

namespace {

constexpr float kMaxCoordinate = 1e6f;

// Pulls the numbers out of a brace expression, checking that braces nest as `shape` says:
// shape "{n,n}" or "{{n,n},{n,n}}" with any whitespace between tokens.
bool parseBraced(const std::string& text, const char* shape, float* values, int count) {
    // For "{ 3, -4 }" and the shape "{n,n}": the brace matches, strtof reads 3 and stops at the
    // comma, the comma matches, then come -4 and the closing brace, giving 3 and -4.
    const char* p = text.c_str();
    int taken = 0;
    for (const char* s = shape; *s; ++s) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*s == 'n') {
            if (taken >= count || *p == '\0')
                return false;
            // strtof sets errno on a range error but does not clear it on success, so a stale
            // ERANGE would refuse a good number.
            errno = 0;
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // Sheets are at most a few thousand pixels; the bound keeps later int maths defined.
            if (end == p || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
                return false;
            values[taken++] = v;
            p = end;
        } else {
            if (*p != *s)
                return false;
            ++p;
        }
    }
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    // Text left after the last brace fails, so "{1,2}x" is refused. On failure the values may be
    // partly filled, so callers copy them out only on success.
    return *p == '\0' && taken == count;
}

// The value element following <key>name</key> in a <dict>; empty when absent.
pugi::xml_node dictValue(const pugi::xml_node& dict, const char* name) {
    // The first of duplicate keys wins. The result is also null when no element follows the key,
    // so callers see that case as an absent key.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) {
            pugi::xml_node value = key.next_sibling();
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            return value;
        }
    }
    return {};
}

// Names go in order of preference: the first one present decides even if its value turns out
// malformed, so a later spelling is no fallback for a bad earlier one.
pugi::xml_node firstValue(const pugi::xml_node& dict, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (pugi::xml_node v = dictValue(dict, n))
            return v;
    return {};
}

bool isString(const pugi::xml_node& n) {
    return n && std::strcmp(n.name(), "string") == 0;
}

// <true/> or <false/>; an absent key means false.
bool parseFlag(const pugi::xml_node& n, bool& flag) {
    if (!n) {
        flag = false;
        return true;
    }
    if (std::strcmp(n.name(), "true") == 0 || std::strcmp(n.name(), "false") == 0) {
        flag = std::strcmp(n.name(), "true") == 0;
        return true;
    }
    return false;
}

bool parseFrameEntry(const pugi::xml_node& entry, SheetFrame& f) {
    if (std::strcmp(entry.name(), "dict") != 0)
        return false;
    pugi::xml_node rect = firstValue(entry, {"frame", "textureRect"});
    if (!isString(rect) || !parsePlistRect(rect.child_value(), f.rect))
        return false;
    if (f.rect.size.width <= 0 || f.rect.size.height <= 0 || f.rect.origin.x < 0 ||
        f.rect.origin.y < 0)
        return false;
    if (!parseFlag(firstValue(entry, {"rotated", "textureRotated"}), f.rotated))
        return false;
    f.offset = {};
    if (pugi::xml_node off = firstValue(entry, {"offset", "spriteOffset"})) {
        if (!isString(off) || !parsePlistPoint(off.child_value(), f.offset.x, f.offset.y))
            return false;
    }
    // Without a source size the frame counts as untrimmed: a 40 by 30 rectangle gives a 40 by 30
    // source.
    f.sourceSize = f.rect.size;
    if (pugi::xml_node src = firstValue(entry, {"sourceSize", "spriteSourceSize"})) {
        float w = 0, h = 0;
        if (!isString(src) || !parsePlistPoint(src.child_value(), w, h) || w <= 0 || h <= 0)
            return false;
        f.sourceSize = {w, h};
    }
    return true;
}

} // namespace

bool parsePlistPoint(const std::string& text, float& x, float& y) {
    float v[2];
    if (!parseBraced(text, "{n,n}", v, 2))
        return false;
    x = v[0];
    y = v[1];
    return true;
}

bool parsePlistRect(const std::string& text, Rect& rect) {
    float v[4];
    if (!parseBraced(text, "{{n,n},{n,n}}", v, 4))
        return false;
    rect = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parsePlistSheet(const std::string& text, SheetData& out, std::string& error) {
    out = {};
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("not a well-formed property list: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        error = "no top-level dictionary";
        return false;
    }
    pugi::xml_node frames = dictValue(root, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        error = "no frames dictionary";
        return false;
    }
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        SheetFrame f;
        f.name = key.child_value();
        pugi::xml_node entry = key.next_sibling();
        while (entry && entry.type() != pugi::node_element)
            entry = entry.next_sibling();
        // A failed parse may leave f half filled, but f is local to this pass and reaches the
        // sheet only when the whole entry is good.
        if (f.name.empty() || !entry || !parseFrameEntry(entry, f)) {
            ++out.skippedEntries;
            continue;
        }
        out.frames.push_back(std::move(f));
    }
    // Metadata is optional: when it or the texture name is missing or of another type,
    // textureFileName stays empty and the sheet still succeeds.
    pugi::xml_node meta = dictValue(root, "metadata");
    if (meta && std::strcmp(meta.name(), "dict") == 0) {
        pugi::xml_node tex = dictValue(meta, "textureFileName");
        if (isString(tex))
            out.textureFileName = tex.child_value();
    }
    return true;
}

} // namespace engine::detail
