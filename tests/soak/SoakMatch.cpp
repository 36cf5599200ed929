// The soak: one seeded autoplay match, watched from inside between frames.
//
//   soak_match --seed S --frames N [--warmup W] [--rss-growth-kib K] [--data-dir DIR]
//
// Fails (exit 1) when a battle array or the scene's node count passes its bound, when a label
// re-makes its texture although its text and style are the same as in the frame before, or
// (with --rss-growth-kib) when resident memory grows by more than K KiB after the warm-up.
// Built with the sanitizers, it is also the leak and memory-error soak: the sanitizer runtime
// fails the process on any report.
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "game/battle/BattleProbe.h"
#include "tests/support/ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct Args {
    unsigned seed = 1;
    unsigned long frames = 9000;
    unsigned long warmup = 900;
    long rssGrowthKib = 0; // 0: not checked (sanitizer builds keep freed memory aside)
    std::string dataDir;
};

bool parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--seed")
            a.seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (flag == "--frames")
            a.frames = std::strtoul(value, nullptr, 10);
        else if (flag == "--warmup")
            a.warmup = std::strtoul(value, nullptr, 10);
        else if (flag == "--rss-growth-kib")
            a.rssGrowthKib = std::strtol(value, nullptr, 10);
        else if (flag == "--data-dir")
            a.dataDir = value;
        else
            return false;
    }
    return argc % 2 == 1 && a.frames > 0;
}

// One bounded quantity: its largest value seen and the bound it must stay within. The bounds
// sit well above what a battle of five bots ever needs, and far below what a per-frame leak
// reaches in a match.
struct Watched {
    const char* name;
    size_t bound;
    size_t max = 0;
    unsigned long atFrame = 0;
    size_t last = 0;
};

// Resident memory of this process in bytes (from /proc/self/statm); 0 when unknown.
size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

size_t countNodes(const engine::Node* node) {
    size_t n = 1;
    for (const engine::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

// What a label's texture is made from, as far as the game can change it.
struct LabelLook {
    std::string text;
    engine::Color4B color;
    float fontSize = 0;
    engine::TextHAlignment alignment = engine::TextHAlignment::CENTER;
    unsigned renders = 0;
    unsigned long seenFrame = 0;
    bool sameLook(const engine::Label& l) const {
        return text == l.getString() && color == l.getTextColor() && fontSize == l.getFontSize() &&
               alignment == l.getAlignment();
    }
};

class LabelWatch {
public:
    // Compares every label of the scene with the frame before.
    void scan(const engine::Node* node, unsigned long frame) {
        if (const auto* label = dynamic_cast<const engine::Label*>(node))
            check(*label, frame);
        for (const engine::Node* child : node->getChildren())
            scan(child, frame);
    }
    // Labels not seen this frame are gone (a new one may reuse the address).
    void forgetUnseen(unsigned long frame) {
        for (auto it = looks_.begin(); it != looks_.end();)
            it = it->second.seenFrame == frame ? std::next(it) : looks_.erase(it);
    }
    unsigned long rerendersWithoutChange = 0;
    unsigned long renders = 0; // texture makes seen after a label's first frame

private:
    void check(const engine::Label& label, unsigned long frame) {
        auto [it, fresh] = looks_.try_emplace(&label);
        LabelLook& look = it->second;
        const unsigned now = label.renderCount();
        if (!fresh && now > look.renders) {
            renders += now - look.renders;
            if (look.sameLook(label)) {
                if (rerendersWithoutChange++ < 5)
                    std::fprintf(stderr,
                                 "soak: frame %lu: label \"%s\" re-made its texture with "
                                 "the same text and style\n",
                                 frame, label.getString().c_str());
            }
        }
        look.text = label.getString();
        look.color = label.getTextColor();
        look.fontSize = label.getFontSize();
        look.alignment = label.getAlignment();
        look.renders = now;
        look.seenFrame = frame;
    }
    std::unordered_map<const engine::Label*, LabelLook> looks_;
};

} // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: soak_match --seed S --frames N [--warmup W] "
                             "[--rss-growth-kib K] [--data-dir DIR]\n");
        return 2;
    }
    std::optional<testsupport::ScratchDir> ownDataDir;
    if (args.dataDir.empty())
        args.dataDir = ownDataDir.emplace("vorlaskade-soak").string();
    // The game's chatter is not what the soak is about; warnings and errors still show.
    engine::setLogLevel(engine::LogLevel::WARN);

    int failures = 0;
    std::vector<Watched> watched{
        {"bots", 16},       {"bullets", 400},    {"pickups", 256},      {"marks", 600},
        {"effects", 200},   {"ground", 1000},    {"houses", 200},       {"grass", 400},
        {"score rows", 16}, {"panel icons", 16}, {"new tool pool", 64}, {"scene nodes", 4000},
    };
    LabelWatch labels;
    size_t rssAfterWarmup = 0, rssMax = 0;
    unsigned long rssMaxFrame = 0;
    {
        desktop::MatchOptions options;
        options.seed = args.seed;
        options.dataDir = args.dataDir;
        desktop::HeadlessMatch match(options);
        if (!match.launched()) {
            std::fprintf(stderr, "soak: the game did not launch\n");
            return 1;
        }
        auto& app = engine::App::instance();
        for (unsigned long f = 1; f <= args.frames; ++f) {
            match.frame();
            const BattleProbe::ArraySizes sizes = BattleProbe::arraySizes();
            const size_t counts[] = {
                sizes.bots,        sizes.bullets,
                sizes.pickups,     sizes.marks,
                sizes.effects,     sizes.ground,
                sizes.houses,      sizes.grass,
                sizes.scoreRows,   sizes.panelIcons,
                sizes.newToolPool, app.getRunningScene() ? countNodes(app.getRunningScene()) : 0,
            };
            for (size_t i = 0; i < watched.size(); ++i) {
                watched[i].last = counts[i];
                if (counts[i] > watched[i].max) {
                    watched[i].max = counts[i];
                    watched[i].atFrame = f;
                }
            }
            if (const engine::Scene* scene = app.getRunningScene())
                labels.scan(scene, f);
            labels.forgetUnseen(f);
            if (f == args.warmup)
                rssAfterWarmup = residentBytes();
            if (f % 9000 == 0)
                std::printf("soak: frame %6lu: resident %zu KiB, matches %d, missing lookups %zu, "
                            "sprite frames %zu\n",
                            f, residentBytes() / 1024, match.pilot().matchesStarted(),
                            engine::FileUtils::instance().missingLookups().size(),
                            engine::SpriteFrameCache::instance().frameCount());
            if (f > args.warmup && f % 300 == 0) {
                const size_t rss = residentBytes();
                if (rss > rssMax) {
                    rssMax = rss;
                    rssMaxFrame = f;
                }
            }
        }
        const BattleProbe::Numbers n = BattleProbe::numbers();
        std::printf("soak: seed=%u frames=%lu matches=%d bots_destroyed=%d score=%d level=%d\n",
                    args.seed, args.frames, match.pilot().matchesStarted(),
                    match.pilot().botsDestroyedSeen(), n.score, n.level);
    }
    for (const Watched& w : watched) {
        const bool over = w.max > w.bound;
        failures += over;
        std::printf("soak: %-13s max %5zu (frame %6lu), at the end %5zu, bound %5zu%s\n", w.name,
                    w.max, w.atFrame, w.last, w.bound, over ? "  OVER THE BOUND" : "");
    }
    std::printf("soak: label texture makes after creation %lu, without a change %lu\n",
                labels.renders, labels.rerendersWithoutChange);
    failures += labels.rerendersWithoutChange > 0;
    const long growthKib = rssMax > rssAfterWarmup ? long((rssMax - rssAfterWarmup) / 1024) : 0;
    std::printf("soak: resident after warm-up (frame %lu) %zu KiB, highest later %zu KiB "
                "(frame %lu), growth %ld KiB%s\n",
                args.warmup, rssAfterWarmup / 1024, rssMax / 1024, rssMaxFrame, growthKib,
                args.rssGrowthKib > 0 ? "" : " (not checked)");
    if (args.rssGrowthKib > 0 && growthKib > args.rssGrowthKib) {
        std::printf("soak: resident memory grew by more than %ld KiB\n", args.rssGrowthKib);
        ++failures;
    }
    std::printf("soak: %s\n", failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
