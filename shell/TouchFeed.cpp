#include "shell/TouchFeed.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace shell {

namespace {

constexpr const char* kMagic = "vorlaskade-recording 2";
// The first format: no build line.
constexpr const char* kFirstMagic = "vorlaskade-recording 1";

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

std::string formatRecording(const Recording& r) {
    std::ostringstream out;
    // A recording that noted no build (one of the first format, read back) is written in that
    // format again: an empty build line would be refused by the reader.
    if (r.build.empty())
        out << kFirstMagic << '\n' << "version " << r.gameVersion << '\n';
    else
        out << kMagic << '\n' << "version " << r.gameVersion << '\n' << "build " << r.build << '\n';
    out << "seed " << r.seed << '\n'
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
    return out.str();
}

bool saveRecording(const std::string& path, const Recording& r) {
    // A full disk often shows only when the file is flushed or closed: both are checked.
    const std::string text = formatRecording(r);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    if (std::fclose(file) == 0 && written)
        return true;
    engine::removeCutOutput(path);
    return false;
}

namespace {

// A recording's text read line by line, each read step saying in `error` why it refused.
class RecordingReader {
public:
    RecordingReader(const std::string& text, std::string& error) : in_(text), error_(error) {}

    // A line without its end, "\n" or "\r\n" (a recording that passed through an editor or a
    // mail on another system).
    bool nextLine(std::string& line) {
        if (!std::getline(in_, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }
    // The last line read had no newline: the file was cut short.
    bool cutShort() const { return in_.eof(); }
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // A line "KEY WORD".
    bool word(const char* key, std::string& value) {
        std::istringstream ls;
        return keyed(key, ls) && bool(ls >> value);
    }
    // A line "KEY NUMBER", the number a whole token of digits that fits `T`, nothing after it.
    template <typename T> bool number(const char* key, T& value) {
        std::istringstream ls;
        std::string rest;
        return keyed(key, ls) && readUnsigned(ls, value) && !(ls >> rest);
    }

private:
    bool keyed(const char* key, std::istringstream& ls) {
        std::string line, k;
        if (!nextLine(line))
            return false;
        ls.str(line);
        return bool(ls >> k) && k == key;
    }

    std::istringstream in_;
    std::string& error_;
};

constexpr size_t kMaxCount = 100'000'000; // events or checkpoints: more is a damaged count

// The magic line, the version, the seed, the mode, the frame count and the event count.
bool readHeader(RecordingReader& in, const std::string& expectedVersion, Recording& r,
                size_t& events) {
    std::string line;
    if (!in.nextLine(line) || (line != kMagic && line != kFirstMagic))
        return in.fail("not a Vorlaskade recording");
    if (!in.word("version", r.gameVersion))
        return in.fail("recording is truncated or damaged (no version line)");
    if (r.gameVersion != expectedVersion)
        return in.fail("recording was made by version " + engine::printable(r.gameVersion, 40) +
                       ", this is " + expectedVersion);
    if (line == kMagic && !in.word("build", r.build))
        return in.fail("recording is truncated or damaged (no build line)");
    unsigned mode = 0;
    if (!in.number("seed", r.seed) || !in.number("mode", mode) || !in.number("frames", r.frames) ||
        !in.number("events", events))
        return in.fail("recording is truncated or damaged (bad header)");
    if (mode > 2)
        return in.fail("recording is damaged (mode " + std::to_string(mode) + " is not 0, 1 or 2)");
    r.mode = int(mode);
    if (r.frames > Recording::kMaxFrames)
        return in.fail("recording is damaged (" + std::to_string(r.frames) + " frames, at most " +
                       std::to_string(Recording::kMaxFrames) + ")");
    if (events > kMaxCount)
        return in.fail("recording is damaged (impossible event count)");
    return true;
}

// Event `number` of `count` (from 1): "FRAME PHASE ID X Y", in frame order, within the
// recording, on screen.
bool readEvent(RecordingReader& in, size_t number, size_t count, Recording& r) {
    std::string line;
    const std::string at = std::to_string(number);
    if (!in.nextLine(line))
        return in.fail("recording is truncated (" + std::to_string(number - 1) + " of " +
                       std::to_string(count) + " events)");
    TouchEvent e;
    char phase = 0;
    double x = 0, y = 0;
    std::istringstream ls(line);
    if (!readUnsigned(ls, e.frame) || !(ls >> phase >> e.id >> x >> y) || !phaseFromLetter(phase))
        // A last line without its newline is a file cut short, not a damaged one.
        return in.fail(in.cutShort() ? "recording is truncated (in event " + at + ")"
                                     : "recording is damaged at event " + at);
    if (!r.events.empty() && e.frame < r.events.back().frame)
        return in.fail("recording is damaged (events out of order at " + at + ")");
    if (e.frame > r.frames)
        return in.fail("recording is damaged (event " + at + " after the last frame)");
    e.phase = *phaseFromLetter(phase);
    e.x = float(x);
    e.y = float(y);
    // A touch is somewhere on a screen: a coordinate beyond a float's range is a damaged line.
    if (!std::isfinite(e.x) || !std::isfinite(e.y))
        return in.fail("recording is damaged at event " + at + " (position)");
    r.events.push_back(e);
    return true;
}

// "checkpoints N" and N lines "FRAME HASH", none past the last frame.
bool readCheckpoints(RecordingReader& in, Recording& r) {
    size_t count = 0;
    if (!in.number("checkpoints", count) || count > kMaxCount)
        return in.fail("recording is truncated or damaged (no checkpoints)");
    for (size_t i = 0; i < count; ++i) {
        std::string line, hex;
        unsigned long frame = 0;
        if (!in.nextLine(line))
            return in.fail("recording is truncated (checkpoints)");
        std::istringstream ls(line);
        if (!readUnsigned(ls, frame) || !(ls >> hex) || hex.size() != 16 ||
            hex.find_first_not_of("0123456789abcdef") != std::string::npos || frame > r.frames)
            return in.fail("recording is damaged at checkpoint " + std::to_string(i + 1));
        r.checkpoints.emplace_back(frame, std::stoull(hex, nullptr, 16));
    }
    return true;
}

} // namespace

std::optional<Recording> parseRecording(const std::string& text, const std::string& expectedVersion,
                                        std::string& error) {
    RecordingReader in(text, error);
    Recording r;
    size_t events = 0;
    if (!readHeader(in, expectedVersion, r, events))
        return std::nullopt;
    r.events.reserve(std::min<size_t>(events, 1 << 20));
    for (size_t i = 1; i <= events; ++i)
        if (!readEvent(in, i, events, r))
            return std::nullopt;
    if (!readCheckpoints(in, r))
        return std::nullopt;
    std::string line;
    if (!in.nextLine(line) || line != "end") {
        error = "recording is truncated (no end line)";
        return std::nullopt;
    }
    return r;
}

std::string anotherBuild(const Recording& r, const std::string& build) {
    if (r.build == build)
        return "";
    if (r.build.empty())
        return "it was made by a build of " + r.gameVersion +
               " that did not note its identity; this is build " + build +
               ": the replay may diverge";
    return "it was made by build " + engine::printable(r.build, 40) + " of " + r.gameVersion +
           "; this is build " + build + ": the replay may diverge";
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
