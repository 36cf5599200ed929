/*
 * Turns the manifest into files on disk and can tile the finished pictures onto one labelled
 * sheet. generate loads the font, sorts the jobs by cost and lets a pool of threads claim them
 * through an atomic counter; makeAsset then picks the painter, sheet, synth or copy step by kind.
 * Each picture gets a canvas of its own, so threads share no drawing context. writeContactSheet
 * reads the PNG files back, so it has to run after generate.
 */
#include "generator.h"

#include "canvas.h"
#include "sound.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

bool writeText(const fs::path& path, const std::string& text) {
    // Binary mode keeps "\n" as a single byte on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write that fails late, such as on a full disk, is caught by
    // the check that follows.
    out.close();
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Needs a sheet that is already laid out, because the canvas size and frame positions are taken as
// they are.
bool writeSheetTexture(const Sheet& sheet, const fs::path& path) {
    Canvas canvas(sheet.width, sheet.height);
    for (const SheetFrame& f : sheet.frames) {
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        // Moves the origin to the frame's corner so its painter can draw from (0, 0). The clip
        // stops it from spilling into neighbouring frames, and the restore undoes both for the
        // next one.
        cairo_translate(cr, f.x, f.y);
        cairo_rectangle(cr, 0, 0, f.w, f.h);
        cairo_clip(cr);
        f.paint(cr, f.w, f.h);
        cairo_restore(cr);
    }
    return canvas.writePng(path.string());
}

// The fields that matter depend on kind: paint for Image, sheet for both sheet kinds, synth for
// Sound and sourceFile for Font; each must be set for its kind. Workers call this concurrently, so
// two assets must not share a path.
bool makeAsset(const Asset& a, const fs::path& root) {
    fs::path path = root / a.path;
    std::error_code ec;
    // The error is not checked here; if the folder is missing, the write or copy below fails and
    // reports it.
    fs::create_directories(path.parent_path(), ec);
    switch (a.kind) {
    case Kind::Image: {
        Canvas canvas(a.width, a.height);
        cairo_save(canvas.cr());
        a.paint(canvas.cr(), a.width, a.height);
        cairo_restore(canvas.cr());
        return canvas.writePng(path.string());
    }
    case Kind::SheetTexture:
        return writeSheetTexture(*a.sheet, path);
    case Kind::SheetPlist:
        return writeText(path, sheetPlist(*a.sheet));
    case Kind::Sound:
        return writeMp3(path.string(), a.synth());
    case Kind::Font:
        fs::copy_file(a.sourceFile, path, fs::copy_options::overwrite_existing, ec);
        if (ec)
            std::fprintf(stderr, "assetgen: cannot copy %s: %s\n", a.sourceFile.c_str(),
                         ec.message().c_str());
        return !ec;
    }
    return false;
}

} // namespace

// Follows the order of the list, not the order in which threads finish, so the text is the same
// from run to run.
std::string manifestText(const std::vector<Asset>& assets) {
    std::string out;
    for (const Asset& a : assets) {
        out += a.path + "\t" + a.gameName + "\t" + std::to_string(a.width) + "\t" +
               std::to_string(a.height) + "\t" + a.role + "\n";
    }
    return out;
}

bool generate(const std::vector<Asset>& assets, const GenerateOptions& options) {
    fs::path root(options.outDir);
    std::error_code ec;
    fs::create_directories(root, ec);
    for (const char* sub : {"background", "buttons", "icons", "images", "tanks", "head"})
        fs::create_directories(root / sub, ec);
    loadCaptionFont(dejavuSansBoldPath());

    // Largest jobs first so the last thread to finish is not stuck with a big one.
    std::vector<size_t> order(assets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices and leaves the assets in place. Costs 1, 5, 1, 3 give the order 1, 3, 0, 2;
    // equal costs keep manifest order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return assets[a].cost > assets[b].cost; });
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        // fetch_add returns the old value, so each index goes to exactly one thread. Each thread
        // stops at its first index past the end.
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const Asset& a = assets[order[k]];
            if (!makeAsset(a, root)) {
                std::fprintf(stderr, "assetgen: failed to make %s\n", a.path.c_str());
                // A failure is recorded and the remaining assets are still made, so one run
                // reports every failed asset.
                ok = false;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
    // thread.
    unsigned n =
        options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back(worker);
    // The workers use next, ok and order by reference, so all must be joined before this function
    // goes on to read ok or return.
    for (std::thread& t : pool)
        t.join();
    if (!writeText(root / "manifest.txt", manifestText(assets)))
        ok = false;
    return ok;
}

bool writeContactSheet(const std::vector<Asset>& assets, const std::string& outDir,
                       const std::string& file) {
    loadCaptionFont(dejavuSansBoldPath());
    std::vector<const Asset*> images;
    for (const Asset& a : assets)
        if (a.kind == Kind::Image || a.kind == Kind::SheetTexture)
            images.push_back(&a);
    const int cell = 150, label = 26, cols = 16;
    // Rounds up so a partly filled last row gets space: 17 images need 2 rows.
    int rows = int((images.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    cairo_t* cr = sheet.cr();
    setColor(cr, hex(0x30343a));
    cairo_paint(cr);
    for (size_t i = 0; i < images.size(); ++i) {
        const Asset& a = *images[i];
        double x = double(i % cols) * cell, y = double(i / cols) * (cell + label);
        // Checkerboard shows transparency.
        for (int cy = 0; cy < cell - 8; cy += 8)
            for (int cx = 0; cx < cell - 8; cx += 8) {
                cairo_rectangle(cr, x + 4 + cx, y + 4 + cy, 8, 8);
                bool dark = ((cx + cy) / 8) % 2;
                setColor(cr, dark ? hex(0x8a8f96) : hex(0xb4b8be));
                cairo_fill(cr);
            }
        std::string path = (fs::path(outDir) / a.path).string();
        cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
        // An unreadable file gives an error surface, not null; its cell keeps the bare
        // checkerboard and still gets a label.
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            double iw = cairo_image_surface_get_width(img),
                   ih = cairo_image_surface_get_height(img);
            // Shrinks to fit 138 points but does not enlarge: a 276 x 138 picture gets s = 0.5,
            // while a 20 x 20 icon keeps its size.
            double s = std::min(1.0, (cell - 12) / std::max(iw, ih));
            cairo_save(cr);
            cairo_translate(cr, x + 4 + (cell - 8 - iw * s) / 2, y + 4 + (cell - 8 - ih * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(img);
        std::string name = a.gameName;
        // Keeps the last 24 bytes, since the end of a path-like name tells files apart better than
        // its start.
        if (name.size() > 24)
            name = name.substr(name.size() - 24);
        caption(cr, name, x + cell / 2.0, y + cell + label / 2.0 - 4, 11, hex(0xffffff),
                hex(0x15171c), 0, cell - 6);
    }
    return sheet.writePng(file);
}

} // namespace assetgen
