/*
 * Synthesises sound effects as mono float samples and encodes such samples as MP3. Each effect
 * starts from a silent buffer or an empty one of fixed length, adds its layers on top of each
 * other, and scales the sum to a chosen peak at the end, so layer gains matter only relative to
 * one another. The noise comes from generators with fixed seeds. writeMp3 is independent of the
 * synthesis and takes any finished buffer.
 */
#include "sound.h"

#include "asset.h"
#include "canvas.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// A double, so that dividing a sample index by it gives fractional seconds.
constexpr double kRate = kSampleRate;

// The length is cut to whole samples: 0.5 s at 44.1 kHz gives 22050 zeros. The add functions never
// grow the buffer, so this fixes the length of the effect.
std::vector<float> silence(double seconds) {
    return std::vector<float>(size_t(seconds * kRate));
}

// One-pole low-pass whose cutoff may change per sample.
struct LowPass {
    // The last output, carried from sample to sample. Each noise stream therefore needs its own
    // filter.
    double y = 0;
    double step(double x, double cutoffHz) {
        // For a positive cutoff a lies between 0 and 1, so y moves towards x without overshooting.
        // At 44.1 kHz, 400 Hz gives about 0.055 and 14000 Hz about 0.86.
        double a = 1 - std::exp(-2 * M_PI * cutoffHz / kRate);
        y += a * (x - y);
        return y;
    }
};

// Scales in both directions: a loudest sample of 2.0 gives a factor of 0.45 for the default peak,
// while a quiet buffer is raised. An all-zero buffer is left alone, which avoids dividing by zero.
void normalise(std::vector<float>& s, double peak = 0.9) {
    double m = 0;
    for (float v : s)
        m = std::max(m, double(std::fabs(v)));
    if (m > 0)
        for (float& v : s)
            v = float(v * peak / m);
}

// A falling sine "thump": the body of every gun and explosion.
void addThump(std::vector<float>& s, double start, double f0, double f1, double decay,
              double gain) {
    // The pitch changes with each sample, so the phase is summed step by step; sin(2 * pi * f * t)
    // with a moving f would sweep at a different rate.
    double phase = 0;
    size_t i0 = size_t(start * kRate);
    for (size_t i = i0; i < s.size(); ++i) {
        double t = (i - i0) / kRate;
        // The gap to f1 shrinks to 37% in 1/18 s: a fall from 150 to 55 Hz has reached about 90 Hz
        // after 56 ms.
        double f = f1 + (f0 - f1) * std::exp(-t * 18);
        phase += 2 * M_PI * f / kRate;
        s[i] += float(gain * std::sin(phase) * std::exp(-t / decay));
    }
}

// Noise burst through a closing low-pass: blast, crack or rumble depending on the numbers.
void addBlast(std::vector<float>& s, double start, double cutoff0, double cutoff1, double decay,
              double gain, uint64_t seed) {
    Rng rng(seed);
    // Two filters in series cut the highs twice as steeply as one.
    LowPass lp1, lp2;
    size_t i0 = size_t(start * kRate);
    for (size_t i = i0; i < s.size(); ++i) {
        double t = (i - i0) / kRate;
        double cut = cutoff1 + (cutoff0 - cutoff1) * std::exp(-t * 12);
        double n = rng.range(-1, 1);
        double v = lp2.step(lp1.step(n, cut), cut);
        // A 2 ms fade-in, so the burst does not begin with a jump.
        double attack = std::min(1.0, t / 0.002);
        s[i] += float(gain * v * attack * std::exp(-t / decay));
    }
}

// Sums four slightly inharmonic partials, each given as frequency ratio and gain. The ratio also
// divides the decay time, so high partials die first: with decay 0.12 the top one fades in about
// 0.029 s.
void addBell(std::vector<float>& s, double start, double freq, double decay, double gain) {
    static const double partial[4][2] = {{1, 1}, {2.01, 0.45}, {3.02, 0.22}, {4.2, 0.1}};
    size_t i0 = size_t(start * kRate);
    for (size_t i = i0; i < s.size(); ++i) {
        double t = (i - i0) / kRate;
        double v = 0;
        for (auto& p : partial)
            v += p[1] * std::sin(2 * M_PI * freq * p[0] * t) * std::exp(-t * p[0] / decay);
        s[i] += float(gain * v * std::min(1.0, t / 0.003));
    }
}

// Bright square-ish note for the fanfare.
void addNote(std::vector<float>& s, double start, double freq, double length, double gain) {
    // Unlike the other layers, a note stops after its length, or at the end of the buffer if that
    // comes first.
    size_t i0 = size_t(start * kRate), i1 = std::min(s.size(), size_t((start + length) * kRate));
    for (size_t i = i0; i < i1; ++i) {
        double t = (i - i0) / kRate;
        double v = 0;
        // Odd harmonics at 1/k strength are the first four terms of a square wave.
        for (int k = 1; k <= 7; k += 2)
            v += std::sin(2 * M_PI * freq * k * t) / k;
        // A 10 ms attack, a steady decay and a 20 ms release that brings the note to zero where
        // the loop stops.
        double env =
            std::min(1.0, t / 0.01) * std::exp(-t * 3.5) * std::min(1.0, (length - t) / 0.02);
        s[i] += float(gain * v * env);
    }
}

} // namespace

std::vector<float> synthShot(int bodyType) {
    std::vector<float> s;
    switch (bodyType) {
    case 1: // field gun
        s = silence(0.5);
        addThump(s, 0, 150, 55, 0.12, 0.9);
        addBlast(s, 0, 5000, 400, 0.09, 0.8, 1);
        break;
    case 2: // light twin gun: short and high
        s = silence(0.22);
        addThump(s, 0, 420, 160, 0.04, 0.7);
        addBlast(s, 0, 9000, 1500, 0.03, 0.9, 2);
        break;
    case 3: // heavy cannon: deep boom
        s = silence(0.8);
        addThump(s, 0, 110, 38, 0.22, 1.0);
        addBlast(s, 0, 3500, 200, 0.18, 0.7, 3);
        break;
    case 4: // high-velocity gun: sharp crack
        s = silence(0.4);
        // The crack leads; the body follows 5 ms later and a duller blast after 10 ms.
        addBlast(s, 0, 14000, 3000, 0.02, 1.0, 4);
        addThump(s, 0.005, 200, 80, 0.09, 0.6);
        addBlast(s, 0.01, 2500, 300, 0.12, 0.3, 40);
        break;
    case 5: // double-tap assault gun
        s = silence(0.5);
        // The second shot starts at 70 ms, while the first, with a decay of 80 ms, is still
        // sounding.
        for (int k = 0; k < 2; ++k) {
            addThump(s, k * 0.07, 180, 70, 0.08, 0.8);
            addBlast(s, k * 0.07, 6000, 600, 0.06, 0.7, 50 + k);
        }
        break;
    // Also taken for any number without a case of its own.
    default: // super-heavy triple gun: massive with a rolling tail
        s = silence(1.0);
        addThump(s, 0, 90, 30, 0.3, 1.0);
        addBlast(s, 0, 4000, 150, 0.3, 0.8, 6);
        addBlast(s, 0.03, 800, 80, 0.45, 0.4, 60);
        break;
    }
    normalise(s);
    return s;
}

std::vector<float> synthBulletHit() {
    std::vector<float> s = silence(0.35);
    // Frequency in hertz, decay in seconds, gain. The frequencies are not multiples of one
    // another, which makes the hit ring like metal.
    static const double partial[5][3] = {{523, 0.06, 0.6},
                                         {1290, 0.04, 0.45},
                                         {2110, 0.03, 0.35},
                                         {3320, 0.02, 0.25},
                                         {187, 0.08, 0.5}};
    for (auto& p : partial)
        for (size_t i = 0; i < s.size(); ++i) {
            double t = i / kRate;
            s[i] += float(p[2] * std::sin(2 * M_PI * p[0] * t) * std::exp(-t / p[1]));
        }
    addBlast(s, 0, 8000, 2000, 0.015, 0.8, 7);
    normalise(s);
    return s;
}

std::vector<float> synthSmallExplosion() {
    std::vector<float> s = silence(0.7);
    addThump(s, 0, 120, 45, 0.15, 0.8);
    addBlast(s, 0, 4000, 250, 0.16, 1.0, 8);
    normalise(s, 0.8);
    return s;
}

std::vector<float> synthTankExplosion() {
    std::vector<float> s = silence(1.6);
    addThump(s, 0, 100, 28, 0.35, 1.0);
    addBlast(s, 0, 5000, 120, 0.4, 1.0, 9);
    Rng rng(10);
    for (int k = 0; k < 10; ++k) // debris crackle
        addBlast(s, rng.range(0.1, 1.0), 7000, 1500, 0.02, rng.range(0.2, 0.4), 100 + k);
    normalise(s);
    return s;
}

std::vector<float> synthStonePickup() {
    std::vector<float> s = silence(0.6);
    const double notes[3] = {1318.5, 1661.2, 1975.5}; // E6, G#6, B6
    // Strikes come 60 ms apart but decay over 120 ms, so the three notes blend into a chord.
    for (int k = 0; k < 3; ++k)
        addBell(s, k * 0.06, notes[k], 0.12, 0.5);
    normalise(s, 0.75);
    return s;
}

std::vector<float> synthRepair() {
    std::vector<float> s = silence(0.75);
    for (int k = 0; k < 4; ++k) // ratchet clicks
        addBlast(s, k * 0.07, 9000, 3000, 0.006, 0.8, 200 + k);
    for (size_t i = size_t(0.3 * kRate); i < s.size(); ++i) { // rising "charged" tone
        double t = i / kRate - 0.3;
        // f is multiplied by t instead of being summed into a phase, so the pitch heard climbs
        // twice as fast as f itself: from 440 to 1760 Hz over the 0.45 s.
        double f = 440 + 660 * t / 0.45;
        s[i] += float(0.35 * std::sin(2 * M_PI * f * t) * std::sin(M_PI * std::min(1.0, t / 0.45)));
    }
    normalise(s, 0.75);
    return s;
}

std::vector<float> synthLevelUp() {
    std::vector<float> s = silence(1.1);
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5}; // C5 E5 G5 C6
    // Notes last 0.16 s but start 0.11 s apart, so they overlap. The last is held from 0.33 to
    // 1.03 s, inside the 1.1 s buffer, and the bell an octave above it starts at the same moment.
    for (int k = 0; k < 4; ++k)
        addNote(s, k * 0.11, notes[k], k == 3 ? 0.7 : 0.16, 0.4);
    addBell(s, 0.33, 2093, 0.25, 0.2);
    normalise(s, 0.8);
    return s;
}

std::vector<float> synthCoins() {
    std::vector<float> s = silence(0.9);
    Rng rng(11);
    // The random delay of up to 20 ms is shorter than the 70 ms spacing, so the coins sound uneven
    // but stay in order.
    for (int k = 0; k < 9; ++k)
        addBell(s, k * 0.07 + rng.range(0, 0.02), rng.range(2400, 3600), 0.06, 0.35);
    normalise(s, 0.75);
    return s;
}

std::vector<float> synthEngineLoop() {
    const size_t n = size_t(kRate); // 1 s: every frequency below is a whole number of hertz
    std::vector<float> s(n);
    // Noise filtered circularly: run the filter twice round the loop and keep the second turn,
    // so its state at the end equals its state at the start.
    Rng rng(12);
    std::vector<double> white(n);
    for (double& v : white)
        v = rng.range(-1, 1);
    LowPass lp1, lp2;
    std::vector<double> rumble(n);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i)
            rumble[i] = lp2.step(lp1.step(white[i], 180), 180);
    // The filter leaves the noise at an unknown, low level; dividing by its peak fixes its share
    // of the mix at 0.3.
    double rumblePeak = 0;
    for (double v : rumble)
        rumblePeak = std::max(rumblePeak, std::fabs(v));
    for (size_t i = 0; i < n; ++i) {
        double t = i / kRate;
        // Swings between 0.5 and 1.0 ten times a second. The phase offsets of the tones below do
        // not disturb the loop, since whole-hertz sines repeat after one second whatever their
        // phase.
        double throb = 0.75 + 0.25 * std::sin(2 * M_PI * 10 * t);
        double tone =
            0.55 * std::sin(2 * M_PI * 40 * t) + 0.35 * std::sin(2 * M_PI * 80 * t + 0.5) +
            0.22 * std::sin(2 * M_PI * 120 * t + 1.1) + 0.12 * std::sin(2 * M_PI * 200 * t + 2.0);
        s[i] = float(0.5 * throb * tone + 0.3 * rumble[i] / rumblePeak);
    }
    normalise(s, 0.6);
    return s;
}

bool writeMp3(const std::string& path, const std::vector<float>& samples) {
    lame_t lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 2);
    // Makes LAME reserve the first frame, which is overwritten with the info frame after the
    // flush.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // Room for LAME's worst case of 1.25 bytes per sample, plus slack for the frames still to be
    // flushed.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 16384);
    int bytes = lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(),
                                              int(samples.size()), out.data(), int(out.size()));
    bool ok = bytes >= 0;
    size_t used = ok ? size_t(bytes) : 0;
    if (ok) {
        // The encoder holds back its last samples; without the flush the end of the sound would be
        // lost.
        int tail = lame_encode_flush(lame, out.data() + used, int(out.size() - used));
        ok = tail >= 0;
        used += ok ? size_t(tail) : 0;
    }
    if (ok) {
        // The first frame of the stream is a placeholder for the info frame written now.
        unsigned char tag[2880];
        // Has to come after the flush, when the totals are known, and before lame_close frees the
        // encoder.
        size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (tagSize > 0 && tagSize <= used)
            std::copy(tag, tag + tagSize, out.begin());
    }
    lame_close(lame);
    if (!ok) {
        std::fprintf(stderr, "assetgen: mp3 encoding failed for %s\n", path.c_str());
        return false;
    }
    // Opened only once encoding has succeeded, so a failed encode leaves an existing file as it
    // was.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool written = std::fwrite(out.data(), 1, used, f) == used;
    // fclose comes first in the test so the file is closed even after a short write; it also
    // reports errors from the last buffered bytes.
    return std::fclose(f) == 0 && written;
}

} // namespace assetgen
