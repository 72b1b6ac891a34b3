#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An audio file opened through libsndfile, closed with the object.
// Samples travel as interleaved 32-bit floats at full scale 1.0. Writes to
// integer formats convert here, not in libsndfile (whose clipping path
// rounds down): each sample times 2^(bits-1), rounded to the nearest
// integer (halves to even), clipped to the format's range; no dither.
class SoundFile
{
public:
    // Throws ToolError naming the file when it cannot be opened or decoded.
    static SoundFile openForReading(const std::filesystem::path& path);
    // Creates the file at writePath; messages name displayPath, the file the
    // user asked for (writePath may be a temporary file beside it).
    static SoundFile create(const std::filesystem::path& writePath, const std::filesystem::path& displayPath,
                            int format, int channels, int sampleRate);

    SoundFile(SoundFile&& other) noexcept;
    SoundFile& operator=(SoundFile&& other) noexcept;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    ~SoundFile();

    int getChannels() const { return info.channels; }
    int getSampleRate() const { return info.samplerate; }
    int getFormat() const { return info.format; }
    sf_count_t getFrames() const { return info.frames; }
    const std::string& getDisplayName() const { return displayName; }

    // Reads up to frames frames; returns how many were read, 0 at the end.
    std::size_t read(float* interleaved, std::size_t frames);
    void write(const float* interleaved, std::size_t frames);
    // Closes the file, reporting a failure that only shows at the end.
    void close();

private:
    SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& displayName);

    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::string displayName;
    // Bits of the integer samples libsndfile is handed, 0 to write floats.
    int integerBits = 0;
    std::vector<int32_t> integers;
};

// The container kinds and sample formats the tool offers, and their names.
struct SampleFormatName
{
    const char* name;
    int subFormat;
    const char* description;
};
const SampleFormatName* sampleFormatNames(std::size_t& count);

// Major format (SF_FORMAT_WAV ...) for a file name's extension; 0 if unknown.
int majorFormatFromExtension(const std::filesystem::path& path);

// The complete format of an output file: the container follows the output's
// extension, else the input's; the sample format is the requested one (a
// name of sampleFormatNames), else the input's where the container takes it,
// else the first of float, pcm24, pcm16, vorbis that it takes. Throws
// UsageError for an unknown name or a format the container cannot hold.
int chooseOutputFormat(int inputFormat, const std::filesystem::path& output, const std::string& requested,
                       int channels, int sampleRate);

// "WAV (Microsoft), 32 bit float", for messages.
std::string describeFormat(int format);

// The bits to which the tool rounds samples for a format: the sample size
// of integer formats, 16 for u-law and A-law (companded from 16 bits), 0
// for the formats that take floats.
int integerBitsOf(int format);

// Samples as left-justified 32-bit integers of that many bits: times
// 2^(bits-1), rounded to nearest (halves to even), clipped to the range.
void toLeftJustifiedIntegers(const float* samples, int32_t* out, std::size_t count, int bits);
