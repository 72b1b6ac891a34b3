/*
 * Synthesises the stereo test signal sample by sample and holds the settings that go with it. One
 * zero-filled buffer covers all three sections: the noise loop fills its start, the sweep loop its
 * end, and the stretch neither touches is the gap. Both loops shape their edges with fade. No
 * outside state is involved, so repeated calls give equal signals.
 */
#include "tools/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double pi = 3.14159265358979323846;

// Gain of a 10 ms raised-cosine fade at both ends of a segment.
double fade(std::size_t i, std::size_t length)
{
    // At 44100 Hz this is 441 samples: i = 0 gets gain 0, i = 220 about 0.5, and i = 441 onward 1
    // until the mirrored fade at the end. The length must be at least 1, or length - 1 wraps.
    const double fadeLength = 0.01 * demoSampleRate;
    const double fromEdge = static_cast<double>(std::min(i, length - 1 - i));
    if (fromEdge >= fadeLength)
        return 1.0;
    return 0.5 - 0.5 * std::cos(pi * fromEdge / fadeLength);
}

} // namespace

std::vector<float> makeDemoSignal()
{
    const auto frames = [](double seconds) { return static_cast<std::size_t>(seconds * demoSampleRate); };
    const std::size_t noise = frames(demoNoiseSeconds);
    const std::size_t gap = frames(demoGapSeconds);
    const std::size_t sweep = frames(demoSweepSeconds);
    std::vector<float> out(2 * (noise + gap + sweep), 0.0f);

    // The fixed seed and the wrap of unsigned arithmetic modulo 2^32 make the sequence repeatable.
    // Dividing by 2^31 and subtracting 1 maps a state to -1 up to, but not including, 1.
    uint32_t state = 12345;
    const auto uniform = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    };
    for (std::size_t i = 0; i < noise; ++i) {
        const double g = 0.25 * fade(i, noise);
        out[2 * i] = static_cast<float>(g * uniform());
        out[2 * i + 1] = static_cast<float>(g * uniform());
    }

    // Exponential sweep: the phase is the integral of f0 * (f1/f0)^(t/T).
    const double f0 = 20.0, f1 = 20000.0, duration = demoSweepSeconds;
    const double k = std::log(f1 / f0);
    for (std::size_t i = 0; i < sweep; ++i) {
        const double t = static_cast<double>(i) / demoSampleRate;
        // At t = 0 the exponential is 1 and the phase 0, so the sine starts at a zero crossing.
        const double phase = 2.0 * pi * f0 * duration / k * (std::exp(t / duration * k) - 1.0);
        const float v = static_cast<float>(0.5 * fade(i, sweep) * std::sin(phase));
        const std::size_t at = noise + gap + i;
        out[2 * at] = v;
        out[2 * at + 1] = v;
    }
    return out;
}

const std::vector<std::string>& demoSettings()
{
    static const std::vector<std::string> settings = {
        "masterGain=-2dB",
        "A:centerFreq=80",     "A:peakingGain=+6dB",  "A:Q=0.7", "A:type=Kestro A",
        "B:centerFreq=300",    "B:peakingGain=-5dB",  "B:Q=2",   "B:type=Kestro B",
        "C:centerFreq=1.2kHz", "C:peakingGain=+4dB",  "C:Q=3",   "C:type=Orfanidis",
        "D:centerFreq=4k",     "D:peakingGain=-6dB",  "D:Q=1.4", "D:type=Kestro A",
        "D:useGainCompensation=off",
        "E:centerFreq=12k",    "E:peakingGain=+5dB",  "E:Q=0.8", "E:type=Orfanidis",
    };
    return settings;
}
