#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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
    // "-" reads standard input, where the format can be read from a pipe.
    static SoundFile openForReading(const std::filesystem::path& path);
    // Creates the file at writePath; messages name displayPath, the file the
    // user asked for (writePath may be a temporary file beside it). An RF64
    // file of a length not known in advance may become plain WAV on closing,
    // should it stay below 4 GiB.
    static SoundFile create(const std::filesystem::path& writePath, const std::filesystem::path& displayPath,
                            int format, int channels, int sampleRate, bool lengthKnown = true);
    // Writes to an open descriptor that is no regular file, which stays
    // open. A seekable one (a character device) is written as a file; a pipe
    // gets a stream: WAV with its length fields marked unknown, or a format
    // that libsndfile streams (canStream). Throws UsageError for others. A
    // WAV stream carries the texts of metadataSource in its header, since
    // nothing can be added once the samples flow.
    static SoundFile createOnDescriptor(int fd, bool seekable, const std::string& displayName, int format,
                                        int channels, int sampleRate, const SoundFile* metadataSource = nullptr);

    SoundFile(SoundFile&& other) noexcept;
    SoundFile& operator=(SoundFile&& other) noexcept;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    ~SoundFile();

    int getChannels() const { return info.channels; }
    int getSampleRate() const { return info.samplerate; }
    int getFormat() const { return info.format; }
    // The frames the header gives, or nothing where the length is unknown
    // (a stream from a pipe, whose header holds a placeholder).
    std::optional<uint64_t> getFrames() const;
    const std::string& getDisplayName() const { return displayName; }

    // Where the header promises more than the file holds: a sentence for a
    // warning that says how much; empty otherwise. From libsndfile's account
    // of the header, so valid after opening for reading.
    std::string describeTruncation() const;

    // Carries over what libsndfile read of the source's metadata (texts,
    // broadcast and cart chunks, cue points, instrument) as far as this
    // file's format can hold it. Before the first write.
    void copyMetadataFrom(const SoundFile& source);

    // For the lossy formats (isLossy): quality from 0 (smallest file) to 1
    // (best), as libsndfile's compression level 1 - quality, in the
    // variable-bitrate mode where the format has one. Before the first write.
    void setQuality(double quality);

    // Reads up to frames frames; returns how many were read, 0 at the end.
    // From a pipe, a type that gives no audio at all there is an error.
    std::size_t read(float* interleaved, std::size_t frames);
    void write(const float* interleaved, std::size_t frames);
    // Closes the file, reporting a failure that only shows at the end.
    void close();

    // Samples that lay beyond an integer format's range, and the largest
    // magnitude written (searched only where samples clipped, so 0 when
    // none did), for the clipping report.
    uint64_t getClippedSamples() const { return clippedSamples; }
    float getPeak() const { return peak; }

private:
    SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& displayName);

    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::string displayName;
    // Bits of the integer samples libsndfile is handed, 0 to write floats.
    int integerBits = 0;
    std::vector<int32_t> integers;
    uint64_t framesWritten = 0;
    uint64_t framesRead = 0;
    uint64_t clippedSamples = 0;
    float peak = 0;
    // Where an empty FLAC output gets its header (libsndfile writes none
    // without audio): the path, or the descriptor of a stream.
    std::filesystem::path writePath;
    int writeDescriptor = -1;
    // Read from a pipe, where libsndfile cannot read every type.
    bool readFromPipe = false;
};

// The container kinds and sample formats the tool offers, and their names.
struct SampleFormatName
{
    const char* name;
    int subFormat;
    const char* description;
};
const SampleFormatName* sampleFormatNames(std::size_t& count);

// A file name's extension without its dot, in lower case ("wav" for
// "Take.WAV"); empty when it has none.
std::string lowerExtension(const std::filesystem::path& path);

// Major format (SF_FORMAT_WAV ...) for a file name's extension, as
// libsndfile names its writable formats ("wav", "flac", "caf" ...) and the
// usual other spellings ("aif", "ogg", "opus", "mp3" ...); 0 if unknown.
int majorFormatFromExtension(const std::filesystem::path& path);
int majorFormatFromName(const std::string& name);
// The names majorFormatFromName knows, of the formats libsndfile can write.
std::string writableTypeNames();

// The complete format of an output: the container is typeName's (an
// extension without its dot) when given, else the output's extension, else
// the input's; the sample format is the requested one (a name of
// sampleFormatNames), else the input's where the container takes it, else
// the first of float, pcm24, pcm16, vorbis, mp3 that it takes. Throws
// UsageError for an unknown name or extension or a format the container
// cannot hold.
int chooseOutputFormat(int inputFormat, const std::filesystem::path& output, const std::string& requested,
                       int channels, int sampleRate, const std::string& typeName = std::string());

// Whether libsndfile can write the complete format with these channels
// and this sample rate.
bool formatWorks(int format, int channels, int sampleRate);

// Whether libsndfile can write the format to a pipe (tried on a pipe of
// our own); WAV can always be streamed by SoundFile itself.
bool canStream(int format, int channels, int sampleRate);

// A header's audio length that stands for "not known": all bits set, or
// (as sox writes it before an effect that changes the length) a size within
// 64 KiB below 2 GiB.
bool isStreamingPlaceholder(uint64_t dataBytes);

// Vorbis, Opus and MPEG: the formats --quality applies to.
bool isLossy(int format);

// Bytes per sample of a format with fixed-size samples; 0 for compressed
// ones (FLAC, Vorbis ...).
int bytesPerSample(int format);

// "WAV (Microsoft)" for a major format, to go before "files" in messages.
std::string containerName(int major);

// "WAV (Microsoft), 32 bit float", for messages.
std::string describeFormat(int format);

// The bits to which the tool rounds samples for a format: the sample size
// of integer formats, 16 for u-law and A-law (companded from 16 bits), 0
// for the formats that take floats.
int integerBitsOf(int format);

// Samples as left-justified 32-bit integers of that many bits: times
// 2^(bits-1), rounded to nearest (halves to even), clipped to the range.
// Returns how many were clipped.
std::size_t toLeftJustifiedIntegers(const float* samples, int32_t* out, std::size_t count, int bits);
