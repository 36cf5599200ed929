/*
 * Turns text arguments into Options through a table that pairs each option name with a function
 * that checks and stores its value. readPageArguments() walks the arguments once, handles the
 * page's own options itself and looks up the rest in the table. Problems travel back as text: an
 * empty string means the value was stored, and a refused value leaves the options as they were.
 */
#include "shell/Options.h"

#include <array>

namespace shell {

namespace {

// A whole number of at most `maxDigits` digits, all of `text` (no sign: a "-1" must not wrap
// around to a huge seed).
bool parseNumber(const std::string& text, size_t maxDigits, unsigned long long& out) {
    // The digit limit also protects the conversion below: the callers allow at most 10 digits,
    // which fit in 64 bits, so stoull cannot throw. Leading zeros count towards the limit.
    if (text.empty() || text.size() > maxDigits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoull(text);
    return true;
}

std::string takeSeed(Options& o, const std::string& value) {
    unsigned long long seed = 0;
    // Ten digits reach 9999999999, so the range still needs its own test: 4294967296 passes the
    // parser and is refused here, before the cast could cut it down.
    if (!parseNumber(value, 10, seed) || seed > 4294967295ull)
        return "expected a whole number from 0 to 4294967295, got '" + value + "'";
    o.seed = unsigned(seed);
    return "";
}

std::string takeFrames(Options& o, const std::string& value) {
    unsigned long long frames = 0;
    if (!parseNumber(value, 9, frames) || frames < 1 || frames > 100'000'000)
        return "expected a whole number from 1 to 100000000, got '" + value + "'";
    o.frames = long(frames);
    return "";
}

std::string takeMode(Options& o, const std::string& value) {
    if (value == "offline")
        o.mode = 1;
    else if (value == "online")
        o.mode = 2;
    else
        return "expected offline or online, got '" + value + "'";
    return "";
}

std::string takeAutoplay(Options& o, const std::string&) {
    o.autoplay = true;
    return "";
}

std::string takeMute(Options& o, const std::string&) {
    o.mute = true;
    return "";
}

// A null value text marks a switch; readPageArguments() relies on it to decide whether to consume
// the next argument.
const std::array<MatchOption, 5> kMatchOptions = {{
    {"--frames", "stop after this many frames", "N", takeFrames},
    {"--seed", "seed the game's random numbers and its clock (deterministic)", "S", takeSeed},
    {"--autoplay", "the built-in pilot plays (drives, aims, fires, picks upgrades)", nullptr,
     takeAutoplay},
    {"--mode", "go straight into a match", "offline|online", takeMode},
    {"--mute", "no sound", nullptr, takeMute},
}};

} // namespace

std::span<const MatchOption> matchOptions() {
    return kMatchOptions;
}

const MatchOption* findMatchOption(const std::string& name) {
    for (const MatchOption& option : kMatchOptions)
        if (name == option.name)
            return &option;
    // The pointers returned above point into the constant table, so callers neither free them nor
    // need to copy the entry.
    return nullptr;
}

Options readPageArguments(
    int argc, const char* const* argv,
    const std::function<void(const std::string& argument, const std::string& why)>& skipped) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value is the next argument unless that is an option itself ("?seed&autoplay").
        const bool valueFollows = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
        if (arg == "--fast") {
            o.fast = true;
            continue;
        }
        if (arg == "--record") {
            // With "--record --fast" no value follows, so the default name is used and --fast is
            // still read as an option.
            o.recordFile = valueFollows ? argv[++i] : kPageRecordingName;
            continue;
        }
        if (arg == "--replay" && valueFollows) {
            o.replayFile = argv[++i];
            continue;
        }
        // A refused value is consumed with its option: "--seed abc --mute" reports --seed once and
        // still mutes. A switch consumes nothing, so in "--mute 5" the 5 is looked up next and
        // reported as unknown.
        const MatchOption* option = findMatchOption(arg);
        std::string why;
        if (!option)
            why = "not an option of the game";
        else if (option->value && !valueFollows)
            why = "it needs a value";
        else
            why = option->take(o, option->value ? argv[++i] : "");
        // The callback must hold a function, since calling an empty std::function throws.
        if (!why.empty())
            skipped(arg, why);
    }
    return o;
}

} // namespace shell
