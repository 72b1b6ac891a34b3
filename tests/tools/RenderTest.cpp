/*
 * Calls the renderer inside the test process and compares its files with what the equaliser
 * computes by itself. reference() makes one process() call over the whole input, while the
 * renderer works in blocks, so equal bits show that blocks and file handling change nothing. Both
 * sides get their settings from configure() and the same preparation, which has to stay so for the
 * comparison to mean anything. The other tests cover the choice of format, rounding, metadata,
 * damaged input and the state of the directory after a failure.
 */
#include "tools/Renderer.h"

#include "ToolTestSupport.h"
#include "equaliser/Borvane.h"
#include "tools/ParameterSetting.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <cmath>
#include <iterator>
#include <unistd.h>

namespace {

// A mix of gains, filter types, a bypassed band and a band without gain compensation, so that a
// setting lost on the way is likely to change the samples.
const char* const settings[] = {"masterGain=-2dB", "A:centerFreq=100",   "A:peakingGain=+9dB",
                                "A:Q=0.5",         "B:type=Orfanidis",   "B:centerFreq=3k",
                                "B:peakingGain=0.3x", "C:bypass=on",     "D:useGainCompensation=off",
                                "D:peakingGain=2x"};

void configure(Borvane& plugin)
{
    for (const char* s : settings)
        applySetting(plugin.getParameters(), s);
}

// What the plug-in makes of the input in one process() call after the same
// preparation: the reference for the renderer's blocks and file handling.
std::vector<float> reference(const std::vector<float>& interleaved, int channels, int rate)
{
    Borvane plugin;
    configure(plugin);
    // Must come before process(), as in the renderer; otherwise the output would begin with the
    // gains and filters still gliding to their settings.
    prepareForRendering(plugin, rate);
    const std::size_t frames = interleaved.size() / channels;
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = interleaved[i * channels];
        // For mono, channels - 1 is 0, so both sides get the same sample, and the loop at the end
        // keeps the left output alone. For stereo this is the second sample of the frame.
        right[i] = interleaved[i * channels + channels - 1];
    }
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    plugin.process(in, out, static_cast<int32_t>(frames));
    std::vector<float> result;
    for (std::size_t i = 0; i < frames; ++i) {
        result.push_back(outLeft[i]);
        if (channels == 2)
            result.push_back(outRight[i]);
    }
    return result;
}

} // namespace

// Gives the tests a render() with the common settings and keeps the warnings it causes.
class RenderTest : public TempDirTest
{
protected:
    RenderStats render(const std::string& in, const std::string& out, const std::string& format = "",
                       double tail = 0)
    {
        Borvane plugin;
        configure(plugin);
        RenderOptions options;
        options.input = path(in);
        options.output = path(out);
        options.format = format;
        options.tailSeconds = tail;
        // The instances made here have default settings. The test with 3 to 5 channels can pass
        // only if the renderer carries the settings of the configured plug-in over to them.
        options.makeInstance = [] { return std::make_unique<Borvane>(); };
        options.warn = [this](const std::string& text) { warnings.push_back(text); };
        return renderFile(plugin, options);
    }

    // Grows over the calls of render() within a test, in the order the warnings came; a test that
    // renders twice clears it in between where it matters.
    std::vector<std::string> warnings;
};

TEST_F(RenderTest, OutputIsBitForBitWhatTheEqualiserComputes)
{
    // Lengths that are no multiple of the block size; two sample rates.
    struct Case
    {
        int channels;
        int rate;
        std::size_t frames;
    };
    // With blocks of 1024 frames, 5000 leaves a last block of 904 and 3001 one of 953.
    for (const Case c : {Case{2, 48000, 5000}, Case{1, 44100, 3001}}) {
        const std::vector<float> input = noise(c.frames * c.channels);
        writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.channels, c.rate, input);
        const RenderStats stats = render("in.wav", "out.wav");
        EXPECT_EQ(stats.frames, c.frames);

        const Sound out = readSound(path("out.wav"));
        EXPECT_EQ(out.info.channels, c.channels);
        EXPECT_EQ(out.info.samplerate, c.rate);
        EXPECT_EQ(out.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_TRUE(sameBits(out.samples, reference(input, c.channels, c.rate))) << c.channels << " channels";
        // Guards against settings without effect, with which the comparison above would pass for a
        // renderer that merely copied its input.
        EXPECT_FALSE(sameBits(out.samples, input));
    }
}

TEST_F(RenderTest, PreparedPluginStartsAtItsSettings)
{
    Borvane plugin;
    configure(plugin);
    // Replaces the -2 dB from configure(), so that the smoothed gain has the simple target 1.0.
    applySetting(plugin.getParameters(), "masterGain=0dB");
    prepareForRendering(plugin, 44100);
    EXPECT_NEAR(plugin.getSmoothedGain(), 1.0, 1e-9);
    for (int band = 0; band < Borvane::numSections; ++band) {
        const BiquadCoeffs& active = plugin.getSection(band).getActive();
        const BiquadCoeffs& target = plugin.getSection(band).getTarget();
        // Index 2 is band C, which configure() bypasses.
        if (band == 2) // bypassed: its glide waits
            continue;
        // The glide has ended, within its truncation of the target.
        EXPECT_EQ(plugin.getSection(band).getInterpolator().getRemaining(), 0) << band;
        EXPECT_NEAR(active.b0, target.b0, 1e-4) << band;
        EXPECT_NEAR(active.feedback1, target.feedback1, 1e-4) << band;
        EXPECT_NEAR(active.feedforward2, target.feedforward2, 1e-4) << band;
        // The filters' memory must be cleared after the preparation, so that nothing from it
        // sounds in the first frames.
        for (double s : plugin.getSection(band).getState())
            EXPECT_EQ(s, 0.0) << band;
    }
}

TEST_F(RenderTest, OutputFormatFollowsInputExtensionAndRequest)
{
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    struct Case
    {
        int input;
        const char* output;
        const char* format;
        int expected;
    };
    // An extension decides the container, and a name without one keeps the input's. The sample
    // format is kept where the container holds it. Otherwise a substitute is taken: float becomes
    // 24 bits in FLAC, and MP3 or Vorbis input becomes float in WAV. pcm8 is unsigned in WAV and
    // signed in AIFF.
    const Case cases[] = {
        {wav16, "out.wav", "", wav16},
        {wav16, "out", "", wav16},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "out", "", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {wav16, "out.mp3", "", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {wav16, "out.caf", "", SF_FORMAT_CAF | SF_FORMAT_PCM_16},
        {wav16, "out.W64", "", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
        {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.wav", "", wavFloat},
        {wav16, "out.wav", "float", wavFloat},
        {wav16, "OUT.AIFF", "double", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {wavFloat, "out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {wavFloat, "out.ogg", "", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.wav", "", wavFloat},
        {wav16, "out.wav", "pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {wav16, "out.aiff", "pcm8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
    };
    // Leaves out the bits for byte order, which the expected values do not state.
    const int mask = SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK;
    for (const Case& c : cases)
        EXPECT_EQ(chooseOutputFormat(c.input, c.output, c.format, 2, 44100) & mask, c.expected)
            << c.output << " " << c.format;

    EXPECT_THROW(chooseOutputFormat(wav16, "out.flac", "float", 2, 44100), UsageError);
    EXPECT_THROW(chooseOutputFormat(wav16, "out.wav", "mpeg", 2, 44100), UsageError);
    // An unknown extension is an error and does not fall back to the input's type, unlike a
    // missing one.
    for (const char* unknown : {"out.xyz", "out.x", "out.txt"})
        EXPECT_THROW(chooseOutputFormat(wav16, unknown, "", 2, 44100), UsageError) << unknown;
    // The type named outright wins over the name.
    EXPECT_EQ(chooseOutputFormat(wav16, "-", "", 2, 44100, "flac") & mask, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}

TEST_F(RenderTest, ReadsAndWritesOtherContainersThroughLibsndfile)
{
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, noise(4000));
    for (const char* name : {"out.flac", "out.aiff", "out.ogg"}) {
        render("in.wav", name);
        const Sound out = readSound(path(name));
        EXPECT_EQ(out.info.frames, 2000) << name;
        // Ogg is lossy here, so the test compares lengths and types and not samples.
        EXPECT_EQ(out.info.format & SF_FORMAT_TYPEMASK, majorFormatFromExtension(name)) << name;

        // And read as input.
        render(name, "back.wav");
        const Sound back = readSound(path("back.wav"));
        EXPECT_EQ(back.info.frames, 2000) << name;
        EXPECT_EQ(back.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV) << name;
    }
}

TEST_F(RenderTest, IntegerOutputRoundsToNearestAndClipsAtFullScale)
{
    // In steps of the format's least significant bit, then at full scale.
    const double steps[] = {1.4, 1.6, -1.4, -1.6, 0.4, -0.4, 3.0};
    const float fullScale[] = {1.0f, 1.5f, -1.0f, -1.5f};
    struct Case
    {
        const char* format;
        int bits;
    };
    for (const Case c : {Case{"pcm8", 8}, Case{"pcm16", 16}, Case{"pcm24", 24}, Case{"pcm32", 32}}) {
        // One step of the format when full scale is 1.0: for 16 bits 2^-15, that is 1/32768.
        const double lsb = std::ldexp(1.0, 1 - c.bits);
        std::vector<float> input;
        for (double s : steps)
            input.push_back(static_cast<float>(s * lsb));
        input.insert(input.end(), std::begin(fullScale), std::end(fullScale));
        const long long max = (1LL << (c.bits - 1)) - 1;
        // 1.6 steps round to 2 and -1.4 to -1, where cutting off would give 1 and -1. At 16 bits
        // 1.0 would be 32768, one more than the format holds, and is clipped to 32767; -1.0 is
        // exactly -32768 and needs no clipping.
        const std::vector<long long> expected = {1, 2, -1, -2, 0, 0, 3, max, max, -max - 1, -max - 1};

        writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, input);
        Borvane plugin;
        // With the five bands bypassed, what is left to change a sample is the writing itself.
        for (const char* band : {"A", "B", "C", "D", "E"})
            applySetting(plugin.getParameters(), std::string(band) + ":bypass=on");
        RenderOptions options;
        options.input = path("in.wav");
        options.output = path("out.wav");
        options.format = c.format;
        renderFile(plugin, options);

        SF_INFO info{};
        SNDFILE* f = sf_open(path("out.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        std::vector<int> raw(input.size());
        EXPECT_EQ(sf_read_int(f, raw.data(), static_cast<sf_count_t>(raw.size())),
                  static_cast<sf_count_t>(raw.size()));
        sf_close(f);
        std::vector<long long> samples;
        // sf_read_int puts a sample into the upper bits of a 32-bit integer. A 16-bit sample of 3
        // is read as 196608, and shifting by 32 - 16 gives 3 again.
        for (int v : raw)
            samples.push_back(v >> (32 - c.bits));
        EXPECT_EQ(samples, expected) << c.format;
    }
}

TEST_F(RenderTest, BypassedEqualiserGivesIntegerFilesBackUnchanged)
{
    // Writing must scale exactly as reading does and round, so that neither
    // the scale nor the denormal guard's tiny offset (positive on the left,
    // negative on the right) moves a sample to another integer.
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(6000, 0.9f));
    Borvane plugin;
    for (const char* band : {"A", "B", "C", "D", "E"})
        applySetting(plugin.getParameters(), std::string(band) + ":bypass=on");
    RenderOptions options;
    options.input = path("in.wav");
    options.output = path("out.wav");
    renderFile(plugin, options);
    const Sound in = readSound(path("in.wav"));
    const Sound out = readSound(path("out.wav"));
    EXPECT_EQ(out.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Both files hold 16-bit integers and are read in the same way, so equal floats here mean
    // equal integers in the files.
    EXPECT_TRUE(sameBits(out.samples, in.samples));
}

TEST_F(RenderTest, TailLetsTheFiltersRingOut)
{
    std::vector<float> impulse(200, 0.0f);
    // The impulse is the very last sample, so almost the whole response can appear only in the
    // tail.
    impulse[199] = 1.0f;
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, impulse);
    const RenderStats stats = render("in.wav", "out.wav", "", 0.25);
    // 0.25 s at 8000 Hz adds 2000 frames to the 200 of the input.
    EXPECT_EQ(stats.frames, 200u + 2000u);
    const Sound out = readSound(path("out.wav"));
    ASSERT_EQ(out.samples.size(), 2200u);
    // This is 201 samples after the impulse. A tail merely padded with zeros would have the right
    // length but fail here.
    EXPECT_GT(std::abs(out.samples[400]), 1e-6f);
    EXPECT_EQ(readSound(path("in.wav")).samples.size(), 200u);
}

TEST_F(RenderTest, FailuresNameTheFileAndLeaveNothingBehind)
{
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, noise(200));
    writeText(path("notes.wav"), "not audio at all");
    writeText(path("keep.wav"), "existing output");
    std::filesystem::create_directory(path("sub"));
    // Another name for the input: writing through it would destroy the file being read.
    std::filesystem::create_symlink(path("in.wav"), path("link.wav"));
    const std::vector<std::string> before = entries();

    struct Case
    {
        const char* input;
        std::string output;
        const char* format;
        bool usage;
        std::string message;
    };
    const std::string d = dir.string();
    // "usage" tells whether a UsageError is expected, as for a clash with the input or an unknown
    // format, or the ToolError of a failed file operation. The clash must also be found when the
    // same file is spelled through sub/.. or reached through the link.
    const Case cases[] = {
        {"missing.wav", "keep.wav", "", false,
         "cannot open '" + d + "/missing.wav': No such file or directory"},
        {"notes.wav", "keep.wav", "", false, "cannot read '" + d + "/notes.wav'"},
        {"sub", "keep.wav", "", false, "cannot open '" + d + "/sub': Is a directory"},
        {"in.wav", "in.wav", "", true, "is the input file"},
        {"in.wav", "sub/../in.wav", "", true, "is the input file"},
        {"in.wav", "link.wav", "", true, "is the input file"},
        {"in.wav", "keep.wav", "float32", true, "unknown sample format 'float32'"},
        {"in.wav", "nowhere/out.wav", "", false,
         "cannot create '" + d + "/nowhere/out.wav': No such file or directory"},
        {"in.wav", "sub", "", false, "cannot write '" + d + "/sub': Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            render(c.input, c.output, c.format);
            ADD_FAILURE() << c.input << " -> " << c.output << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_TRUE(c.usage) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const ToolError& e) {
            EXPECT_FALSE(c.usage) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Checked after each case, so that the case that left something behind is the one named.
        // An output that existed must keep its content even when the render fails.
        EXPECT_EQ(entries(), before) << c.input << " -> " << c.output;
        EXPECT_EQ(readText(path("keep.wav")), "existing output");
        EXPECT_TRUE(std::filesystem::is_empty(path("sub")));
    }
}

TEST_F(RenderTest, EveryChannelGoesThroughTheSameSettings)
{
    // Pairs through stereo instances, a last odd channel as a mono file.
    for (int channels : {3, 4, 5}) {
        const std::size_t frames = 2500;
        const std::vector<float> input = noise(frames * channels, 0.5f, 7);
        writeSound(path("many.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, 48000, input);
        render("many.wav", "many-out.wav");
        const Sound out = readSound(path("many-out.wav"));
        ASSERT_EQ(out.info.channels, channels);
        // Five channels are checked as 0 and 1, then 2 and 3, then 4 alone. Each group must equal
        // what a separate plug-in makes of a file with just these channels, the last one as mono.
        for (int first = 0; first < channels; first += 2) {
            const int width = std::min(2, channels - first);
            std::vector<float> part, got;
            for (std::size_t i = 0; i < frames; ++i) {
                for (int c = first; c < first + width; ++c) {
                    part.push_back(input[i * channels + c]);
                    got.push_back(out.samples[i * channels + c]);
                }
            }
            EXPECT_TRUE(sameBits(got, reference(part, width, 48000))) << channels << " channels, from " << first;
        }
    }
}

TEST_F(RenderTest, MetadataIsCarriedWhereTheTypeHoldsIt)
{
    SF_BROADCAST_INFO bext{};
    std::strcpy(bext.description, "Session A");
    std::strcpy(bext.originator, "Desk 2");
    bext.time_reference_low = 123456;
    writeTaggedSound(path("tagged.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, &bext);

    for (const char* name : {"out.wav", "out.flac", "out.aiff", "out.ogg", "out.caf"}) {
        render("tagged.wav", name);
        SF_INFO outInfo{};
        SNDFILE* out = sf_open(path(name).c_str(), SFM_READ, &outInfo);
        ASSERT_NE(out, nullptr) << name;
        const char* title = sf_get_string(out, SF_STR_TITLE);
        const char* artist = sf_get_string(out, SF_STR_ARTIST);
        const std::string type = name;
        // A CAF file has to be written and opened, but its texts are not compared.
        if (type != "out.caf") {
            EXPECT_STREQ(title ? title : "", "Take 3") << name;
            EXPECT_STREQ(artist ? artist : "", "The Band") << name;
        }
        if (type == "out.wav") {
            // The broadcast data is compared for WAV alone. Zeroed first, so that nothing left in
            // memory can pass for a field that was not read.
            SF_BROADCAST_INFO back{};
            ASSERT_EQ(sf_command(out, SFC_GET_BROADCAST_INFO, &back, sizeof back), SF_TRUE);
            EXPECT_STREQ(back.description, "Session A");
            EXPECT_STREQ(back.originator, "Desk 2");
            EXPECT_EQ(back.time_reference_low, 123456u);
            const char* comment = sf_get_string(out, SF_STR_COMMENT);
            EXPECT_STREQ(comment ? comment : "", "rough mix");
        }
        sf_close(out);
    }
}

TEST_F(RenderTest, TruncatedInputIsRenderedAsFarAsItGoesWithAWarning)
{
    writeSound(path("cut.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(20000));
    // 20000 samples of 2 bytes are 40000 bytes of audio. Cutting 15000 from the end leaves 25000,
    // which at 4 bytes a frame are the 6250 frames expected below. The header keeps the old
    // length.
    std::filesystem::resize_file(path("cut.wav"), std::filesystem::file_size(path("cut.wav")) - 15000);
    const RenderStats stats = render("cut.wav", "out.wav");
    EXPECT_EQ(stats.frames, 6250u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "'" + path("cut.wav").string() +
                               "' is shorter than its header says: its header promises 40000 bytes of audio, but "
                               "only 25000 are there; rendering what is there");

    // The warning of the first render would otherwise be taken for one about the whole file.
    warnings.clear();
    writeSound(path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(20000));
    render("whole.wav", "out.wav");
    // front() is evaluated only when the check fails, that is when there is a warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(RenderTest, EmptyInputGivesValidEmptyFiles)
{
    writeSound(path("empty.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, {});
    for (const char* name : {"empty.flac", "empty-out.wav", "empty.ogg", "empty.aiff"}) {
        // No samples at all must still give a file with a complete header, which is then read
        // twice: by the helper and by the renderer itself.
        EXPECT_EQ(render("empty.wav", name).frames, 0u) << name;
        const Sound out = readSound(path(name));
        EXPECT_EQ(out.info.channels, 2) << name;
        EXPECT_TRUE(out.samples.empty()) << name;
        // And the tool takes its own output back.
        EXPECT_EQ(render(name, "back.wav").frames, 0u) << name;
    }
}

TEST_F(RenderTest, SamplesThatAreNoNumberAreCountedWithTheFramesTheySpoil)
{
    std::vector<float> samples = noise(2 * 8000);
    // The left sample of frame 5000 and the right one of frame 5010. Both lie in the block from
    // 4096 to 5119, so the second raises the count of samples but not that of spoiled frames,
    // which stays 5120 - 5000 = 120.
    samples[2 * 5000] = std::nanf("");
    samples[2 * 5010 + 1] = INFINITY;
    writeSound(path("bad.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, samples);
    const RenderStats stats = render("bad.wav", "out.wav");
    EXPECT_EQ(stats.nonFiniteInputSamples, 2u);
    ASSERT_EQ(warnings.size(), 1u);
    // Spoiled from frame 5000 to the end of its block at 5120, and no further.
    EXPECT_EQ(warnings[0], "'" + path("bad.wav").string() +
                               "' holds 2 samples that are no finite number (NaN or infinity), the first in frame "
                               "5000; 120 output frames are spoiled, each to the end of its block of 1024 at most");
    const Sound out = readSound(path("out.wav"));
    // The frames from 5120 on must be finite again, so a bad value must not stay in the filters'
    // memory beyond its block.
    for (std::size_t frame = 0; frame < 8000; ++frame) {
        const bool finite = std::isfinite(out.samples[2 * frame]) && std::isfinite(out.samples[2 * frame + 1]);
        EXPECT_EQ(finite, frame < 5000 || frame >= 5120) << frame;
    }
}

TEST_F(RenderTest, OutputThatIsNoNumberFromFiniteInputIsAnError)
{
    // An equaliser gone wrong, some blocks into the file.
    struct Faulty : Borvane {
        void process(const float* const* inputs, float* const* outputs, int32_t frames) override
        {
            Borvane::process(inputs, outputs, frames);
            // The fault begins with the 15th call and spoils one sample of the right channel. The
            // message expected below names frame 3072, the start of the fourth block of 1024, so
            // this number depends on how many calls the preparation makes and has to follow if
            // that changes.
            if (++calls > 14)
                outputs[1][frames - 1] = std::nanf("");
        }
        int calls = 0;
    };
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, noise(2 * 8000));
    Faulty plugin;
    RenderOptions options;
    options.input = path("in.wav");
    options.output = path("out.wav");
    try {
        renderFile(plugin, options);
        ADD_FAILURE() << "accepted";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), "the equaliser gave 1 output frames that are no finite number from finite "
                                         "input, in the block from frame 3072; nothing is written");
    }
    // Three good blocks came before the fault, yet neither an output nor a temporary file may
    // remain.
    EXPECT_EQ(entries(), std::vector<std::string>{"in.wav"});
}

TEST_F(RenderTest, QualitySetsTheLossyFormatsAndOnlyThem)
{
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(2 * 44100, 0.2f));
    writeSound(path("in48.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, noise(2 * 48000, 0.2f));
    // Renders with default settings and returns the size of the file, which stands in for the
    // quality; nullopt means that none was asked for.
    const auto sizeAt = [this](const std::string& in, const std::string& out, std::optional<double> quality) {
        Borvane plugin;
        RenderOptions options;
        options.input = path(in);
        options.output = path(out);
        options.quality = quality;
        renderFile(plugin, options);
        return std::filesystem::file_size(path(out));
    };
    for (const char* out : {"out.ogg", "out.mp3", "out.opus"}) {
        // Opus does not take 44100 Hz, so it gets the input at 48000 Hz.
        const std::string in = std::string(out) == "out.opus" ? "in48.wav" : "in.wav";
        const auto low = sizeAt(in, out, 0.1);
        const auto high = sizeAt(in, out, 0.9);
        // The file at 0.9 must be more than half as large again as the one at 0.1, so that small
        // variations of an encoder cannot pass for the setting.
        EXPECT_LT(low * 3 / 2, high) << out;
        // Without --quality, the stated default.
        EXPECT_EQ(sizeAt(in, out, std::nullopt), sizeAt(in, out, defaultQuality)) << out;
    }
    for (const char* out : {"out.flac", "out.wav"}) {
        try {
            sizeAt("in.wav", out, 0.5);
            ADD_FAILURE() << out << " accepted";
        } catch (const UsageError& e) {
            // A quality given for a lossless type is refused and not silently ignored. rfind with
            // position 0 checks that the message begins with this text.
            EXPECT_EQ(std::string(e.what()).rfind("--quality is for the lossy formats (vorbis, opus, mp3); ", 0), 0u)
                << e.what();
        }
    }
}
