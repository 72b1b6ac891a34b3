// A real LV2 tool renders a file through the bundle: lv2apply with band A at
// 1 kHz, +12 dB, compensation off and the other bands bypassed must lift a
// 1 kHz sine by 12.00 dB.
//
//   lv2_apply_level LV2APPLY BUNDLE_FOLDER WORK_DIR
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// At this rate 1 kHz has a period of exactly 48 samples, so the measured second holds 1000 whole
// periods and the RMS has no error from a cut period.
constexpr int rate = 48000;
constexpr int frames = 2 * rate;

bool writeSine(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> samples(2 * static_cast<size_t>(frames));
    // The same sine goes to both channels. Its peak of 0.1 grows to about 0.4 at +12 dB, well
    // below full scale.
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.1 * std::sin(2 * M_PI * 1000.0 * i / rate));
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing may still write data, so its result counts as well as the number of frames written.
    return sf_close(file) == 0 && ok;
}

// The RMS of each channel over the second half of the file.
bool secondHalfRms(const std::string& path, double rms[2])
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A render of another length or channel count fails here instead of being measured.
    if (!file || info.channels != 2 || info.frames != frames)
        return false;
    std::vector<float> samples(2 * static_cast<size_t>(frames));
    sf_readf_float(file, samples.data(), frames);
    sf_close(file);
    double sum[2] = {0, 0};
    // Starting one second in leaves the filter's settling out of the measurement.
    for (int i = frames / 2; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            sum[c] += static_cast<double>(samples[2 * i + c]) * samples[2 * i + c];
    for (int c = 0; c < 2; ++c)
        rms[c] = std::sqrt(sum[c] / (frames / 2));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lv2_apply_level LV2APPLY BUNDLE_FOLDER WORK_DIR\n");
        return 2;
    }
    const std::string in = std::string(argv[3]) + "/sine-1k.wav";
    const std::string out = std::string(argv[3]) + "/sine-1k-eq.wav";
    if (!writeSine(in)) {
        std::fprintf(stderr, "cannot write %s\n", in.c_str());
        return 1;
    }
    // Without this, a file left by an earlier run could be measured if the tool wrote nothing.
    std::remove(out.c_str());
    // The bundle's folder comes first in the search path, before the system's folder. The single
    // quotes keep paths with spaces in one piece.
    std::string command = std::string("LV2_PATH='") + argv[2] + ":/usr/lib/lv2' '" + argv[1] + "' -i '" + in +
        "' -o '" + out + "' -c A_centerFreq 1000 -c A_peakingGain 12 -c A_useGainCompensation 0";
    for (const char* band : {"B", "C", "D", "E"})
        command += std::string(" -c ") + band + "_bypass 1";
    command += " urn:veltrimonics:borvane5";
    std::printf("%s\n", command.c_str());
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "lv2apply failed\n");
        return 1;
    }
    double before[2], after[2];
    if (!secondHalfRms(in, before) || !secondHalfRms(out, after)) {
        std::fprintf(stderr, "cannot read the rendered file\n");
        return 1;
    }
    int failures = 0;
    for (int c = 0; c < 2; ++c) {
        // The ratio of output to input cancels the sine's own level; 12 dB is a ratio of about
        // 3.981.
        const double level = 20.0 * std::log10(after[c] / before[c]);
        char text[32];
        std::snprintf(text, sizeof text, "%+.2f", level);
        std::printf("channel %d: %s dB (%.4f)\n", c, text, level);
        // Comparing the rounded text accepts roughly 11.995 to 12.005 dB.
        if (std::string(text) != "+12.00")
            ++failures;
    }
    return failures ? 1 : 0;
}
