/*
 * Shared helpers for the tool tests: a temporary directory for each test, reading and writing of
 * sound and text files, and repeatable noise. Fixtures derive from TempDirTest and build file
 * names with path(), which the free functions then take. Sound data passes between them as
 * interleaved floats, so what writeSound stored can be read by readSound and compared with
 * sameBits.
 */
#pragma once

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh directory per test, removed afterwards.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // name afterwards. If it fails, dir stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "borvane5-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The name is joined as it stands, so "sub/../in.wav" reaches the tool unsimplified.
    std::filesystem::path path(const std::string& name) const { return dir / name; }

    // Names of everything in the directory, to see that nothing was left behind.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
};

struct Sound
{
    SF_INFO info{};
    std::vector<float> samples; // interleaved
};

// The sample count should be a multiple of channels, as a partial last frame is dropped. A failed
// ASSERT returns from this helper only, and the calling test runs on.
inline void writeSound(const std::filesystem::path& path, int format, int channels, int rate,
                       const std::vector<float>& samples)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(f);
}

// 2000 stereo frames with a title, an artist and a comment, and broadcast
// data where given, for the tests of metadata carried over.
inline void writeTaggedSound(const std::filesystem::path& path, int format, const SF_BROADCAST_INFO* bext = nullptr)
{
    SF_INFO info{};
    info.format = format;
    info.channels = 2;
    info.samplerate = 44100;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_set_string(f, SF_STR_TITLE, "Take 3");
    sf_set_string(f, SF_STR_ARTIST, "The Band");
    sf_set_string(f, SF_STR_COMMENT, "rough mix");
    if (bext) {
        // sf_command takes a non-const pointer, hence the cast. Broadcast data has to be set
        // before any audio is written.
        EXPECT_EQ(sf_command(f, SFC_SET_BROADCAST_INFO, const_cast<SF_BROADCAST_INFO*>(bext), sizeof *bext), SF_TRUE);
    }
    std::vector<float> samples(4000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * static_cast<float>(i % 7) / 7.0f;
    sf_writef_float(f, samples.data(), 2000);
    sf_close(f);
}

inline Sound readSound(const std::filesystem::path& path)
{
    Sound s;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &s.info);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and an
    // empty Sound returned.
    EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!f)
        return s;
    // Block by block up to the end: a saved WAV stream gives no true length.
    std::vector<float> block(4096 * static_cast<std::size_t>(s.info.channels));
    // n counts frames, so n times the channels samples are valid; the last block is usually not
    // full.
    for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;)
        s.samples.insert(s.samples.end(), block.begin(), block.begin() + n * s.info.channels);
    sf_close(f);
    return s;
}

// Deterministic test material in -amplitude..amplitude.
inline std::vector<float> noise(std::size_t count, float amplitude = 0.5f, uint32_t seed = 1)
{
    std::vector<float> out(count);
    for (float& v : out) {
        // Unsigned arithmetic wraps at 2^32, so the same seed gives the same sequence on every
        // platform.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, and
        // less 1 they run from -1 to just under 1.
        v = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// The same samples, bit for bit.
inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // Stricter than ==: 0.0 and -0.0 count as different, while identical NaNs count as equal. The
    // size check comes first so that memcmp stays within both vectors.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

inline void writeText(const std::filesystem::path& path, const std::string& data)
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete on return. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string readText(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
