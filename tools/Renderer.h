#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MusicPlugin;
class OutputTarget;
class SoundFile;

// Offline processing of audio files through a plug-in, block by block
// through its replacing process(), as a host would run it.

// The quality of lossy output when none is asked.
constexpr double defaultQuality = 0.7;

// Frames per process() call.
constexpr int32_t renderBlockSize = 1024;

// Readies a plug-in whose settings are applied for a render at sampleRate:
// sets the rate, runs a quarter of a second of silence so that the master
// gain's smoother has settled and every coefficient glide has ended, then
// suspends it (clearing the filters' histories), as a host switches a
// plug-in on before playback. The render then starts at the chosen
// settings, without a fade-in from silence.
void prepareForRendering(MusicPlugin& plugin, double sampleRate);

// The largest file a container with 32-bit length fields (WAV, AIFF ...)
// can describe, less room for the header and metadata chunks.
constexpr uint64_t classicSizeLimit = 0xFFFFFFFFull - 65536;

struct RenderOptions
{
    // "-" stands for standard input and standard output.
    std::filesystem::path input;
    std::filesystem::path output;
    // A sample format name (pcm16, float ...); empty keeps the input's.
    std::string format;
    // A container by its extension name (wav, flac ...); empty: the
    // output's extension, else the input's container (WAV for a stream).
    std::string type;
    // For lossy output: 0 (smallest) to 1 (best); none gives
    // defaultQuality. Refused for other formats.
    std::optional<double> quality;
    // Seconds of silence fed after the input so that the filters ring out.
    double tailSeconds = 0;
    bool showProgress = false;
    // Audio bytes above which WAV becomes RF64 and other containers with
    // 32-bit lengths are refused; lowered by tests.
    uint64_t sizeLimit = classicSizeLimit;
    // A further instance with the same settings, for every stereo pair (or
    // last odd channel) beyond the first; without it only mono and stereo
    // files can be rendered.
    std::function<std::unique_ptr<MusicPlugin>()> makeInstance;
    // Warnings about the input (shorter than its header says), one line each.
    std::function<void(const std::string&)> warn;
};

struct RenderStats
{
    int sampleRate = 0;
    int channels = 0;
    int outputFormat = 0;
    uint64_t frames = 0;
    double readSeconds = 0;
    double processSeconds = 0;
    double writeSeconds = 0;
    double totalSeconds = 0;
    // Integer output only: samples beyond the format's range, clipped.
    uint64_t clippedSamples = 0;
    // Where samples clipped: the largest magnitude of the output, 1.0 at
    // full scale.
    float peak = 0;
    // Input samples that are no finite number, the frame of the first, and
    // the output frames with such samples.
    uint64_t nonFiniteInputSamples = 0;
    uint64_t firstNonFiniteFrame = 0;
    uint64_t spoiledFrames = 0;
};

// Renders options.input into options.output through the plug-in, whose
// settings are applied. Channels go in pairs through stereo instances; a
// last odd channel goes through both inputs and the left output is written.
// A regular output file appears only when complete; outputs that are no
// regular file (pipes, devices) are written in place. Throws ToolError for
// unreadable input or unwritable output, UsageError for an output that is
// the input or a format the output cannot take.
RenderStats renderFile(MusicPlugin& plugin, const RenderOptions& options);

// An audio file on the target: a temporary file beside a regular one, else
// in place. It carries the texts and other metadata of metadataSource where
// its format holds them.
SoundFile createSoundFile(const OutputTarget& target, const std::filesystem::path& path, int format, int channels,
                          int sampleRate, bool lengthKnown = true, const SoundFile* metadataSource = nullptr);

// The output is the input file itself, by whatever spelling.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Gives every host-visible parameter of to the value it has in from, exactly
// (not through the rounded preset text). Both lists are of one plug-in kind.
void copyParameterValues(MusicPlugin& from, MusicPlugin& to);
