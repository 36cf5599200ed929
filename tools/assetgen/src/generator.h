// Writes every asset of the manifest into a resource folder, in parallel.
#pragma once

#include "asset.h"

#include <string>
#include <vector>

namespace assetgen {

struct GenerateOptions {
    std::string outDir;
    unsigned threads = 0; // 0: one per hardware thread
};

// Creates outDir and its sub-folders, writes every asset and "manifest.txt".
// Returns false (after logging each failure) if any file could not be made.
bool generate(const std::vector<Asset>& assets, const GenerateOptions& options);

// The manifest as written to manifest.txt: path, game name, width, height, role (tab-separated).
std::string manifestText(const std::vector<Asset>& assets);

// Lays out every image the generator wrote (read back from outDir) on one labelled sheet.
bool writeContactSheet(const std::vector<Asset>& assets, const std::string& outDir,
                       const std::string& file);

// Composes a battle and the front page from the generated files the way the game lays them
// out: FILE and FILE_front.png.
bool writePreview(const std::string& outDir, const std::string& file);
// The desktop icon: the hero's hull and turret on a rounded badge, 256 x 256.
bool writeAppIcon(const std::string& file);
// The browser's installable app icon, `size` pixels square (192 and 512), opaque to the edges.
bool writeWebAppIcon(int size, const std::string& file);

} // namespace assetgen
