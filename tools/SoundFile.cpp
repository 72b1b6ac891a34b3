#include "tools/SoundFile.h"

#include "tools/ToolError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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
};

struct Extension
{
    const char* extension;
    int major;
};

const Extension extensions[] = {
    {"wav", SF_FORMAT_WAV},   {"wave", SF_FORMAT_WAV},  {"aif", SF_FORMAT_AIFF}, {"aiff", SF_FORMAT_AIFF},
    {"aifc", SF_FORMAT_AIFF}, {"flac", SF_FORMAT_FLAC}, {"ogg", SF_FORMAT_OGG},  {"oga", SF_FORMAT_OGG},
    {"opus", SF_FORMAT_OGG},  {"au", SF_FORMAT_AU},     {"snd", SF_FORMAT_AU},   {"caf", SF_FORMAT_CAF},
    {"w64", SF_FORMAT_W64},   {"rf64", SF_FORMAT_RF64},
};

std::string lowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool formatWorks(int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

std::string majorName(int major)
{
    SF_FORMAT_INFO info{};
    info.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    return "this kind of";
}

} // namespace

SoundFile::SoundFile(SNDFILE* file_, const SF_INFO& info_, const std::string& displayName_)
    : file(file_), info(info_), displayName(displayName_)
{
}

SoundFile::SoundFile(SoundFile&& other) noexcept
    : file(other.file), info(other.info), displayName(std::move(other.displayName)),
      integerBits(other.integerBits), integers(std::move(other.integers))
{
    other.file = nullptr;
}

SoundFile& SoundFile::operator=(SoundFile&& other) noexcept
{
    if (this != &other) {
        if (file)
            sf_close(file);
        file = other.file;
        info = other.info;
        displayName = std::move(other.displayName);
        integerBits = other.integerBits;
        integers = std::move(other.integers);
        other.file = nullptr;
    }
    return *this;
}

SoundFile::~SoundFile()
{
    if (file)
        sf_close(file);
}

SoundFile SoundFile::openForReading(const std::filesystem::path& path)
{
    const std::string name = path.string();
    // Try the file first so that a missing or unreadable one is reported in
    // the system's words, not as an unknown format.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot open " + quote(name) + ": " + std::strerror(errno));
    struct stat st;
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
                            int format, int channels, int sampleRate)
{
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
    SoundFile result(file, info, displayPath.string());
    result.integerBits = integerBitsOf(format);
    return result;
}

std::size_t SoundFile::read(float* interleaved, std::size_t frames)
{
    const sf_count_t n = sf_readf_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (n < 0 || (n == 0 && sf_error(file) != SF_ERR_NO_ERROR))
        throw ToolError("cannot read " + quote(displayName) + ": " + sf_strerror(file));
    return static_cast<std::size_t>(n);
}

void SoundFile::write(const float* interleaved, std::size_t frames)
{
    sf_count_t n = 0;
    if (integerBits > 0) {
        const std::size_t count = frames * static_cast<std::size_t>(info.channels);
        if (integers.size() < count)
            integers.resize(count);
        toLeftJustifiedIntegers(interleaved, integers.data(), count, integerBits);
        n = sf_writef_int(file, integers.data(), static_cast<sf_count_t>(frames));
    } else {
        n = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    }
    if (n != static_cast<sf_count_t>(frames))
        throw ToolError("cannot write " + quote(displayName) + ": " + sf_strerror(file));
}

void SoundFile::close()
{
    if (!file)
        return;
    SNDFILE* f = file;
    file = nullptr;
    sf_write_sync(f);
    const int error = sf_error(f);
    const std::string message = error != SF_ERR_NO_ERROR ? sf_strerror(f) : std::string();
    if (sf_close(f) != 0 || error != SF_ERR_NO_ERROR)
        throw ToolError("cannot write " + quote(displayName) + ": " +
                        (message.empty() ? std::string("error on closing") : message));
}

const SampleFormatName* sampleFormatNames(std::size_t& count)
{
    count = sizeof formatNames / sizeof formatNames[0];
    return formatNames;
}

int majorFormatFromExtension(const std::filesystem::path& path)
{
    const std::string ext = lowerExtension(path);
    for (const Extension& e : extensions)
        if (ext == e.extension)
            return e.major;
    return 0;
}

int chooseOutputFormat(int inputFormat, const std::filesystem::path& output, const std::string& requested,
                       int channels, int sampleRate)
{
    int major = majorFormatFromExtension(output);
    const bool sameContainer = major == 0 || major == (inputFormat & SF_FORMAT_TYPEMASK);
    if (major == 0)
        major = inputFormat & SF_FORMAT_TYPEMASK;
    const int endian = sameContainer ? (inputFormat & SF_FORMAT_ENDMASK) : 0;

    if (!requested.empty()) {
        for (const SampleFormatName& f : formatNames) {
            if (requested != f.name)
                continue;
            int candidates[2] = {f.subFormat, f.subFormat == SF_FORMAT_PCM_S8 ? SF_FORMAT_PCM_U8 : 0};
            for (int sub : candidates) {
                if (sub == 0)
                    continue;
                if (formatWorks(major | sub | endian, channels, sampleRate))
                    return major | sub | endian;
                if (formatWorks(major | sub, channels, sampleRate))
                    return major | sub;
            }
            throw UsageError("format " + quote(requested) + " cannot be written to " + majorName(major) +
                             " files at " + std::to_string(sampleRate) + " Hz");
        }
        throw UsageError("unknown sample format " + quote(requested) +
                         " (pcm8, pcm16, pcm24, pcm32, float, double, ulaw, alaw, vorbis, opus)");
    }

    std::vector<int> candidates;
    if (lowerExtension(output) == "opus")
        candidates.push_back(SF_FORMAT_OPUS);
    candidates.push_back(inputFormat & SF_FORMAT_SUBMASK);
    candidates.insert(candidates.end(), {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_VORBIS});
    for (int sub : candidates) {
        if (formatWorks(major | sub | endian, channels, sampleRate))
            return major | sub | endian;
        if (formatWorks(major | sub, channels, sampleRate))
            return major | sub;
    }
    throw UsageError("no sample format can be written to " + majorName(major) + " files with " +
                     std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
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
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    default:
        return 0;
    }
}

void toLeftJustifiedIntegers(const float* samples, int32_t* out, std::size_t count, int bits)
{
    const double scale = std::ldexp(1.0, bits - 1);
    const double low = -scale;
    const double high = scale - 1;
    const int64_t shift = int64_t(1) << (32 - bits);
    // Adding and taking away 1.5 * 2^52 rounds a value of smaller magnitude
    // to the nearest integer, halves to even, as nearbyint does in the
    // default mode, without a library call per sample.
    constexpr double roundingShift = 6755399441055744.0;
    for (std::size_t i = 0; i < count; ++i) {
        double v = static_cast<double>(samples[i]) * scale;
        // Limited first, so that the rounding works on small magnitudes; a
        // NaN becomes 0.
        v = v >= low ? (v <= high ? v : high) : (v < low ? low : 0.0);
        v = (v + roundingShift) - roundingShift;
        out[i] = static_cast<int32_t>(static_cast<int64_t>(v) * shift);
    }
}
