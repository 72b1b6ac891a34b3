#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class MusicPlugin;

// Offline processing of audio files through a plug-in, block by block
// through its replacing process(), as a host would run it.

// Frames per process() call.
constexpr int32_t renderBlockSize = 1024;

// Readies a plug-in whose settings are applied for a render at sampleRate:
// sets the rate, runs a quarter of a second of silence so that the master
// gain's smoother has settled and every coefficient glide has ended, then
// suspends it (clearing the filters' histories), as a host switches a
// plug-in on before playback. The render then starts at the chosen
// settings, without a fade-in from silence.
void prepareForRendering(MusicPlugin& plugin, double sampleRate);

struct RenderOptions
{
    std::filesystem::path input;
    std::filesystem::path output;
    // A sample format name (pcm16, float ...); empty keeps the input's.
    std::string format;
    // Seconds of silence fed after the input so that the filters ring out.
    double tailSeconds = 0;
    bool showProgress = false;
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
};

// Renders options.input into options.output through the plug-in, whose
// settings are applied. Mono files go through both channels and the left
// output is written. The output appears only when complete. Throws
// ToolError for unreadable input or unwritable output, UsageError for an
// output that is the input or a format the output cannot take.
RenderStats renderFile(MusicPlugin& plugin, const RenderOptions& options);

// The output is the input file itself, by whatever spelling.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
