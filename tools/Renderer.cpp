#include "tools/Renderer.h"

#include "framework/MusicPlugin.h"
#include "framework/NumberText.h"
#include "tools/AtomicFile.h"
#include "tools/ProgressBar.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void prepareForRendering(MusicPlugin& plugin, double sampleRate)
{
    plugin.getSampleRate().setValue(sampleRate);
    std::vector<float> silence(static_cast<std::size_t>(renderBlockSize), 0.0f);
    std::vector<float> left(silence.size()), right(silence.size());
    const float* inputs[2] = {silence.data(), silence.data()};
    float* outputs[2] = {left.data(), right.data()};
    uint64_t remaining = static_cast<uint64_t>(std::ceil(sampleRate * 0.25));
    while (remaining > 0) {
        const int32_t n = static_cast<int32_t>(std::min<uint64_t>(remaining, silence.size()));
        plugin.process(inputs, outputs, n);
        remaining -= static_cast<uint64_t>(n);
    }
    plugin.suspend();
}

RenderStats renderFile(MusicPlugin& plugin, const RenderOptions& options)
{
    const Clock::time_point start = Clock::now();
    RenderStats stats;

    Clock::time_point t = Clock::now();
    SoundFile input = SoundFile::openForReading(options.input);
    stats.readSeconds += secondsSince(t);

    if (isSameFile(options.input, options.output))
        throw UsageError(quote(options.output.string()) + " is the input file; choose another output");
    const int channels = input.getChannels();
    if (channels < 1 || channels > 2)
        throw ToolError(quote(options.input.string()) + " has " + std::to_string(channels) +
                        " channels; only mono and stereo files can be rendered");
    const RealParam& rate = plugin.getSampleRate();
    if (input.getSampleRate() < rate.getMin() || input.getSampleRate() > rate.getMax())
        throw ToolError(quote(options.input.string()) + " has the sample rate " +
                        std::to_string(input.getSampleRate()) + " Hz; the equaliser takes " +
                        formatGeneral(rate.getMin(), 7) + " to " + formatGeneral(rate.getMax(), 7) + " Hz");
    if (!(options.tailSeconds >= 0) || !std::isfinite(options.tailSeconds))
        throw UsageError("the tail must be a number of seconds, 0 or more");

    stats.sampleRate = input.getSampleRate();
    stats.channels = channels;
    stats.outputFormat =
        chooseOutputFormat(input.getFormat(), options.output, options.format, channels, stats.sampleRate);

    AtomicFile target(options.output);
    SoundFile output = SoundFile::create(target.getTemporaryPath(), options.output, stats.outputFormat, channels,
                                         stats.sampleRate);

    prepareForRendering(plugin, stats.sampleRate);

    const std::size_t block = static_cast<std::size_t>(renderBlockSize);
    std::vector<float> interleaved(block * static_cast<std::size_t>(channels));
    std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
    const float* inputs[2] = {inLeft.data(), channels == 2 ? inRight.data() : inLeft.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    const uint64_t inputFrames = input.getFrames() > 0 ? static_cast<uint64_t>(input.getFrames()) : 0;
    uint64_t tailLeft = static_cast<uint64_t>(std::llround(options.tailSeconds * stats.sampleRate));
    ProgressBar progress(stderr, "rendering", inputFrames + tailLeft, options.showProgress);

    bool inputDone = false;
    for (;;) {
        std::size_t n = 0;
        t = Clock::now();
        if (!inputDone) {
            n = input.read(interleaved.data(), block);
            if (n == 0)
                inputDone = true;
        }
        if (inputDone) {
            n = static_cast<std::size_t>(std::min<uint64_t>(tailLeft, block));
            std::fill(interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(n * channels), 0.0f);
            tailLeft -= n;
        }
        stats.readSeconds += secondsSince(t);
        if (n == 0)
            break;

        t = Clock::now();
        if (channels == 2) {
            for (std::size_t i = 0; i < n; ++i) {
                inLeft[i] = interleaved[2 * i];
                inRight[i] = interleaved[2 * i + 1];
            }
        } else {
            std::copy(interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(n), inLeft.begin());
        }
        plugin.process(inputs, outputs, static_cast<int32_t>(n));
        if (channels == 2) {
            for (std::size_t i = 0; i < n; ++i) {
                interleaved[2 * i] = outLeft[i];
                interleaved[2 * i + 1] = outRight[i];
            }
        } else {
            std::copy(outLeft.begin(), outLeft.begin() + static_cast<std::ptrdiff_t>(n), interleaved.begin());
        }
        stats.processSeconds += secondsSince(t);

        t = Clock::now();
        output.write(interleaved.data(), n);
        stats.writeSeconds += secondsSince(t);

        stats.frames += n;
        progress.update(stats.frames);
    }
    progress.finish();

    t = Clock::now();
    output.close();
    target.commit();
    stats.writeSeconds += secondsSince(t);
    stats.totalSeconds = secondsSince(start);
    return stats;
}
