/*
 * Turns sprite sheets into frames that can be looked up by name. A sheet's text is parsed into
 * entries, its image comes from the TextureCache, and the entries that fit that image are stored
 * under their own names. Sheets loaded by file are remembered under the name they were asked for,
 * so asking again does no work, while sheets given as text are parsed on each call. Missing frames
 * and failed sheet files share one list that limits each to one log line until removeAll() empties
 * it.
 */
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/detail/PlistSheet.h"

#include <algorithm>

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& plist) {
    size_t dot = plist.find_last_of('.');
    size_t slash = plist.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/hero" gains the extension and becomes
    // "v1.2/hero.png" instead of being cut to "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

// A frame's region (as stored, rotated or not) must lie inside its texture.
bool fitsTexture(const detail::SheetFrame& f, const Texture& t) {
    // The rect holds the upright size, so a rotated 40 x 20 frame covers 20 x 40 in the texture.
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x + w <= float(t.getPixelsWide()) &&
           f.rect.origin.y + h <= float(t.getPixelsHigh());
}

// Frames whose region leaves the texture are bad entries too (unless the texture is missing
// and the placeholder stands in, when every frame shows the checks).
void addFrames(SpriteFrameCache& cache, const detail::SheetData& sheet, Texture* texture,
               const std::string& sheetName) {
    // Starts from the entries the parser dropped, so one log line covers both kinds.
    size_t skipped = sheet.skippedEntries;
    for (const detail::SheetFrame& f : sheet.frames) {
        if (!texture->isPlaceholder() && !fitsTexture(f, *texture)) {
            ++skipped;
            continue;
        }
        cache.addSpriteFrame(
            SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize), f.name);
    }
    if (skipped)
        logTagged(LogLevel::WARN, "engine", "sprite sheet %s: %zu bad frame entries skipped",
                  sheetName.c_str(), skipped);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static auto* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Compared as given, not as resolved: two spellings of one file count as two sheets.
    if (isSheetLoaded(plist))
        return true;
    FileUtils& files = FileUtils::instance();
    const std::string plistPath = files.fullPathForFilename(plist);
    std::optional<std::string> text =
        plistPath.empty() ? std::nullopt : files.getContents(plistPath);
    // A sheet the game asks for again and again (one per explosion) is retried every time, in
    // case it appears, but a failure is logged only the first time.
    const std::string failureKey = "sheet:" + plist;
    const bool firstFailure =
        std::find(missingNames_.begin(), missingNames_.end(), failureKey) == missingNames_.end();
    if (!text) {
        if (firstFailure) {
            missingNames_.push_back(failureKey);
            logTagged(LogLevel::WARN, "engine", "sprite sheet not found: %s", plist.c_str());
        }
        return false;
    }
    detail::SheetData sheet;
    std::string error;
    if (!detail::parsePlistSheet(*text, sheet, error)) {
        if (firstFailure) {
            missingNames_.push_back(failureKey);
            logTagged(LogLevel::WARN, "engine", "sprite sheet %s unreadable: %s", plist.c_str(),
                      error.c_str());
        }
        return false;
    }
    std::string textureName =
        sheet.textureFileName.empty() ? withPngExtension(plist) : sheet.textureFileName;
    // The sheet names its image relative to itself when the search paths do not know it.
    if (files.fullPathForFilename(textureName).empty()) {
        // For "res/ui/a.plist" and image "a.png" this tries "res/ui/a.png"; if that is absent too,
        // the plain name goes to addImage(), which returns the placeholder.
        std::string besidePlist = folderOf(plistPath) + textureName;
        if (files.isFileExist(besidePlist))
            textureName = besidePlist;
    }
    addFrames(*this, sheet, TextureCache::instance().addImage(textureName), plist);
    // Reached with the placeholder as well, so a sheet whose image is missing counts as loaded and
    // is not retried until removeAll().
    loadedSheets_.push_back(plist);
    return true;
}

// The caller names the image and the sheet's own texture name is ignored; nothing marks the sheet
// as loaded.
bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText,
                                               const std::string& textureFile) {
    detail::SheetData sheet;
    std::string error;
    if (!detail::parsePlistSheet(plistText, sheet, error)) {
        logTagged(LogLevel::WARN, "engine", "sprite sheet for %s unreadable: %s",
                  textureFile.c_str(), error.c_str());
        return false;
    }
    addFrames(*this, sheet, TextureCache::instance().addImage(textureFile), textureFile);
    return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    return std::find(loadedSheets_.begin(), loadedSheets_.end(), plist) != loadedSheets_.end();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // A frame of the same name is replaced and loses the cache's reference.
    frames_[name] = RefPtr<SpriteFrame>(frame);
    ++generation_;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    // Looked up before missingNames_, so a name reported missing earlier is found once its frame
    // is added.
    if (auto it = frames_.find(name); it != frames_.end())
        return it->second.get();
    if (std::find(missingNames_.begin(), missingNames_.end(), name) == missingNames_.end()) {
        missingNames_.push_back(name);
        logTagged(LogLevel::WARN, "engine", "sprite frame not found: %s", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
    missingNames_.clear();
    ++generation_;
}

} // namespace engine
