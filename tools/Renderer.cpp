/*
 * Renders a sound file through the plug-in, block by block, into another file or stream.
 * renderFile first checks the input and options, settles the output format, and sets up one
 * plug-in instance per channel pair with the same parameter values; each goes through
 * prepareForRendering before real audio. The loop then reads, processes in place, checks and
 * writes one block at a time, with silence for the tail after the input ends. A regular output
 * file appears only at the final commit, so an exception before it leaves none behind.
 */
#include "tools/Renderer.h"

#include "framework/MusicPlugin.h"
#include "framework/NumberText.h"
#include "framework/ParameterList.h"
#include "framework/RealParam.h"
#include "tools/AtomicFile.h"
#include "tools/OutputTarget.h"
#include "tools/ProgressBar.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Containers whose length fields have 32 bits.
bool hasClassicSizeLimit(int major)
{
    // Takes the bare container type: callers mask with SF_FORMAT_TYPEMASK first, or the subtype
    // bits would keep the cases from matching. RF64 falls to the default, which switches off the
    // byte count in renderFile.
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_AU:
    case SF_FORMAT_SVX:
    case SF_FORMAT_VOC:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void refuseSize(int major, const std::filesystem::path& output)
{
    throw ToolError(quote(output.string()) + " would pass the 4 GiB that " + containerName(major) +
                    " files can hold; write .rf64, .w64, .caf or .flac instead");
}

// One stereo instance per pair of channels; the last of an odd count goes
// through both of its instance's inputs.
struct ChannelGroup
{
    MusicPlugin* plugin;
    std::size_t first;
    bool pair;
};

// Standard input or output may be the file at the other end of the render
// (render - a.wav < a.wav, render a.wav - >> a.wav): that is refused as a
// named file is. Only regular files count; /dev/null may well be both.
void refuseSameStandardFile(const std::filesystem::path& input, const std::filesystem::path& output)
{
    if (input != "-" && output != "-")
        return;
    struct stat in, out;
    const bool haveIn = input == "-" ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(input.c_str(), &in) == 0;
    const bool haveOut = output == "-" ? ::fstat(STDOUT_FILENO, &out) == 0 : ::stat(output.c_str(), &out) == 0;
    // Device and inode numbers together identify a file whatever its name. The tests run left to
    // right, so in and out are read only after their stat calls succeeded.
    if (!haveIn || !haveOut || !S_ISREG(in.st_mode) || !S_ISREG(out.st_mode) || in.st_dev != out.st_dev ||
        in.st_ino != out.st_ino)
        return;
    if (input == "-" && output == "-")
        throw UsageError("standard input and standard output are the same file; choose another output");
    if (input == "-")
        throw UsageError("standard input is the output file " + quote(output.string()) + "; choose another output");
    throw UsageError("standard output is the input file " + quote(input.string()) + "; choose another output");
}

// Samples that are no finite number (NaN, infinity).
std::size_t countNonFinite(const float* samples, std::size_t count)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n += std::isfinite(samples[i]) ? 0 : 1;
    return n;
}

// Frames with at least one sample that is no finite number.
std::size_t countNonFiniteFrames(const float* interleaved, std::size_t frames, std::size_t width)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < frames; ++i)
        n += countNonFinite(interleaved + i * width, width) > 0 ? 1 : 0;
    return n;
}

} // namespace

// Pairs parameters by index, so both plug-ins need the same parameters in the same order; surplus
// ones in a longer target keep their values.
void copyParameterValues(MusicPlugin& from, MusicPlugin& to)
{
    ParameterList& source = from.getParameters();
    ParameterList& target = to.getParameters();
    for (int32_t i = 0; i < source.size() && i < target.size(); ++i)
        target.get(i)->setStoredValue(source.get(i)->getStoredValue());
}

RenderStats renderFile(MusicPlugin& plugin, const RenderOptions& options)
{
    const Clock::time_point start = Clock::now();
    RenderStats stats;
    const auto warn = [&options](const std::string& text) {
        if (options.warn)
            options.warn(text);
    };

    Clock::time_point t = Clock::now();
    SoundFile input = SoundFile::openForReading(options.input);
    stats.readSeconds += secondsSince(t);

    // Comes before the OutputTarget is made, so a refused render has not touched the file.
    if (options.input != "-" && options.output != "-" && isSameFile(options.input, options.output))
        throw UsageError(quote(options.output.string()) + " is the input file; choose another output");
    refuseSameStandardFile(options.input, options.output);
    const int channels = input.getChannels();
    if (channels < 1)
        throw ToolError(quote(input.getDisplayName()) + " has no channels");
    // Channels past the second need further instances, so from here on makeInstance is known to be
    // set whenever there are more than two.
    if (channels > 2 && !options.makeInstance)
        throw ToolError(quote(input.getDisplayName()) + " has " + std::to_string(channels) +
                        " channels; only mono and stereo files can be rendered here");
    const RealParam& rate = plugin.getSampleRate();
    // Refused here because prepareForRendering later sets this rate on each instance through
    // setValue, without a check of its own.
    if (input.getSampleRate() < rate.getMin() || input.getSampleRate() > rate.getMax())
        throw ToolError(quote(input.getDisplayName()) + " has the sample rate " +
                        std::to_string(input.getSampleRate()) + " Hz; the equaliser takes " +
                        formatGeneral(rate.getMin(), 7) + " to " + formatGeneral(rate.getMax(), 7) + " Hz");
    // The negated comparison also refuses NaN, and infinity would have no frame count for llround
    // below.
    if (!(options.tailSeconds >= 0) || !std::isfinite(options.tailSeconds))
        throw UsageError("the tail must be a number of seconds, 0 or more");
    const std::string truncation = input.describeTruncation();
    if (!truncation.empty())
        warn(quote(input.getDisplayName()) + " is shorter than its header says: " + truncation +
             "; rendering what is there");

    stats.sampleRate = input.getSampleRate();
    stats.channels = channels;
    OutputTarget target(options.output, "audio");
    // Standard output, or a pipe without an extension, gets WAV unless a
    // type is named.
    std::string type = options.type;
    if (type.empty() && (target.isStream() || target.isStandardOutput()) && !options.output.has_extension())
        type = "wav";
    int format = chooseOutputFormat(input.getFormat(), options.output, options.format, channels, stats.sampleRate, type);
    // An extensible input stays extensible, with its channel mask, and so
    // does every WAV of more than two channels; plain stereo stays plain.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
        ((input.getFormat() & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX || channels > 2)) {
        // Swaps only the container and keeps sample type and byte order; if formatWorks refuses
        // that combination, the plain format stays.
        const int extensible = SF_FORMAT_WAVEX | (format & (SF_FORMAT_SUBMASK | SF_FORMAT_ENDMASK));
        if (formatWorks(extensible, channels, stats.sampleRate))
            format = extensible;
    }

    const std::optional<uint64_t> inputFrames = input.getFrames();
    const uint64_t tailFrames = static_cast<uint64_t>(std::llround(options.tailSeconds * stats.sampleRate));
    // For instance, 3 bytes a sample in 2 channels make 6 bytes a frame, so 10 million frames
    // count as 60 million bytes.
    const uint64_t frameBytes = static_cast<uint64_t>(bytesPerSample(format)) * static_cast<uint64_t>(channels);
    const int major = format & SF_FORMAT_TYPEMASK;
    // Only files have lengths to fill in at the end; streams mark them unknown.
    const bool limited = hasClassicSizeLimit(major) && !target.isStream();
    if (limited && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX)) {
        // RF64 where the file may pass the limit; libsndfile turns an RF64
        // file of unknown length that stays small into WAV again.
        if (!inputFrames || (*inputFrames + tailFrames) * frameBytes > options.sizeLimit)
            format = SF_FORMAT_RF64 | (format & SF_FORMAT_SUBMASK);
    } else if (limited && inputFrames && (*inputFrames + tailFrames) * frameBytes > options.sizeLimit) {
        // The length is known, so the render stops before any audio is processed; an unknown
        // length is watched in the loop instead.
        refuseSize(major, options.output);
    }
    if (options.quality && !isLossy(format))
        throw UsageError("--quality is for the lossy formats (vorbis, opus, mp3); " + describeFormat(format) +
                         (major == SF_FORMAT_FLAC ? " is lossless" : " is not lossy"));
    // Asked again of the final format: a WAV turned into RF64 above is no longer counted, while
    // major still names the type chosen before.
    const bool countBytes = hasClassicSizeLimit(format & SF_FORMAT_TYPEMASK) && !target.isStream();
    stats.outputFormat = format;

    SoundFile output =
        createSoundFile(target, options.output, format, channels, stats.sampleRate, inputFrames.has_value(), &input);
    if (isLossy(format))
        output.setQuality(options.quality.value_or(defaultQuality));

    // Instances: the given one for the first pair, copies for the others.
    std::vector<std::unique_ptr<MusicPlugin>> extraInstances;
    std::vector<ChannelGroup> groups;
    // Five channels give groups starting at 0, 2 and 4, the last without a partner; mono gives one
    // such group.
    for (std::size_t first = 0; first < static_cast<std::size_t>(channels); first += 2) {
        MusicPlugin* instance = &plugin;
        if (first > 0) {
            extraInstances.push_back(options.makeInstance());
            // Copied before prepareForRendering, so the silent run already works with the final
            // values.
            copyParameterValues(plugin, *extraInstances.back());
            // The pointer stays good when extraInstances grows, because the vector moves the
            // unique_ptr and not the plug-in.
            instance = extraInstances.back().get();
        }
        groups.push_back({instance, first, first + 1 < static_cast<std::size_t>(channels)});
    }
    for (const ChannelGroup& group : groups)
        prepareForRendering(*group.plugin, stats.sampleRate);

    const std::size_t block = static_cast<std::size_t>(renderBlockSize);
    const std::size_t width = static_cast<std::size_t>(channels);
    std::vector<float> interleaved(block * width);
    // One set of buffers serves all groups, as each group's output is back in interleaved before
    // the next one starts.
    std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
    float* outputs[2] = {outLeft.data(), outRight.data()};

    uint64_t tailLeft = tailFrames;
    uint64_t inputFramesRead = 0;
    // A total of 0 makes the bar show the time done, at sampleRate frames a second.
    ProgressBar progress(stderr, "rendering", inputFrames ? *inputFrames + tailLeft : 0, options.showProgress,
                         stats.sampleRate);

    bool inputDone = false;
    // A short read does not end the input; only a read of 0 frames does, and the same pass then
    // goes on to the tail. With blocks of 512, a tail of 1000 frames would come as 512 and 488,
    // and the next pass has n = 0 and leaves the loop.
    for (;;) {
        std::size_t n = 0;
        t = Clock::now();
        if (!inputDone) {
            n = input.read(interleaved.data(), block);
            inputFramesRead += n;
            if (n == 0)
                inputDone = true;
        }
        if (inputDone) {
            n = static_cast<std::size_t>(std::min<uint64_t>(tailLeft, block));
            std::fill(interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(n * width), 0.0f);
            tailLeft -= n;
        }
        stats.readSeconds += secondsSince(t);
        if (n == 0)
            break;
        // Must be counted before processing, which overwrites interleaved with the output.
        const std::size_t badInput = countNonFinite(interleaved.data(), n * width);
        if (badInput > 0 && stats.nonFiniteInputSamples == 0) {
            const auto first = std::find_if(interleaved.begin(), interleaved.end(),
                                            [](float v) { return !std::isfinite(v); });
            // stats.frames is still the count before this block: with 1024 done, index 7 in a
            // stereo buffer is frame 3 of the block, so 1027.
            stats.firstNonFiniteFrame = stats.frames + static_cast<uint64_t>(first - interleaved.begin()) / width;
        }
        stats.nonFiniteInputSamples += badInput;

        t = Clock::now();
        // Each group reads and writes its own channels only, so working in place leaves the later
        // groups' input untouched.
        for (const ChannelGroup& group : groups) {
            const std::size_t left = group.first;
            const std::size_t right = group.pair ? left + 1 : left;
            for (std::size_t i = 0; i < n; ++i) {
                inLeft[i] = interleaved[i * width + left];
                inRight[i] = interleaved[i * width + right];
            }
            const float* inputs[2] = {inLeft.data(), group.pair ? inRight.data() : inLeft.data()};
            group.plugin->process(inputs, outputs, static_cast<int32_t>(n));
            for (std::size_t i = 0; i < n; ++i) {
                interleaved[i * width + left] = outLeft[i];
                // For a lone channel right equals left, and storing outRight would overwrite the
                // result just written.
                if (group.pair)
                    interleaved[i * width + right] = outRight[i];
            }
        }
        stats.processSeconds += secondsSince(t);
        // A sample that is no number spoils the filters' state, which the
        // equaliser clears at the end of the block; finite input must give
        // finite output.
        const std::size_t badOutput = countNonFiniteFrames(interleaved.data(), n, width);
        // Nonfinite output is accepted only if the same block also had nonfinite input.
        if (badOutput > 0 && badInput == 0)
            throw ToolError("the equaliser gave " + std::to_string(badOutput) + " output frames that are no finite "
                            "number from finite input, in the block from frame " + std::to_string(stats.frames) +
                            (target.getAtomicFile() ? "; nothing is written" : "; the output stops there"));
        stats.spoiledFrames += badOutput;

        // A length not known in advance may still pass the limit.
        if (countBytes && (stats.frames + n) * frameBytes > options.sizeLimit)
            refuseSize(format & SF_FORMAT_TYPEMASK, options.output);
        t = Clock::now();
        output.write(interleaved.data(), n);
        stats.writeSeconds += secondsSince(t);

        // Advanced only after the write, as the checks above need the position where this block
        // begins. Tail frames count too, so the total is input plus tail.
        stats.frames += n;
        progress.update(stats.frames);
    }
    // Clears the bar first, so that a warning shown on the same terminal does not run into it.
    progress.finish();
    if (stats.nonFiniteInputSamples > 0)
        warn(quote(input.getDisplayName()) + " holds " + std::to_string(stats.nonFiniteInputSamples) +
             (stats.nonFiniteInputSamples == 1 ? " sample that is" : " samples that are") +
             " no finite number (NaN or infinity), the first in frame " + std::to_string(stats.firstNonFiniteFrame) +
             "; " + std::to_string(stats.spoiledFrames) +
             " output frames are spoiled, each to the end of its block of " + std::to_string(renderBlockSize) +
             " at most");
    if (inputFrames && inputFramesRead < *inputFrames)
        warn(quote(input.getDisplayName()) + " ended after " + std::to_string(inputFramesRead) + " of the " +
             std::to_string(*inputFrames) + " frames its header gives; rendering what is there");

    t = Clock::now();
    // Closing lets libsndfile finish the header, so it must come before commit puts the file in
    // place.
    output.close();
    target.commit();
    stats.writeSeconds += secondsSince(t);
    stats.totalSeconds = secondsSince(start);
    if (integerBitsOf(format) > 0)
        stats.clippedSamples = output.getClippedSamples();
    stats.peak = output.getPeak();
    return stats;
}

SoundFile createSoundFile(const OutputTarget& target, const std::filesystem::path& path, int format, int channels,
                          int sampleRate, bool lengthKnown, const SoundFile* metadataSource)
{
    // With an atomic file the audio goes to its temporary path until the caller commits the
    // target; otherwise it goes straight to the open descriptor. lengthKnown matters only to the
    // first branch.
    SoundFile file = target.getAtomicFile()
                         ? SoundFile::create(target.getAtomicFile()->getTemporaryPath(), path, format, channels,
                                             sampleRate, lengthKnown)
                         : SoundFile::createOnDescriptor(target.getDescriptor(), target.isSeekable(),
                                                         target.getDisplayName(), format, channels, sampleRate,
                                                         metadataSource);
    if (metadataSource)
        file.copyMetadataFrom(*metadataSource);
    return file;
}

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    // With the error_code form a missing file raises no exception: an output that does not exist
    // yet simply counts as different.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void prepareForRendering(MusicPlugin& plugin, double sampleRate)
{
    // The rate is set first, so that the silence below already runs at the rate of the file.
    plugin.getSampleRate().setValue(sampleRate);
    std::vector<float> silence(static_cast<std::size_t>(renderBlockSize), 0.0f);
    std::vector<float> left(silence.size()), right(silence.size());
    const float* inputs[2] = {silence.data(), silence.data()};
    float* outputs[2] = {left.data(), right.data()};
    // A quarter of a second, rounded up: 12000 frames at 48000 Hz, 5513 at 22050 Hz. The output is
    // thrown away.
    uint64_t remaining = static_cast<uint64_t>(std::ceil(sampleRate * 0.25));
    while (remaining > 0) {
        const int32_t n = static_cast<int32_t>(std::min<uint64_t>(remaining, silence.size()));
        plugin.process(inputs, outputs, n);
        remaining -= static_cast<uint64_t>(n);
    }
    plugin.suspend();
}

