/*
 * Turns argv into an Options struct, and picks the terminal's log threshold from a flag and an
 * environment string. CLI11 writes plain values straight into the result, while window size and
 * screenshots arrive as text and go through the strict parsers here after the parse. Match options
 * come from a shared table whose callbacks run during the parse. Each failure ends in one stderr
 * line and exit status 2, so a caller must look at exitStatus before using the options.
 */
#include "desktop/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace desktop {

namespace {

// A whole number of at most `maxDigits` digits, all of `text`.
bool parseNumber(const std::string& text, size_t maxDigits, unsigned long& out) {
    // The digit limit keeps std::stoul from overflowing or throwing, and the digits-only test
    // refuses signs, spaces and trailing text that stoul would let through.
    if (text.empty() || text.size() > maxDigits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoul(text);
    return true;
}

// Splits at the first 'x': "1280x720" gives "1280" and "720", while "1x2x3" fails because "2x3" is
// not all digits. Width and height are written before the range check, so they mean nothing when
// this returns false.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    unsigned long w = 0, h = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), 5, w) ||
        !parseNumber(text.substr(x + 1), 5, h))
        return false;
    width = int(w);
    height = int(h);
    return width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

bool parseScreenshot(const std::string& text, ScreenshotRequest& out) {
    // Only the first colon separates, so "30:a:b.png" is frame 30 and file "a:b.png".
    size_t colon = text.find(':');
    if (colon == std::string::npos || !parseNumber(text.substr(0, colon), 9, out.frame))
        return false;
    out.file = text.substr(colon + 1);
    // Frames count from 1: the first one drawn is frame 1.
    return out.frame >= 1 && out.file.size() > 4 &&
           out.file.compare(out.file.size() - 4, 4, ".png") == 0;
}

// The options a match takes, from the table the page's address is read with too.
void addMatchOptions(CLI::App& cli, Options& o) {
    // The callbacks run later, inside cli.parse, and hold a pointer into the table and a reference
    // to the options; both must still be alive then.
    for (const shell::MatchOption& option : shell::matchOptions()) {
        const shell::MatchOption* entry = &option;
        if (!entry->value) {
            cli.add_flag_callback(
                entry->name, [&o, entry] { entry->take(o, ""); }, entry->help);
            continue;
        }
        cli.add_option_function<std::string>(
               entry->name,
               [&o, entry](const std::string& value) {
                   // A non-empty string is the reason for a refusal. ValidationError is a
                   // ParseError, so it reaches the handler in parseCommandLine that exits with 2.
                   if (std::string why = entry->take(o, value); !why.empty())
                       throw CLI::ValidationError(entry->name, why);
               },
               entry->help)
            ->type_name(entry->value);
    }
}

} // namespace

ParseResult parseCommandLine(int argc, char** argv, const char* version) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"Vorlaskade: a top-down tank battle against five computer-driven tanks"};
    cli.set_version_flag("--version", std::string("vorlaskade ") + version);

    std::string size;
    std::vector<std::string> shots;
    cli.add_flag("--fullscreen", o.fullscreen, "start in desktop fullscreen (F11 toggles)");
    cli.add_option("--size", size, "window size in pixels, WxH (default 960x640)");
    cli.add_option(
        "--data-dir", o.dataDir,
        "folder for the saved state (default: VORLASKADE_DATA_DIR, else the user's data folder)");
    cli.add_flag("--headless", o.headless, "no window and no sound; every frame steps 1/30 s");
    addMatchOptions(cli, o);
    cli.add_option("--screenshot", shots, "save frame FRAME as a PNG (FRAME:FILE.png, repeatable)");
    cli.add_option("--record", o.recordFile, "record the seed and every touch to FILE");
    cli.add_option("--replay", o.replayFile, "replay a recording from FILE");
    cli.add_option("--summary-json", o.summaryJson, "write the end-of-run summary as JSON to FILE");
    cli.add_flag("--verbose", o.verbose,
                 "print every log line (default: warnings and errors; see VORLASKADE_LOG)");

    // CLI11 reports help and version by throwing types derived from ParseError, so their handlers
    // must stay ahead of the general one or both would exit with 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        result.exitStatus = 0;
        return result;
    } catch (const CLI::CallForVersion&) {
        std::printf("vorlaskade %s\n", version);
        result.exitStatus = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorlaskade: %s (see --help)\n", e.what());
        result.exitStatus = 2;
        return result;
    }

    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "vorlaskade: %s (see --help)\n", what.c_str());
        result.exitStatus = 2;
        return result;
    };
    // An empty size skips parsing and leaves the width and height that Options starts with.
    if (!size.empty() && !parseSize(size, o.width, o.height))
        return fail("--size: expected WxH, e.g. 1280x720, got '" + size + "'");
    for (const auto& s : shots) {
        ScreenshotRequest r;
        if (!parseScreenshot(s, r))
            return fail("--screenshot: expected FRAME:FILE.png (frames count from 1), got '" + s +
                        "'");
        o.screenshots.push_back(r);
    }
    if (!o.recordFile.empty() && !o.replayFile.empty())
        return fail("--record and --replay cannot be used together");
    return result;
}

engine::LogLevel terminalLogLevel(bool verbose, const char* env, std::string& complaint) {
    using engine::LogLevel;
    if (verbose)
        return LogLevel::DEBUG;
    if (!env || !*env)
        return LogLevel::WARN;
    std::string name = env;
    // The cast to unsigned char matters because std::tolower is undefined for negative values.
    // Names in the table below must be lower case to match.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const struct {
        const char* name;
        LogLevel level;
    } kLevels[] = {{"debug", LogLevel::DEBUG},
                   {"info", LogLevel::INFO},
                   {"warning", LogLevel::WARN},
                   {"warn", LogLevel::WARN},
                   {"error", LogLevel::ERROR}};
    for (const auto& entry : kLevels)
        if (name == entry.name)
            return entry.level;
    complaint = "VORLASKADE_LOG: expected debug, info, warning or error, got '" + std::string(env) +
                "'; showing warnings and errors";
    return LogLevel::WARN;
}

} // namespace desktop
