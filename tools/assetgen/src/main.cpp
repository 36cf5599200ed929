// assetgen: draws every picture, sheet and sound of the game into a resource folder.
//   assetgen --out <dir> [--contact-sheet <file.png>] [--preview <file.png>] [--threads N]
//            [--list] [--icon <file.png>] [--web-icon SIZE:<file.png>]...
#include "art.h"
#include "canvas.h"
#include "generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "192:icon-192.png" and the like: each icon at its size.
bool writeWebIcons(const std::vector<std::string>& requests) {
    for (const std::string& request : requests) {
        // The first colon splits the request, so a file name may itself contain colons.
        const size_t colon = request.find(':');
        // A request without a colon and one whose size is not a number both give 0, which the
        // range check below refuses, so the substr(colon + 1) further down never works from npos.
        const int size =
            colon == std::string::npos ? 0 : std::atoi(request.substr(0, colon).c_str());
        if (size < 16 || size > 4096) {
            std::fprintf(stderr, "assetgen: --web-icon wants SIZE:FILE.png, not %s\n",
                         request.c_str());
            return false;
        }
        // Stops at the first icon that cannot be written; the ones before it stay on disk.
        if (!assetgen::writeWebAppIcon(size, request.substr(colon + 1)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    assetgen::GenerateOptions options;
    std::string contactSheet, preview, icon;
    std::vector<std::string> webIcons; // "SIZE:FILE.png"
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the flag's value by advancing the loop's own i, so the loop does not read it as
        // another flag: for "--out res" at i = 1 it returns argv[2] and the next round starts at
        // 3. A flag with nothing after it ends the process with code 2.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", flag);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out")
            options.outDir = value("--out");
        else if (arg == "--contact-sheet")
            contactSheet = value("--contact-sheet");
        else if (arg == "--preview")
            preview = value("--preview");
        else if (arg == "--threads")
            options.threads = unsigned(std::strtoul(value("--threads"), nullptr, 10));
        else if (arg == "--icon")
            icon = value("--icon");
        else if (arg == "--web-icon")
            webIcons.emplace_back(value("--web-icon"));
        else if (arg == "--list")
            list = true;
        else {
            std::fprintf(
                stderr, "usage: assetgen --out DIR [--contact-sheet FILE.png] [--preview FILE.png] "
                        "[--threads N] [--list] [--icon FILE.png] [--web-icon SIZE:FILE.png]...\n");
            return 2;
        }
    }
    // Icon requests end the run before the manifest is built, so they need no --out. If both kinds
    // are given, --icon wins.
    if (!icon.empty())
        return assetgen::writeAppIcon(icon) ? 0 : 1;
    if (!webIcons.empty())
        return writeWebIcons(webIcons) ? 0 : 1;
    std::vector<assetgen::Asset> assets = assetgen::buildManifest();
    // Listing comes before the --out check because it writes no files.
    if (list) {
        std::fputs(assetgen::manifestText(assets).c_str(), stdout);
        return 0;
    }
    if (options.outDir.empty()) {
        std::fprintf(stderr, "assetgen: --out DIR is required\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    bool ok = assetgen::generate(assets, options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files in %s (%.2f s)\n", assets.size(), options.outDir.c_str(),
                seconds);
    // The contact sheet and the preview are composed from files already in the output folder, so
    // each runs only if everything before it succeeded.
    if (ok && !contactSheet.empty())
        ok = assetgen::writeContactSheet(assets, options.outDir, contactSheet);
    if (ok && !preview.empty())
        ok = assetgen::writePreview(options.outDir, preview);
    // Code 1 means that something could not be made; wrong arguments return 2.
    return ok ? 0 : 1;
}
