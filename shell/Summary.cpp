/*
 * Formats a finished run's numbers as a single log line or as a JSON object. Both forms read the
 * same Summary and write the state hash through the same helper, so their hashes can be compared
 * as text. Each is built in a fixed buffer, where snprintf cuts off whatever does not fit.
 */
#include "shell/Summary.h"

#include <cstdio>

namespace shell {

namespace {

// Sixteen digits and the terminator fill the buffer exactly. Zero padding keeps the width
// constant: 255 becomes 00000000000000ff.
std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Returns a whole member with its trailing comma and newline, or nothing, so summaryJson can place
// it before the hash and stay valid JSON either way.
std::string replayJson(const std::optional<ReplayCheck>& replay) {
    if (!replay)
        return "";
    char buf[160];
    // The temporary string from to_string lives until snprintf returns, so its c_str() is still
    // valid while it is read.
    std::snprintf(buf, sizeof buf,
                  "  \"replay\": {\"checkpoints\": %zu, \"checked\": %zu, \"diverged_at\": %s},\n",
                  replay->checkpoints, replay->checked,
                  replay->divergedAt ? std::to_string(replay->divergedAt).c_str() : "null");
    return buf;
}

} // namespace

std::string summaryLine(const Summary& s) {
    const BattleProbe::Numbers& n = s.numbers;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "summary: frames=%lu score=%d kills=%d coins=%d level=%d bots_destroyed=%d "
                  "matches=%d best_score=%d best_level=%d update_median_us=%.1f "
                  "update_worst_us=%.1f hash=%s",
                  s.frames, n.score, n.kills, n.coins, n.level, s.botsDestroyed, s.matches,
                  s.bestScore, s.bestLevel, s.updateMedianUs, s.updateWorstUs,
                  hex(s.stateHash).c_str());
    return buf;
}

// The arguments must follow the order of the format's fields. The version is inserted without
// escaping, so it must hold no quote or backslash. The hash is a quoted string because readers
// that store numbers as doubles lose exactness above 2^53.
std::string summaryJson(const Summary& s) {
    const BattleProbe::Numbers& n = s.numbers;
    char buf[2048];
    std::snprintf(
        buf, sizeof buf,
        "{\n  \"version\": \"%s\",\n  \"seed\": %s,\n  \"frames\": %lu,\n  \"score\": %d,\n"
        "  \"kills\": %d,\n  \"coins\": %d,\n  \"level\": %d,\n  \"bots_destroyed\": %d,\n"
        "  \"matches\": %d,\n  \"best_score\": %d,\n  \"best_level\": %d,\n  \"update_median_us\": "
        "%.1f,\n  \"update_worst_us\": %.1f,\n"
        "  \"hero\": {\"life\": %.2f, \"max_life\": %.2f, \"experience\": %d, \"attack\": %.2f, "
        "\"defense\": %.2f, \"move_speed\": %.2f, \"bullets_per_shot\": %d, \"fire_interval\": %d, "
        "\"defeated\": %s},\n%s  \"state_hash\": \"%s\"\n}\n",
        s.version.c_str(), s.seed ? std::to_string(*s.seed).c_str() : "null", s.frames, n.score,
        n.kills, n.coins, n.level, s.botsDestroyed, s.matches, s.bestScore, s.bestLevel,
        s.updateMedianUs, s.updateWorstUs, double(n.life), double(n.maxLife), n.experience,
        double(n.attack), double(n.defense), double(n.moveSpeed), n.bulletsPerShot, n.fireInterval,
        n.heroDefeated ? "true" : "false", replayJson(s.replay).c_str(), hex(s.stateHash).c_str());
    return buf;
}

} // namespace shell
