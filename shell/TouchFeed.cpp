#include "shell/TouchFeed.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace shell {

namespace {

constexpr const char* kMagic = "vorlaskade-recording 1";

char phaseLetter(TouchPhase p) {
    switch (p) {
    case TouchPhase::BEGAN:
        return 'b';
    case TouchPhase::MOVED:
        return 'm';
    case TouchPhase::ENDED:
        return 'e';
    case TouchPhase::CANCELLED:
        return 'c';
    }
    return '?';
}

std::optional<TouchPhase> phaseFromLetter(char c) {
    switch (c) {
    case 'b':
        return TouchPhase::BEGAN;
    case 'm':
        return TouchPhase::MOVED;
    case 'e':
        return TouchPhase::ENDED;
    case 'c':
        return TouchPhase::CANCELLED;
    default:
        return std::nullopt;
    }
}

// A whole token of decimal digits that fits `T`: no sign (a "-1" must not wrap around to a huge
// count), no trailing letters.
template <typename T> bool readUnsigned(std::istream& in, T& out) {
    std::string token;
    if (!(in >> token) || token.empty() || token[0] < '0' || token[0] > '9')
        return false;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    return ec == std::errc() && end == token.data() + token.size();
}

} // namespace

void TouchFeed::deliver(TouchPhase phase, int id, const engine::Vec2& point) {
    auto& app = engine::App::instance();
    if (recording_)
        recorded_.push_back({app.getTotalFrames(), phase, id, point.x, point.y});
    std::vector<std::pair<int, engine::Vec2>> one{{id, point}};
    auto& dispatcher = app.getTouchDispatcher();
    switch (phase) {
    case TouchPhase::BEGAN:
        dispatcher.touchesBegan(one);
        break;
    case TouchPhase::MOVED:
        dispatcher.touchesMoved(one);
        break;
    case TouchPhase::ENDED:
        dispatcher.touchesEnded(one);
        break;
    case TouchPhase::CANCELLED:
        dispatcher.touchesCancelled(one);
        break;
    }
}

bool saveRecording(const std::string& path, const Recording& r) {
    std::ostringstream out;
    out << kMagic << '\n'
        << "version " << r.gameVersion << '\n'
        << "seed " << r.seed << '\n'
        << "mode " << r.mode << '\n'
        << "frames " << r.frames << '\n'
        << "events " << r.events.size() << '\n';
    char line[128];
    for (const auto& e : r.events) {
        std::snprintf(line, sizeof line, "%lu %c %d %.9g %.9g\n", e.frame, phaseLetter(e.phase),
                      e.id, double(e.x), double(e.y));
        out << line;
    }
    out << "checkpoints " << r.checkpoints.size() << '\n';
    for (const auto& [frame, hash] : r.checkpoints) {
        std::snprintf(line, sizeof line, "%lu %016llx\n", frame,
                      static_cast<unsigned long long>(hash));
        out << line;
    }
    out << "end\n";
    // A full disk often shows only when the file is flushed or closed: both are checked.
    const std::string text = out.str();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

std::optional<Recording> parseRecording(const std::string& text, const std::string& expectedVersion,
                                        std::string& error) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        error = "not a Vorlaskade recording";
        return std::nullopt;
    }
    Recording r;
    size_t count = 0;
    auto nextLine = [&](const char* key, std::istringstream& ls) {
        std::string k;
        if (!std::getline(in, line))
            return false;
        ls.str(line);
        return bool(ls >> k) && k == key;
    };
    auto header = [&](const char* key, auto& value) {
        std::istringstream ls;
        if (!nextLine(key, ls))
            return false;
        return bool(ls >> value);
    };
    auto number = [&](const char* key, auto& value) {
        std::istringstream ls;
        std::string rest;
        return nextLine(key, ls) && readUnsigned(ls, value) && !(ls >> rest);
    };
    if (!header("version", r.gameVersion)) {
        error = "recording is truncated or damaged (no version line)";
        return std::nullopt;
    }
    if (r.gameVersion != expectedVersion) {
        error = "recording was made by version " + r.gameVersion + ", this is " + expectedVersion;
        return std::nullopt;
    }
    unsigned mode = 0;
    if (!number("seed", r.seed) || !number("mode", mode) || !number("frames", r.frames) ||
        !number("events", count)) {
        error = "recording is truncated or damaged (bad header)";
        return std::nullopt;
    }
    if (mode > 2) {
        error = "recording is damaged (mode " + std::to_string(mode) + " is not 0, 1 or 2)";
        return std::nullopt;
    }
    r.mode = int(mode);
    if (r.frames > Recording::kMaxFrames) {
        error = "recording is damaged (" + std::to_string(r.frames) + " frames, at most " +
                std::to_string(Recording::kMaxFrames) + ")";
        return std::nullopt;
    }
    if (count > 100'000'000) {
        error = "recording is damaged (impossible event count)";
        return std::nullopt;
    }
    r.events.reserve(std::min<size_t>(count, 1 << 20));
    for (size_t i = 0; i < count; ++i) {
        if (!std::getline(in, line)) {
            error = "recording is truncated (" + std::to_string(i) + " of " +
                    std::to_string(count) + " events)";
            return std::nullopt;
        }
        TouchEvent e;
        char phase = 0;
        double x = 0, y = 0;
        std::istringstream ls(line);
        if (!readUnsigned(ls, e.frame) || !(ls >> phase >> e.id >> x >> y) ||
            !phaseFromLetter(phase)) {
            // A last line without its newline is a file cut short, not a damaged one.
            error = in.eof() ? "recording is truncated (in event " + std::to_string(i + 1) + ")"
                             : "recording is damaged at event " + std::to_string(i + 1);
            return std::nullopt;
        }
        if (!r.events.empty() && e.frame < r.events.back().frame) {
            error = "recording is damaged (events out of order at " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        if (e.frame > r.frames) {
            error =
                "recording is damaged (event " + std::to_string(i + 1) + " after the last frame)";
            return std::nullopt;
        }
        e.phase = *phaseFromLetter(phase);
        e.x = float(x);
        e.y = float(y);
        // A touch is somewhere on a screen: a coordinate beyond a float's range is a damaged line.
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
            error = "recording is damaged at event " + std::to_string(i + 1) + " (position)";
            return std::nullopt;
        }
        r.events.push_back(e);
    }
    size_t checkpoints = 0;
    if (!number("checkpoints", checkpoints) || checkpoints > 100'000'000) {
        error = "recording is truncated or damaged (no checkpoints)";
        return std::nullopt;
    }
    for (size_t i = 0; i < checkpoints; ++i) {
        unsigned long frame = 0;
        std::string hex;
        std::istringstream ls;
        if (!std::getline(in, line)) {
            error = "recording is truncated (checkpoints)";
            return std::nullopt;
        }
        ls.str(line);
        if (!readUnsigned(ls, frame) || !(ls >> hex) || hex.size() != 16 ||
            hex.find_first_not_of("0123456789abcdef") != std::string::npos || frame > r.frames) {
            error = "recording is damaged at checkpoint " + std::to_string(i + 1);
            return std::nullopt;
        }
        r.checkpoints.emplace_back(frame, std::stoull(hex, nullptr, 16));
    }
    if (!std::getline(in, line) || line != "end") {
        error = "recording is truncated (no end line)";
        return std::nullopt;
    }
    return r;
}

std::optional<Recording> loadRecording(const std::string& path, const std::string& expectedVersion,
                                       std::string& error) {
    const std::optional<std::string> text =
        engine::readRegularFile(path, Recording::kMaxBytes, error);
    if (!text) {
        error = "cannot read recording " + path + ": " + error;
        return std::nullopt;
    }
    return parseRecording(*text, expectedVersion, error);
}

} // namespace shell
