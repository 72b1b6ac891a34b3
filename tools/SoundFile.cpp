#include "tools/SoundFile.h"

#include "tools/AtomicFile.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The first column is compared exactly with the sample format a user requests, and the table's
// order is the order in which the error message lists the names. Unsigned 8-bit has no row of its
// own: chooseOutputFormat reaches it through pcm8.
const SampleFormatName formatNames[] = {
    {"pcm8", SF_FORMAT_PCM_S8, "8-bit integer (unsigned where the container requires it)"},
    {"pcm16", SF_FORMAT_PCM_16, "16-bit integer"},
    {"pcm24", SF_FORMAT_PCM_24, "24-bit integer"},
    {"pcm32", SF_FORMAT_PCM_32, "32-bit integer"},
    {"float", SF_FORMAT_FLOAT, "32-bit float"},
    {"double", SF_FORMAT_DOUBLE, "64-bit float"},
    {"ulaw", SF_FORMAT_ULAW, "u-law, 8 bits"},
    {"alaw", SF_FORMAT_ALAW, "A-law, 8 bits"},
    {"vorbis", SF_FORMAT_VORBIS, "Ogg Vorbis (lossy)"},
    {"opus", SF_FORMAT_OPUS, "Ogg Opus (lossy; 8, 12, 16, 24 or 48 kHz)"},
    {"mp3", SF_FORMAT_MPEG_LAYER_III, "MPEG layer III (lossy)"},
};

// Spellings beside the extension libsndfile gives each format.
struct Alias
{
    const char* extension;
    int major;
};
// These are added after libsndfile's own extensions, so an alias that repeats one of those is
// dropped. They have to be lower case, because lookups lower the wanted name first.
const Alias aliases[] = {
    {"wave", SF_FORMAT_WAV}, {"aif", SF_FORMAT_AIFF}, {"aifc", SF_FORMAT_AIFF}, {"snd", SF_FORMAT_AU},
    {"ogg", SF_FORMAT_OGG},  {"opus", SF_FORMAT_OGG}, {"mp3", SF_FORMAT_MPEG},
    {"svx", SF_FORMAT_SVX},
};

// Sample formats tried, in order, for a container that takes none the user
// or the input asked for.
const int fallbackSubFormats[] = {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_VORBIS,
                                  SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8};

// Only A to Z change, whatever the locale, so the bytes of non-ASCII UTF-8 characters pass through
// untouched.
std::string lowerText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A major format that libsndfile writes with at least one sample format.
bool majorWritable(int major)
{
    // The fallback formats are joined with the named ones so that unsigned 8-bit is tried too.
    // Stereo and mono are both tried, so a format limited to one channel still counts as writable.
    std::vector<int> subs(std::begin(fallbackSubFormats), std::end(fallbackSubFormats));
    for (const SampleFormatName& f : formatNames)
        subs.push_back(f.subFormat);
    for (int sub : subs)
        if (formatWorks(major | sub, 2, 44100) || formatWorks(major | sub, 1, 44100))
            return true;
    return false;
}

// One name a user may give for a container, in lower case and without a dot. Several names can
// share one major format.
struct TypeName
{
    std::string extension;
    int major;
};

// Every name of a format libsndfile can write: its own extensions first
// (where two formats share one, the first listed wins: "wav" is WAV), then
// the other spellings.
const std::vector<TypeName>& writableTypes()
{
    // Built on the first call and kept for the rest of the program, so the probing of formats
    // happens once and the returned reference stays valid.
    static const std::vector<TypeName> types = [] {
        std::vector<TypeName> list;
        // A name already in the list is left alone, which is what makes the first listing win. A
        // format that cannot be written does not take up its name, so a later format with the same
        // extension can still have it.
        const auto add = [&list](const std::string& extension, int major) {
            for (const TypeName& t : list)
                if (t.extension == extension)
                    return;
            if (majorWritable(major))
                list.push_back({extension, major});
        };
        int count = 0;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
        for (int i = 0; i < count; ++i) {
            SF_FORMAT_INFO info{};
            // On the way in this field is an index into libsndfile's list; the call replaces it
            // with the major format itself.
            info.format = i;
            if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension)
                add(lowerText(info.extension), info.format & SF_FORMAT_TYPEMASK);
        }
        for (const Alias& a : aliases)
            add(a.extension, a.major);
        return list;
    }();
    return types;
}

// Reads errno, so it has to run before any other call that may change it.
std::string systemError() { return std::strerror(errno); }

const char* const pipeHint = " (libsndfile cannot read every type from a pipe; name the file instead)";

// Lowest byte first, as RIFF needs: 44100 is 0xAC44 and goes out in four bytes as 44 AC 00 00.
// Bits above the requested bytes are dropped.
void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Highest byte first, as FLAC needs: 4096 in two bytes is 10 00.
void putBig(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The WAVE format tag for a sample format; 0 for those a stream cannot carry.
int wavFormatTag(int sub)
{
    // Signed 8-bit falls to the default because 8-bit samples in WAV are unsigned. The 0 makes
    // canStream refuse the format and createOnDescriptor throw.
    switch (sub) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return 1;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return 3;
    case SF_FORMAT_ALAW:
        return 6;
    case SF_FORMAT_ULAW:
        return 7;
    default:
        return 0;
    }
}

// The header of a WAV stream whose length is not known while it is written:
// RIFF and data sizes 0xFFFFFFFF, as streaming tools write them.
// The texts libsndfile reads and the LIST INFO chunk ids WAV files hold them in.
struct InfoText
{
    int type;
    // Exactly four characters, since infoChunk copies four bytes without looking for an end.
    const char* id;
};
const InfoText infoTexts[] = {{SF_STR_TITLE, "INAM"},   {SF_STR_COPYRIGHT, "ICOP"}, {SF_STR_SOFTWARE, "ISFT"},
                              {SF_STR_ARTIST, "IART"},  {SF_STR_COMMENT, "ICMT"},   {SF_STR_DATE, "ICRD"},
                              {SF_STR_ALBUM, "IPRD"},   {SF_STR_TRACKNUMBER, "ITRK"}, {SF_STR_GENRE, "IGNR"}};

// A LIST INFO chunk of the file's texts; empty when it has none.
std::vector<uint8_t> infoChunk(SNDFILE* source)
{
    // Without a source each text counts as missing, so the result is empty and the header simply
    // has no LIST chunk.
    std::vector<uint8_t> entries;
    for (const InfoText& t : infoTexts) {
        const char* text = source ? sf_get_string(source, t.type) : nullptr;
        if (!text || !*text)
            continue;
        const std::size_t length = std::strlen(text) + 1;  // with its zero byte
        entries.insert(entries.end(), t.id, t.id + 4);
        putLittle(entries, static_cast<uint32_t>(length), 4);
        entries.insert(entries.end(), text, text + length);
        // RIFF chunks start at even offsets, and the padding byte is not counted in the stored
        // length. "Demo" has length 5 with its zero byte, so its entry takes 4 + 4 + 5 + 1 = 14
        // bytes.
        if (length % 2)
            entries.push_back(0);
    }
    if (entries.empty())
        return entries;
    std::vector<uint8_t> chunk = {'L', 'I', 'S', 'T'};
    // The size covers the "INFO" tag as well as the entries, but not "LIST" and the size field: 14
    // bytes of entries give a size of 18 and a chunk of 26 bytes.
    putLittle(chunk, static_cast<uint32_t>(entries.size() + 4), 4);
    chunk.insert(chunk.end(), {'I', 'N', 'F', 'O'});
    chunk.insert(chunk.end(), entries.begin(), entries.end());
    return chunk;
}

// The channel map libsndfile read from a file (from a WAV file's channel
// mask, for one); empty when it has none.
std::vector<int> channelMapOf(SNDFILE* file, int channels)
{
    std::vector<int> map(static_cast<std::size_t>(channels));
    if (!file || channels < 1 ||
        sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) != SF_TRUE)
        return {};
    return map;
}

// The speaker bit of WAVE_FORMAT_EXTENSIBLE's channel mask for a channel
// of libsndfile's map; 0 for those it has none for.
uint32_t speakerBit(int channel)
{
    switch (channel) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT: return 0x1;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT: return 0x2;
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER: return 0x4;
    case SF_CHANNEL_MAP_LFE: return 0x8;
    case SF_CHANNEL_MAP_REAR_LEFT: return 0x10;
    case SF_CHANNEL_MAP_REAR_RIGHT: return 0x20;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return 0x40;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return 0x80;
    case SF_CHANNEL_MAP_REAR_CENTER: return 0x100;
    case SF_CHANNEL_MAP_SIDE_LEFT: return 0x200;
    case SF_CHANNEL_MAP_SIDE_RIGHT: return 0x400;
    case SF_CHANNEL_MAP_TOP_CENTER: return 0x800;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return 0x1000;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return 0x2000;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return 0x4000;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT: return 0x8000;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER: return 0x10000;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return 0x20000;
    default: return 0;
    }
}

// The mask of a map, which WAV can hold only with the speakers in the
// order of their bits; 0 (no speakers named) otherwise.
uint32_t channelMask(const std::vector<int>& map)
{
    uint32_t mask = 0;
    for (int channel : map) {
        const uint32_t bit = speakerBit(channel);
        if (bit == 0 || bit <= mask)
            return 0;
        mask |= bit;
    }
    return mask;
}

// The header of a WAV stream whose length is not known while it is written:
// RIFF and data sizes 0xFFFFFFFF, as streaming tools write them. An
// extensible one carries the source's channel mask.
std::vector<uint8_t> streamingWavHeader(int sub, int channels, int sampleRate, bool extensible,
                                        SNDFILE* metadataSource)
{
    const uint32_t bytes = static_cast<uint32_t>(bytesPerSample(sub));
    std::vector<uint8_t> h;
    const auto tag = [&h](const char* fourCc) { h.insert(h.end(), fourCc, fourCc + 4); };
    tag("RIFF");
    putLittle(h, 0xFFFFFFFFu, 4);
    tag("WAVE");
    tag("fmt ");
    putLittle(h, extensible ? 40 : 16, 4);
    putLittle(h, extensible ? 0xFFFEu : static_cast<uint32_t>(wavFormatTag(sub)), 2);
    putLittle(h, static_cast<uint32_t>(channels), 2);
    putLittle(h, static_cast<uint32_t>(sampleRate), 4);
    putLittle(h, static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(channels) * bytes, 4);
    putLittle(h, static_cast<uint32_t>(channels) * bytes, 2);
    putLittle(h, bytes * 8, 2);
    if (extensible) {
        putLittle(h, 22, 2);
        putLittle(h, bytes * 8, 2);  // valid bits
        putLittle(h, channelMask(channelMapOf(metadataSource, channels)), 4);
        // The sub-format GUID: the format tag, then the standard tail.
        putLittle(h, static_cast<uint32_t>(wavFormatTag(sub)), 2);
        h.insert(h.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    const std::vector<uint8_t> info = infoChunk(metadataSource);
    h.insert(h.end(), info.begin(), info.end());
    tag("data");
    putLittle(h, 0xFFFFFFFFu, 4);
    return h;
}

// A FLAC file without audio: the signature and a STREAMINFO block with no
// frames. libsndfile writes nothing at all until the first samples come.
std::vector<uint8_t> emptyFlac(int channels, int sampleRate, int bits)
{
    // After the signature, 0x80 marks the last metadata block, of type 0 (STREAMINFO), and the
    // next three bytes give its length: 2 + 2 + 3 + 3 + 8 + 16 = 34.
    std::vector<uint8_t> f = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    putBig(f, 4096, 2);  // smallest and largest block size
    putBig(f, 4096, 2);
    putBig(f, 0, 3);  // smallest and largest frame size: unknown
    putBig(f, 0, 3);
    // From the top: 20 bits of sample rate, 3 bits of channels less one, 5 bits of sample width
    // less one, and 36 bits of frame count, left at 0. For 44100 Hz, 2 channels and 16 bits the
    // bytes are 0A C4 42 F0 and four zeros.
    const uint64_t packed = (static_cast<uint64_t>(sampleRate) << 44) |
                            (static_cast<uint64_t>(channels - 1) << 41) | (static_cast<uint64_t>(bits - 1) << 36);
    putBig(f, packed, 8);
    f.insert(f.end(), 16, 0);  // MD5 of no samples: left unset
    return f;
}

// A chunk libsndfile reads into a fixed record, written to another file.
template <typename Record>
void copyRecord(SNDFILE* from, SNDFILE* to, int get, int set)
{
    // Record must be the type both commands expect, as its size is passed along. Nothing is set
    // when the source lacks the chunk, and a refusal by the target is ignored.
    Record record{};
    if (sf_command(from, get, &record, sizeof record) == SF_TRUE)
        sf_command(to, set, &record, sizeof record);
}

// The first number in text after position at, if any.
std::optional<uint64_t> numberAfter(const std::string& text, std::size_t at)
{
    // The digit may stand at the position itself. A position of npos, from a search that found
    // nothing, is past the end and so gives no number.
    while (at < text.size() && !(text[at] >= '0' && text[at] <= '9'))
        ++at;
    if (at >= text.size())
        return std::nullopt;
    uint64_t v = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        v = v * 10 + static_cast<uint64_t>(text[at++] - '0');
    return v;
}

} // namespace

// Takes over the handle: from here on this object closes it.
SoundFile::SoundFile(SNDFILE* file_, const SF_INFO& info_, const std::string& displayName_)
    : file(file_), info(info_), displayName(displayName_)
{
}

// The assignment closes whatever file already holds, so this relies on file starting out null.
SoundFile::SoundFile(SoundFile&& other) noexcept { *this = std::move(other); }

SoundFile& SoundFile::operator=(SoundFile&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own handle. The source is
    // left with a null handle, so only one object closes the file. A new member has to be added to
    // this list or it is lost on every move.
    if (this != &other) {
        if (file)
            sf_close(file);
        file = std::exchange(other.file, nullptr);
        info = other.info;
        displayName = std::move(other.displayName);
        integerBits = other.integerBits;
        integers = std::move(other.integers);
        framesWritten = other.framesWritten;
        framesRead = other.framesRead;
        clippedSamples = other.clippedSamples;
        peak = other.peak;
        writePath = std::move(other.writePath);
        writeDescriptor = other.writeDescriptor;
        readFromPipe = other.readFromPipe;
    }
    return *this;
}

SoundFile::~SoundFile()
{
    // Errors on closing are lost here, and a FLAC output without audio is not completed. Call
    // close() on an output to get both.
    if (file)
        sf_close(file);
}

SoundFile SoundFile::openForReading(const std::filesystem::path& path)
{
    if (path == "-") {
        if (::isatty(STDIN_FILENO))
            throw UsageError("will not read audio from the terminal; pipe it in or name a file");
        SF_INFO info{};
        // SF_FALSE leaves standard input open when the handle is closed.
        SNDFILE* file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (!file)
            throw ToolError(std::string("cannot read 'standard input': ") + sf_strerror(nullptr) + pipeHint);
        SoundFile result(file, info, "standard input");
        struct stat st;
        // Input redirected from a regular file does not count as a pipe. If its kind cannot be
        // found out it does, which only affects the messages and the check for an empty first
        // read.
        result.readFromPipe = ::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode);
        return result;
    }
    const std::string name = path.string();
    // Try the file first so that a missing or unreadable one is reported in
    // the system's words, not as an unknown format.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw ToolError("cannot open " + quote(name) + ": " + systemError());
    struct stat st;
    // A directory can be opened for reading without an error, so it needs its own test. No errno
    // is set in that case, hence the message spelled out below.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ToolError("cannot open " + quote(name) + ": Is a directory");
    }
    ::close(fd);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw ToolError("cannot read " + quote(name) + ": " + sf_strerror(nullptr));
    return SoundFile(file, info, name);
}

SoundFile SoundFile::create(const std::filesystem::path& writePath, const std::filesystem::path& displayPath,
                            int format, int channels, int sampleRate, bool lengthKnown)
{
    // The file opened is writePath while messages name displayPath, so the data may go to a
    // different path from the one the user is told about.
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(writePath.c_str(), SFM_WRITE, &info);
    if (!file)
        throw ToolError("cannot write " + quote(displayPath.string()) + ": " + sf_strerror(nullptr));
    // Should libsndfile still convert a float (a format we round for it not
    // at all), it must clip rather than wrap around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Lets libsndfile turn the file into a plain WAV on closing if it proves small enough. It has
    // to be set before any audio is written.
    if (!lengthKnown && (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64)
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    SoundFile result(file, info, displayPath.string());
    result.integerBits = integerBitsOf(format);
    // Kept for close(), which opens the file again if a FLAC output received no audio.
    result.writePath = writePath;
    return result;
}

SoundFile SoundFile::createOnDescriptor(int fd, bool seekable, const std::string& displayName, int format,
                                        int channels, int sampleRate, const SoundFile* metadataSource)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    const int sub = format & SF_FORMAT_SUBMASK;
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    if (!seekable && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX)) {
        if (wavFormatTag(sub) == 0)
            throw UsageError(describeFormat(format) + " cannot be streamed to " + quote(displayName) +
                             "; choose pcm8 to pcm32, float, double, ulaw or alaw");
        const std::vector<uint8_t> header = streamingWavHeader(sub, channels, sampleRate, major == SF_FORMAT_WAVEX,
                                                               metadataSource ? metadataSource->file : nullptr);
        writeAll(fd, header.data(), header.size(), displayName);
        // The samples follow as libsndfile writes them without a header.
        info.format = SF_FORMAT_RAW | sub | SF_ENDIAN_LITTLE;
    } else if (!seekable && !canStream(format, channels, sampleRate)) {
        std::string streamable;
        for (const TypeName& t : writableTypes()) {
            for (int candidate : {sub, static_cast<int>(SF_FORMAT_PCM_16), static_cast<int>(SF_FORMAT_FLOAT),
                                  static_cast<int>(SF_FORMAT_VORBIS), static_cast<int>(SF_FORMAT_MPEG_LAYER_III)}) {
                if (formatWorks(t.major | candidate, channels, sampleRate) &&
                    canStream(t.major | candidate, channels, sampleRate)) {
                    streamable += (streamable.empty() ? "" : ", ") + t.extension;
                    break;
                }
            }
        }
        throw UsageError(containerName(major) + " files cannot be written to " + quote(displayName) +
                         ", which is a pipe; --type chooses one that can: " + streamable);
    }
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file)
        throw ToolError("cannot write " + quote(displayName) + ": " + sf_strerror(nullptr));
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    info.format = format;
    SoundFile result(file, info, displayName);
    result.integerBits = integerBitsOf(format);
    result.writeDescriptor = fd;
    return result;
}

std::optional<uint64_t> SoundFile::getFrames() const
{
    // Decoders that cannot tell the length of a stream give huge counts.
    constexpr sf_count_t implausible = sf_count_t(1) << 48;
    if (info.frames < 0 || info.frames >= implausible)
        return std::nullopt;
    // A WAV stream marks its length unknown with a placeholder, which
    // libsndfile takes as that many bytes of audio: the frames it gives
    // hold all but the last partial frame of the placeholder's bytes.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const uint64_t frameBytes =
        static_cast<uint64_t>(bytesPerSample(info.format)) * static_cast<uint64_t>(info.channels);
    if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && frameBytes > 0) {
        const uint64_t low = static_cast<uint64_t>(info.frames) * frameBytes;
        for (uint64_t bytes = low; bytes < low + frameBytes; ++bytes)
            if (isStreamingPlaceholder(bytes))
                return std::nullopt;
    }
    return static_cast<uint64_t>(info.frames);
}

std::string SoundFile::describeTruncation() const
{
    // libsndfile reads as much as there is and notes in its log where a
    // chunk is shorter than its header says, as "data : 40000 (should be
    // 25000)".
    std::vector<char> log(16384, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    std::string text(log.data());
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        line.erase(0, line.find_first_not_of(" \t"));
        const bool audioChunk = line.rfind("data ", 0) == 0 || line.rfind("SSND ", 0) == 0 ||
                                line.rfind("Data Size ", 0) == 0;
        const std::size_t should = line.find("(should be");
        if (!audioChunk || should == std::string::npos)
            continue;
        const std::optional<uint64_t> promised = numberAfter(line, line.find(':'));
        const std::optional<uint64_t> present = numberAfter(line, should);
        // Streams mark an unknown length with a placeholder.
        if (promised && present && *promised > *present && !isStreamingPlaceholder(*promised) &&
            !isStreamingPlaceholder(*promised + 8))
            return "its header promises " + std::to_string(*promised) + " bytes of audio, but only " +
                   std::to_string(*present) + " are there";
    }
    return std::string();
}

void SoundFile::copyMetadataFrom(const SoundFile& source)
{
    // Each call fails harmlessly where this format has no room for the item.
    for (int type : {SF_STR_TITLE, SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST, SF_STR_COMMENT, SF_STR_DATE,
                     SF_STR_ALBUM, SF_STR_LICENSE, SF_STR_TRACKNUMBER, SF_STR_GENRE})
        if (const char* text = sf_get_string(source.file, type))
            sf_set_string(file, type, text);

    copyRecord<SF_BROADCAST_INFO>(source.file, file, SFC_GET_BROADCAST_INFO, SFC_SET_BROADCAST_INFO);
    copyRecord<SF_CART_INFO>(source.file, file, SFC_GET_CART_INFO, SFC_SET_CART_INFO);
    uint32_t cueCount = 0;
    sf_command(source.file, SFC_GET_CUE_COUNT, &cueCount, sizeof cueCount);
    // SF_CUES holds up to 100 points.
    if (cueCount > 0 && cueCount <= 100)
        copyRecord<SF_CUES>(source.file, file, SFC_GET_CUE, SFC_SET_CUE);
    copyRecord<SF_INSTRUMENT>(source.file, file, SFC_GET_INSTRUMENT, SFC_SET_INSTRUMENT);
    std::vector<int> map = channelMapOf(source.file, source.info.channels);
    if (!map.empty() && source.info.channels == info.channels)
        sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
}

void SoundFile::setQuality(double quality)
{
    // Vorbis knows no other mode and refuses the command; its quality is
    // variable anyway. What the commands return differs by format (the MP3
    // encoder's own status comes back), so it tells nothing here.
    int mode = SF_BITRATE_MODE_VARIABLE;
    sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 1.0 - quality;
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
}

// The buffer needs room for frames times channels floats. Fewer frames than asked for is no error,
// and 0 means the end of the audio; an error is thrown only once no frames come with it, so
// samples decoded before it still reach the caller.
std::size_t SoundFile::read(float* interleaved, std::size_t frames)
{
    const sf_count_t n = sf_readf_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (n < 0 || (n == 0 && sf_error(file) != SF_ERR_NO_ERROR))
        throw ToolError("cannot read " + quote(displayName) + ": " + sf_strerror(file) +
                        (readFromPipe ? pipeHint : ""));
    // The header claims audio but the very first read from the pipe gives none. The test of
    // framesRead keeps an ordinary end of the stream from being taken for this.
    if (n == 0 && readFromPipe && framesRead == 0 && getFrames().value_or(0) > 0)
        throw ToolError("cannot read " + quote(displayName) + ": " + describeFormat(info.format) +
                        " gives no audio from a pipe" + pipeHint);
    framesRead += static_cast<uint64_t>(n);
    return static_cast<std::size_t>(n);
}

void SoundFile::write(const float* interleaved, std::size_t frames)
{
    const std::size_t count = frames * static_cast<std::size_t>(info.channels);
    sf_count_t n = 0;
    if (integerBits > 0) {
        // The buffer only grows and is used again for each block, so blocks of equal size allocate
        // once.
        if (integers.size() < count)
            integers.resize(count);
        const std::size_t clipped = toLeftJustifiedIntegers(interleaved, integers.data(), count, integerBits);
        // The loudest sample of the output lies in a block that clipped, if
        // any did: only those are searched.
        if (clipped > 0) {
            clippedSamples += clipped;
            // The peak is taken from the floats before limiting, so it can exceed 1.0 and tell how
            // far the output went over. A NaN leaves it unchanged, because std::max keeps its
            // first argument when the comparison fails.
            for (std::size_t i = 0; i < count; ++i)
                peak = std::max(peak, std::fabs(interleaved[i]));
        }
        // libsndfile keeps the top bits of each 32-bit integer for narrower formats, which is why
        // the samples are left-justified.
        n = sf_writef_int(file, integers.data(), static_cast<sf_count_t>(frames));
    } else {
        n = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    }
    if (n != static_cast<sf_count_t>(frames))
        throw ToolError("cannot write " + quote(displayName) + ": " + sf_strerror(file));
    framesWritten += frames;
}

void SoundFile::close()
{
    if (!file)
        return;
    // The handle is given up first, so that neither a second call nor the destructor closes it
    // again, even when this function throws.
    SNDFILE* f = std::exchange(file, nullptr);
    sf_write_sync(f);
    const int error = sf_error(f);
    // The text has to be fetched before sf_close, which frees the handle it belongs to.
    const std::string message = error != SF_ERR_NO_ERROR ? sf_strerror(f) : std::string();
    if (sf_close(f) != 0 || error != SF_ERR_NO_ERROR)
        throw ToolError("cannot write " + quote(displayName) + ": " +
                        (message.empty() ? std::string("error on closing") : message));

    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC && framesWritten == 0) {
        // The lower bound keeps the width less one from going negative in emptyFlac for a format
        // without an integer width.
        const int bits = std::max(8, integerBitsOf(info.format));
        const std::vector<uint8_t> header = emptyFlac(info.channels, info.samplerate, bits);
        if (writeDescriptor >= 0) {
            writeAll(writeDescriptor, header.data(), header.size(), displayName);
        } else {
            // There is no O_CREAT: create() has already made the file, and a path that has since
            // vanished is an error.
            const int fd = ::open(writePath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                throw ToolError("cannot write " + quote(displayName) + ": " + systemError());
            // The descriptor has to be closed on failure too before the error goes on to the
            // caller.
            try {
                writeAll(fd, header.data(), header.size(), displayName);
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::close(fd);
        }
    }
}

const SampleFormatName* sampleFormatNames(std::size_t& count)
{
    // The table is static, so the returned pointer stays valid; count receives its number of rows.
    count = sizeof formatNames / sizeof formatNames[0];
    return formatNames;
}

int majorFormatFromName(const std::string& name)
{
    // The result is 0 for an unknown name, which callers can tell from any real container.
    const std::string wanted = lowerText(name);
    for (const TypeName& t : writableTypes())
        if (t.extension == wanted)
            return t.major;
    return 0;
}

// "Song.WAV" gives "wav". A name without an extension, such as "-" or "take1", gives an empty
// string, which chooseOutputFormat takes as no wish for a container.
std::string lowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    return lowerText(ext);
}

int majorFormatFromExtension(const std::filesystem::path& path) { return majorFormatFromName(lowerExtension(path)); }

std::string writableTypeNames()
{
    std::vector<std::string> names;
    for (const TypeName& t : writableTypes())
        names.push_back(t.extension);
    // The types are held in libsndfile's order, so they are sorted here for the reader.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "" : ", ") + n;
    return list;
}

int chooseOutputFormat(int inputFormat, const std::filesystem::path& output, const std::string& requested,
                       int channels, int sampleRate, const std::string& typeName)
{
    // A type name given explicitly wins over the extension of the output path, which is then not
    // looked at.
    const std::string extension = typeName.empty() ? lowerExtension(output) : lowerText(typeName);
    int major = 0;
    if (!typeName.empty() || !extension.empty()) {
        major = majorFormatFromName(extension);
        if (major == 0)
            throw UsageError((typeName.empty() ? "unknown output extension " + quote("." + extension)
                                               : "unknown output type " + quote(typeName)) +
                             "; the types that can be written are " + writableTypeNames());
    }
    // With neither a type nor an extension, as for standard output, the input's container is kept.
    const bool sameContainer = major == 0 || major == (inputFormat & SF_FORMAT_TYPEMASK);
    if (major == 0)
        major = inputFormat & SF_FORMAT_TYPEMASK;
    // The byte order is carried over only within the same container, as another one may not allow
    // it.
    const int endian = sameContainer ? (inputFormat & SF_FORMAT_ENDMASK) : 0;

    // Tries the input's byte order first and then the container's default. The result is the full
    // format, or 0 if neither works.
    const auto works = [&](int sub) {
        if (formatWorks(major | sub | endian, channels, sampleRate))
            return major | sub | endian;
        if (formatWorks(major | sub, channels, sampleRate))
            return major | sub;
        return 0;
    };

    if (!requested.empty()) {
        for (const SampleFormatName& f : formatNames) {
            if (requested != f.name)
                continue;
            // For pcm8 the signed form is tried first and then the unsigned one, so a WAV output
            // gets unsigned samples. For other names the second entry is 0 and is skipped.
            for (int sub : {f.subFormat, f.subFormat == SF_FORMAT_PCM_S8 ? SF_FORMAT_PCM_U8 : 0})
                if (sub != 0)
                    if (const int format = works(sub))
                        return format;
            // Reached when the name is known but does not work here. A format asked for by name is
            // refused rather than replaced by a fallback.
            throw UsageError("format " + quote(requested) + " cannot be written to " + containerName(major) +
                             " files at " + std::to_string(sampleRate) + " Hz");
        }
        std::string names;
        for (const SampleFormatName& f : formatNames)
            names += (names.empty() ? "" : ", ") + std::string(f.name);
        throw UsageError("unknown sample format " + quote(requested) + " (" + names + ")");
    }

    std::vector<int> candidates;
    // The name "opus" leads to the Ogg container, for which the fallbacks would settle on Vorbis,
    // so Opus has to be tried ahead of them.
    if (extension == "opus")
        candidates.push_back(SF_FORMAT_OPUS);
    // A compressed input's coding stays within its own kind of container:
    // libsndfile may accept MP3 inside WAV and then fail to write it.
    if (sameContainer || bytesPerSample(inputFormat) > 0)
        candidates.push_back(inputFormat & SF_FORMAT_SUBMASK);
    // The first candidate that works wins. A 16-bit WAV going to FLAC stays 16-bit, while an MP3
    // going to WAV skips its own coding and becomes 32-bit float, the first fallback.
    candidates.insert(candidates.end(), std::begin(fallbackSubFormats), std::end(fallbackSubFormats));
    for (int sub : candidates)
        if (const int format = works(sub))
            return format;
    throw UsageError("no sample format can be written to " + containerName(major) + " files with " +
                     std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
}

bool canStream(int format, int channels, int sampleRate)
{
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV || (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX)
        return wavFormatTag(format & SF_FORMAT_SUBMASK) != 0;
    int ends[2];
    // Non-blocking, so that a header larger than the pipe cannot hang.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open_fd(ends[1], SFM_WRITE, &info, SF_FALSE);
    if (file)
        sf_close(file);
    ::close(ends[0]);
    ::close(ends[1]);
    return file != nullptr;
}

// Asks libsndfile about the whole combination, since a container may take a sample format only at
// certain channel counts or rates.
bool formatWorks(int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

bool isLossy(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

bool isStreamingPlaceholder(uint64_t dataBytes)
{
    constexpr uint64_t twoGiB = uint64_t(1) << 31;
    return dataBytes == 0xFFFFFFFFu || (dataBytes < twoGiB && dataBytes >= twoGiB - 65536);
}

int bytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    // 0 stands for codings without a fixed size per sample, such as Vorbis or MP3.
    // chooseOutputFormat uses it to recognise a compressed input.
    default:
        return 0;
    }
}

std::string containerName(int major)
{
    SF_FORMAT_INFO info{};
    info.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    // Worded to fit the messages, which put "files" after the name.
    return "this kind of";
}

std::string describeFormat(int format)
{
    SF_FORMAT_INFO major{};
    major.format = format & SF_FORMAT_TYPEMASK;
    SF_FORMAT_INFO sub{};
    sub.format = format & SF_FORMAT_SUBMASK;
    const bool haveMajor = sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0 && major.name;
    const bool haveSub = sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0 && sub.name;
    return std::string(haveMajor ? major.name : "unknown container") + ", " +
           (haveSub ? sub.name : "unknown sample format");
}

int integerBitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
    // u-law and A-law store 8 bits but are encoded from 16-bit samples, so rounding is done at 16
    // bits. This is why the value differs from bytesPerSample.
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    // 0 sends write() down the float path, where nothing is rounded or counted as clipped here.
    default:
        return 0;
    }
}

// Scales to integers of the given width and puts them in the top bits of 32, returning how many
// samples were out of range. At 16 bits, 0.5 becomes 16384 and is stored as 16384 * 65536 =
// 1073741824. A sample of -1.0 just fits as -32768, while 1.0 becomes 32768, is limited to 32767
// and counts as clipped.
std::size_t toLeftJustifiedIntegers(const float* samples, int32_t* out, std::size_t count, int bits)
{
    const double scale = std::ldexp(1.0, bits - 1);
    const double low = -scale;
    const double high = scale - 1;
    // A factor rather than a shift, as the values may be negative. It is 65536 for 16 bits and 1
    // for 32 bits.
    const int64_t shift = int64_t(1) << (32 - bits);
    // Adding and taking away 1.5 * 2^52 rounds a value of smaller magnitude
    // to the nearest integer, halves to even, as nearbyint does in the
    // default mode, without a library call per sample.
    constexpr double roundingShift = 6755399441055744.0;
    // Branch-free, so that the loop stays vectorised.
    std::size_t clipped = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = static_cast<double>(samples[i]) * scale;
        // Values too large for the rounding trick are clipped anyway.
        const double rounded = (v + roundingShift) - roundingShift;
        // Limited after rounding, so that only what no integer of the format
        // holds counts as clipped; a NaN becomes 0.
        const double limited = rounded >= low ? (rounded <= high ? rounded : high) : (rounded < low ? low : 0.0);
        // Both comparisons are false for a NaN, so it is not counted.
        clipped += static_cast<std::size_t>(rounded > high) + static_cast<std::size_t>(rounded < low);
        // The product is formed in 64 bits and fits in 32 because of the limits: at 16 bits the
        // lowest is -32768 * 65536, which is exactly the smallest int32_t.
        out[i] = static_cast<int32_t>(static_cast<int64_t>(limited) * shift);
    }
    return clipped;
}
