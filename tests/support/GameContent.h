// Points the engine's file lookups at the generated content through the game's own search paths,
// or at no content at all (every image then a placeholder), and empties the image caches, so
// each test starts from the same content state.
#pragma once

#include "engine/core/FileUtils.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "game/app/AppDelegate.h"

#include <iterator>
#include <string>
#include <vector>

#ifndef TEST_RES_ROOT
#define TEST_RES_ROOT ""
#endif

namespace testsupport {

inline void useGameContent(bool withContent = true) {
    auto& files = engine::FileUtils::instance();
    files.setResourceRoot(withContent ? TEST_RES_ROOT : "/nonexistent-vorlaskade-content");
    files.setSearchPaths(std::vector<std::string>(std::begin(AppDelegate::kSearchPaths),
                                                  std::end(AppDelegate::kSearchPaths)));
    files.clearMissingLookups();
    engine::TextureCache::instance().removeAll();
    engine::SpriteFrameCache::instance().removeAll();
}

} // namespace testsupport
