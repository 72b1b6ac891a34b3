/*
 * Tests the command-line tool by its exit status, its standard output and error, and the files it
 * leaves. Cases that depend on the current directory or the shell start the real executable in a
 * work directory; the others call runTool inside the test process, which also lets them change the
 * global locale around the call. Both ways return the same Result. What the tool writes is checked
 * against the library: presets are loaded into a Borvane, and a picture is compared with what
 * BorvaneGui draws. Messages are mostly compared whole, so a change of wording in the tool has to
 * be made here too.
 */
#include "tools/Commands.h"

#include "ToolTestSupport.h"
#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "gui/PixelImage.h"
#include "tools/JsonText.h"
#include "tools/ParameterSetting.h"
#include "tools/PresetFile.h"

#include <png.h>

#include <locale>
#include <sstream>
#include <sys/wait.h>

namespace {

// Enough of a JSON reader to tell valid documents from broken ones.
class JsonChecker
{
public:
    // Keeps a reference, so the text has to outlive the checker.
    explicit JsonChecker(const std::string& text) : s(text) {}
    bool valid()
    {
        skip();
        if (!value())
            return false;
        skip();
        // Exactly one value may stand between the spaces: after "{} x" pos stops at the x and the
        // text is refused.
        return pos == s.size();
    }

private:
    void skip()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\t' || s[pos] == '\r'))
            ++pos;
    }
    bool literal(const char* word)
    {
        const std::size_t n = std::strlen(word);
        // Near the end of the text compare sees only what is left, so "tru" is unequal to "true"
        // and nothing is read past the end.
        if (s.compare(pos, n, word) != 0)
            return false;
        pos += n;
        return true;
    }
    // The caller makes sure that pos is inside the text. On success pos is just behind the closing
    // quote; a text that ends first is refused.
    bool string()
    {
        if (s[pos] != '"')
            return false;
        for (++pos; pos < s.size(); ++pos) {
            // Unsigned, because the bytes of UTF-8 letters would be negative as plain char where
            // char is signed and be taken for control characters below.
            const unsigned char c = static_cast<unsigned char>(s[pos]);
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++pos;
                if (pos >= s.size() || std::strchr("\"\\/bfnrtu", s[pos]) == nullptr)
                    return false;
                if (s[pos] == 'u') {
                    // Leaves pos on the fourth hex digit; the outer loop's own step then moves
                    // past it.
                    for (int i = 0; i < 4; ++i)
                        if (++pos >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[pos])))
                            return false;
                }
            }
        }
        return false;
    }
    bool number()
    {
        const std::size_t start = pos;
        if (s[pos] == '-')
            ++pos;
        // Takes the whole run of number characters and asks below that it end in a digit. A
        // decimal comma in an object is caught by the next step: in {"max": 0,5} the number is 0,
        // and the 5 after the comma is no quoted key.
        while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || std::strchr(".eE+-", s[pos])))
            ++pos;
        // The first test also guards the index: with no character taken, pos - 1 could lie before
        // the text.
        return pos > start && std::isdigit(static_cast<unsigned char>(s[pos - 1]));
    }
    // Reads an object (keyed) or an array from its opening bracket to behind its closing one. It
    // and value call each other, so the nesting of the text is the depth of the calls.
    bool sequence(char close, bool keyed)
    {
        ++pos;
        skip();
        // An empty pair is accepted only here, before the first entry. In [1,] the loop wants a
        // value after the comma, finds the bracket, and number refuses it.
        if (pos < s.size() && s[pos] == close) {
            ++pos;
            return true;
        }
        for (;;) {
            skip();
            if (keyed) {
                if (pos >= s.size() || !string())
                    return false;
                skip();
                // The test itself steps over the colon, as the one for the comma below steps over
                // that.
                if (pos >= s.size() || s[pos++] != ':')
                    return false;
                skip();
            }
            if (!value())
                return false;
            skip();
            if (pos >= s.size())
                return false;
            if (s[pos] == close) {
                ++pos;
                return true;
            }
            if (s[pos++] != ',')
                return false;
        }
    }
    bool value()
    {
        if (pos >= s.size())
            return false;
        switch (s[pos]) {
        case '{': return sequence('}', true);
        case '[': return sequence(']', false);
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        // Anything that starts no other kind lands here, so a stray character is refused by number
        // for want of a digit.
        default: return number();
        }
    }

    const std::string& s;
    std::size_t pos = 0;
};

// Filled alike by runInProcess and runExecutable, so a test reads both the same way.
struct Result
{
    int status;
    std::string out;
    std::string err;
};

// No shell takes part, so arguments need no quotes, but file names have to be full paths: the
// current directory is that of the test program, not work.
Result runInProcess(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runTool(args, out, err);
    return {status, out.str(), err.str()};
}

// Decimal comma and digit grouping, to catch numbers that follow the locale.
struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A group size is a character's numeric value, so "\3" is groups of three, not the digit 3.
    // Under this facet 20000 prints as 20.000 and 0.5 as 0,5.
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class CommandsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as dir comes from it.
        TempDirTest::SetUp();
        // Apart from the captured stdout and stderr files, so that workEntries lists only what the
        // tool and the test put there.
        work = dir / "work";
        std::filesystem::create_directory(work);
    }

    std::filesystem::path at(const std::string& name) const { return work / name; }

    std::vector<std::string> workEntries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(work))
            names.push_back(e.path().filename().string());
        // A directory is read in no fixed order, and the lists are compared with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The real executable, run in the work directory.
    Result runExecutable(const std::string& args, const std::string& environment = "")
    {
        // The directory and the executable are quoted here, but args and environment go to the
        // shell as they stand. A value with a space needs its own quotes in the test, as
        // 'C:type=Kestro A' has, and the environment is written NAME=value.
        const std::string command = "cd '" + work.string() + "' && " + environment + " '" BORVANE5_EXECUTABLE "' " +
                                    args + " >'" + path("stdout").string() + "' 2>'" + path("stderr").string() + "'";
        const int raw = std::system(command.c_str());
        // The shell passes on the tool's exit status; -1 means that the shell itself did not end
        // by exiting.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(path("stdout")), readText(path("stderr"))};
    }

    std::filesystem::path work;
};

TEST_F(CommandsTest, ExecutableReportsFailuresInOneLineAndWritesNothing)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(2000));
    // The preset format is held together by tabs: one before a parameter id, two before its value.
    writeText(at("p.fxp"), "Name\n\tP\nParameterList\n\tA:Q\n\t\t2");
    // The listing that has to hold after every case: neither an output file nor a temporary one
    // may be left by a refused command.
    const std::vector<std::string> before = workEntries();
    struct Case
    {
        const char* args;
        int status;
        const char* message;
    };
    // Status 2 is for a command line that cannot be right, and its message ends by naming the
    // help; status 1 is for a well-formed command whose file cannot be opened. The limits in the
    // messages follow from the factors: 20 * log10(8) = 18.06 shows as 18.1 dB.
    const Case cases[] = {
        {"render missing.wav out.wav", 1,
         "borvane5: render: cannot open 'missing.wav': No such file or directory\n"},
        {"render in.wav out.wav --set A:peakingGain=+30dB", 2,
         "borvane5: render: A:peakingGain: '+30dB' is out of range -18.1 to 18.1 dB (factors 0.125x to 8x) "
         "(see 'borvane5 help render')\n"},
        {"render in.wav out.xyz", 2, nullptr},
        {"render in.wav out.wav --set A:centreFreq=100", 2,
         "borvane5: render: unknown parameter 'A:centreFreq'; did you mean 'A:centerFreq'? "
         "(see 'borvane5 help render')\n"},
        {"render in.wav ./in.wav", 2,
         "borvane5: render: './in.wav' is an input file; choose another output (see 'borvane5 help render')\n"},
        {"render in.wav out.wav --preset nothing.fxp", 1,
         "borvane5: render: cannot open 'nothing.fxp': No such file or directory\n"},
        {"render in.wav", 2,
         "borvane5: render: missing the input and the output file (borvane5 render IN OUT) "
         "(see 'borvane5 help render')\n"},
        {"picture out.png --save-preset out.png", 2,
         "borvane5: picture: 'out.png' is given for two outputs (see 'borvane5 help picture')\n"},
        {"picture out.png --size 1000x600", 2,
         "borvane5: picture: the editor cannot be '1000x600': its sizes run from 512x256 to 4096x2048, an even width "
         "and the height half of it; the nearest is 1000x500 (see 'borvane5 help picture')\n"},
        {"picture out.png --size 1024", 2,
         "borvane5: picture: --size needs WIDTHxHEIGHT, such as 1024x512, not '1024' (see 'borvane5 help picture')\n"},
        {"render in.wav p.fxp --preset p.fxp", 2,
         "borvane5: render: 'p.fxp' is an input file; choose another output (see 'borvane5 help render')\n"},
        {"render in.wav out.wav --tail 1e6", 2,
         "borvane5: render: --tail needs a number of seconds from 0 to 3600, not '1e6' "
         "(see 'borvane5 help render')\n"},
        {"frobnicate", 2, "borvane5: unknown command 'frobnicate' (see 'borvane5 help')\n"},
        {"render in.wav out.ogg --quality 2", 2,
         "borvane5: render: --quality needs a number from 0 (smallest) to 1 (best), not '2' "
         "(see 'borvane5 help render')\n"},
        {"render in.wav out.flac --quality 0.5", 2,
         "borvane5: render: --quality is for the lossy formats (vorbis, opus, mp3); FLAC (Free Lossless Audio Codec), "
         "Signed 16 bit PCM is lossless (see 'borvane5 help render')\n"},
        {"params --save-preset -", 2,
         "borvane5: params: --save-preset - would mix the preset into the table on standard output; name a file "
         "(see 'borvane5 help params')\n"},
        {"plot - --save-preset -", 2,
         "borvane5: plot: '-' is given for two outputs; standard output takes one of them, name a file for the "
         "other (see 'borvane5 help plot')\n"},
        {"plot eq.png", 2,
         "borvane5: plot: cannot plot into 'eq.png'; plot writes .svg (the picture) or .csv (the numbers), and to "
         "'-' the picture or with --csv the numbers (see 'borvane5 help plot')\n"},
        {"plot eq.svg --csv", 2,
         "borvane5: plot: --csv writes numbers, not the SVG picture 'eq.svg'; plot writes .svg (the picture) or "
         ".csv (the numbers), and to '-' the picture or with --csv the numbers (see 'borvane5 help plot')\n"},
    };
    for (const Case& c : cases) {
        const Result r = runExecutable(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        // A null message stands for the one case where a part of the text is looked for instead of
        // the whole.
        if (c.message)
            EXPECT_EQ(r.err, c.message) << c.args;
        else
            EXPECT_NE(r.err.find("unknown output extension '.xyz'; the types that can be written are aif, aifc, aiff"),
                      std::string::npos)
                << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(workEntries(), before) << c.args;
    }
}

TEST_F(CommandsTest, ExecutableRendersAndSavesThePreset)
{
    // 4000 samples in two channels are 2000 frames, the length expected of the output.
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(4000));
    const Result r = runExecutable("render in.wav out.flac --set 'C:type=Kestro A' --set C:centerFreq=2k "
                                   "--save-preset c.fxb --quiet",
                                   "LC_ALL=C.UTF-8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readSound(at("out.flac")).info.frames, 2000);
    Borvane loaded;
    int32_t current = 0;
    // Reads the preset with the library and not through the tool, so the saved file itself is
    // tested. The 2k typed above must come back as 2000.
    loadPresetFile(loaded, current, at("c.fxb"));
    EXPECT_EQ(loaded.getParameters().find("C:type")->getValueString(), "Kestro A");
    EXPECT_EQ(loaded.getParameters().find("C:centerFreq")->getValueString(), "2000");
    // The whole listing, so a temporary file left beside the outputs would fail it.
    EXPECT_EQ(workEntries(), (std::vector<std::string>{"c.fxb", "in.wav", "out.flac"}));

    const Result version = runExecutable("--version");
    EXPECT_EQ(version.status, 0);
    // Finding the text from the end, limited to position 0, is a test that the string starts with
    // it; the same idiom is used throughout these tests.
    EXPECT_EQ(version.out.rfind("borvane5 ", 0), 0u);
}

TEST_F(CommandsTest, HelpIsTheSameByEitherRoute)
{
    for (const char* command : {"render", "params", "picture", "demo"}) {
        const Result viaHelp = runInProcess({"help", command});
        const Result viaOption = runInProcess({command, "--help"});
        EXPECT_EQ(viaHelp.status, 0);
        EXPECT_EQ(viaOption.status, 0);
        // Compared with each other and not with a stored text, so the help may be reworded freely
        // as long as both routes agree and begin with the usage line.
        EXPECT_EQ(viaHelp.out, viaOption.out) << command;
        EXPECT_EQ(viaHelp.out.rfind(std::string("Usage: borvane5 ") + command, 0), 0u) << command;
    }
    EXPECT_NE(runInProcess({"render", "-h"}).out.find("clipped"), std::string::npos);
    EXPECT_EQ(runInProcess({"--help"}).status, 0);
    // No command at all is a usage error, while asking for help succeeds.
    EXPECT_EQ(runInProcess({}).status, 2);
    EXPECT_EQ(runInProcess({"help", "nothing"}).status, 2);
}

TEST_F(CommandsTest, ParamsListsEveryParameterAsTableAndJson)
{
    const Result table = runInProcess({"params", "--set", "A:centerFreq=1.5k"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::istringstream lines(table.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // Row 1 is the master gain, rows 2 to 31 are the five bands with six parameters each, and row
    // 32 is the blank line before the notes. A new parameter moves the numbers below.
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[32], "");
    EXPECT_NE(rows[34].find("Loudness compensation (useGainCompensation, on by default)"), std::string::npos);
    EXPECT_NE(rows[2].find("A:centerFreq"), std::string::npos);
    EXPECT_NE(rows[2].find("20 to 20k"), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find("1.5k (1500)"), std::string::npos) << rows[2];
    EXPECT_NE(rows[1].find("-oo to 12.0 (factors 0x to 4x)"), std::string::npos) << rows[1];
    EXPECT_NE(rows[3].find("-18.1 to 18.1 (factors 0.125x to 8x)"), std::string::npos) << rows[3];
    EXPECT_NE(rows[31].find("Kestro A, Kestro B, Orfanidis"), std::string::npos);

    // Numbers keep the point and no grouping under a locale that has others.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    // The factor 0.0001 is 20 * log10(0.0001) = -80 dB, so value and display differ and both have
    // a form that can be checked.
    const Result json = runInProcess({"params", "--json", "--set", "masterGain=0.0001x"});
    // Put back before the first assertion, since a failing ASSERT leaves the test and would
    // otherwise leave the comma locale to the tests after it.
    std::locale::global(previous);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(JsonChecker(json.out).valid()) << json.out;
    EXPECT_NE(json.out.find("\"id\": \"masterGain\", \"name\": \"Master gain\", \"kind\": \"real\", \"min\": 0, "
                            "\"max\": 4, \"displayRange\": \"-oo to 12.0 (factors 0x to 4x)\", \"default\": \"1\", \"defaultDisplay\": \"0.0\", \"value\": \"0.0001\", \"display\": \"-80.0\""),
              std::string::npos)
        << json.out;
    // With the locale's grouping this would read 20.000.
    EXPECT_NE(json.out.find("\"max\": 20000"), std::string::npos);
    EXPECT_NE(json.out.find("\"choices\": [\"Kestro A\", \"Kestro B\", \"Orfanidis\"]"), std::string::npos);
}

TEST(JsonText, EscapesEverythingJsonRequires)
{
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the f would become part of it. The two bytes of the accented letter pass through unchanged,
    // while 0x7f is escaped too.
    EXPECT_EQ(jsonString("a\"b\\c\nd\te\x01" "f\x7f\xc3\xa9"), "\"a\\\"b\\\\c\\nd\\te\\u0001f\\u007f\xc3\xa9\"");
    EXPECT_EQ(jsonNumber(0.5), "0.5");
    // JSON has no way to write infinity.
    EXPECT_EQ(jsonNumber(INFINITY), "null");
}

TEST_F(CommandsTest, PictureIsWhatTheEditorDraws)
{
    // Applied twice, by the tool from its options and by the test through applySetting, so both
    // pictures come from the same values.
    const std::vector<std::string> sets = {"B:peakingGain=+12dB", "B:Q=4", "D:bypass=on", "masterGain=2"};
    // The editor's own size, and twice it with labels.
    for (const int width : {512, 1024}) {
        const int height = width / 2;
        std::vector<std::string> args = {"picture", at("eq.png").string(), "--rate", "48000"};
        // At 512 the option is left out, which also tests that this is the size the tool takes by
        // itself.
        if (width != 512) {
            args.push_back("--size");
            args.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
        for (const std::string& s : sets) {
            args.push_back("--set");
            args.push_back(s);
        }
        const Result r = runInProcess(args);
        ASSERT_EQ(r.status, 0) << r.err;

        png_image png{};
        // libpng's simplified interface refuses an image whose version is not set before the first
        // call.
        png.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&png, at("eq.png").c_str()), 0) << png.message;
        EXPECT_EQ(png.width, static_cast<unsigned>(width));
        EXPECT_EQ(png.height, static_cast<unsigned>(height));
        // Has to be looked at before the next line overwrites the file's own format with the one
        // wanted.
        EXPECT_EQ(png.format & PNG_FORMAT_FLAG_ALPHA, 0u);
        png.format = PNG_FORMAT_RGB;
        // The size is worked out from the format, so it comes after that is set: three bytes a
        // pixel.
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
        ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0) << png.message;

        Borvane plugin;
        // The same rate as the --rate given to the tool, as the curves drawn depend on it.
        plugin.getSampleRate().setValue(48000);
        for (const std::string& s : sets)
            applySetting(plugin.getParameters(), s);
        BorvaneGui gui(plugin);
        gui.setSize(width, height);
        PixelImage image(width, height);
        gui.draw(image);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
                // Packs the three bytes as 0xRRGGBB; the mask below drops the top byte of the
                // drawn pixel, which the file does not hold.
                const uint32_t pixel = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                differing += pixel != (image.getPixel(x, y) & 0xFFFFFFu);
            }
        // No pixel may differ, at either size.
        EXPECT_EQ(differing, 0) << width;
    }
}

TEST_F(CommandsTest, RenderStatsUseClassicNumbers)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, noise(2 * 5000));
    // The locale takes ownership of the facet, so the new has no delete. The old locale is kept
    // and put back before the assertions.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    const Result r = runInProcess({"render", at("in.wav").string(), at("out.wav").string(), "--stats", "-q"});
    std::locale::global(previous);
    ASSERT_EQ(r.status, 0) << r.err;
    // 5000 frames at 44100 Hz are 0.113 s, shown as 0.1. Numbers that followed the locale would
    // read 0,1 and 5.000. The time taken varies, so the text is compared only up to it.
    EXPECT_EQ(r.out.rfind("rendered 0.1 s of audio (5000 frames, 2 channels, 44100 Hz) in ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("x realtime"), std::string::npos);
    EXPECT_NE(r.out.find("reading"), std::string::npos);
    EXPECT_NE(r.out.find("writing"), std::string::npos);
}

TEST_F(CommandsTest, DemoWritesEveryFileAndSaysSo)
{
    // Neither directory exists yet, so the command has to create both.
    const std::filesystem::path demo = work / "nested" / "demo";
    const Result r = runInProcess({"demo", demo.string(), "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const char* const names[] = {"input.wav", "output.wav", "response.png", "demo.fxp", "demo.txt"};
    std::istringstream lines(r.out);
    // One line for each file, in this order.
    for (const char* name : names) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.rfind("wrote " + (demo / name).string() + ": ", 0), 0u) << line;
        EXPECT_TRUE(std::filesystem::is_regular_file(demo / name)) << name;
    }

    const Sound in = readSound(demo / "input.wav");
    const Sound out = readSound(demo / "output.wav");
    EXPECT_EQ(in.info.samplerate, 44100);
    EXPECT_EQ(in.info.channels, 2);
    EXPECT_EQ(out.info.frames, in.info.frames);
    // Longer than five seconds of sound.
    EXPECT_GT(in.info.frames, 44100 * 5);

    // Every band of the saved setting differs from the default somewhere.
    Borvane loaded, defaults;
    int32_t current = 0;
    loadPresetFile(loaded, current, demo / "demo.fxp");
    for (const char* band : {"A:", "B:", "C:", "D:", "E:"})
        EXPECT_NE(loaded.getParameters().find(std::string(band) + "peakingGain")->getValueString(),
                  defaults.getParameters().find(std::string(band) + "peakingGain")->getValueString())
            << band;
    // The target is an existing file here and cannot become a directory.
    EXPECT_EQ(runInProcess({"demo", (demo / "input.wav").string()}).status, 1);
}

TEST_F(CommandsTest, ClippingIsReportedWithTheMasterGainThatAvoidsIt)
{
    // Noise of level 0.9 fits into 16 bits, but +6 dB doubles it to about 1.8, well above full
    // scale.
    writeSound(at("loud.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, noise(20000, 0.9f));
    const Result clipped = runExecutable("render loud.wav out.wav --set masterGain=+6");
    ASSERT_EQ(clipped.status, 0) << clipped.err;
    const std::string lead = "borvane5: render: warning: ";
    ASSERT_EQ(clipped.err.rfind(lead, 0), 0u) << clipped.err;
    const std::size_t samples = clipped.err.find(" samples clipped in 'out.wav' (peak +");
    ASSERT_NE(samples, std::string::npos) << clipped.err;
    // Reads the count that stands right behind the lead; the conversion stops at the space after
    // it.
    EXPECT_GT(std::stol(clipped.err.substr(lead.size())), 1000);
    const std::string hint = " dBFS); --set masterGain=";
    // From here on at is a position and hides the helper at() that builds paths.
    const std::size_t at = clipped.err.find(hint);
    ASSERT_NE(at, std::string::npos) << clipped.err;
    // The word between the hint and the next space, which goes into the first command below just
    // as the tool printed it.
    const std::string gain = clipped.err.substr(at + hint.size(), clipped.err.find(' ', at + hint.size()) - at - hint.size());
    const std::string end = " would avoid it\n";
    EXPECT_EQ(clipped.err.substr(clipped.err.size() - end.size()), end) << clipped.err;
    // The first line break found is also the last character, so there is just one line.
    EXPECT_EQ(clipped.err.find('\n'), clipped.err.size() - 1) << "one line";

    // The gain suggested clips nothing; --quiet and float output say nothing.
    for (const std::string& args : {"render loud.wav out.wav --set masterGain=" + gain,
                                    std::string("render loud.wav out.wav --set masterGain=+6 --quiet"),
                                    std::string("render loud.wav out.wav --set masterGain=+6 --format float")}) {
        // Three ways to stay silent: the suggested gain avoids clipping, --quiet suppresses the
        // warning, and float samples can hold values above full scale.
        const Result r = runExecutable(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
    }
}

TEST_F(CommandsTest, PresetMistakesAreReportedAndTheHopelessOnesRefused)
{
    // A complete preset of default values written by the tool itself, from which most cases below
    // differ by one edit.
    ASSERT_EQ(runExecutable("params --save-preset full.txt").status, 0);
    const std::string full = readText(at("full.txt"));
    // Changes only the first place where the part occurs. A part that is not found makes replace
    // throw, so a case cannot quietly run with an unchanged preset.
    const auto replaced = [&full](const std::string& part, const std::string& by) {
        std::string text = full;
        return text.replace(text.find(part), part.size(), by);
    };
    const auto without = [&replaced](const std::string& part) { return replaced(part, ""); };
    std::string spaced = full;
    // The position need not be moved on: the tab found is gone after the replacement, so the next
    // search passes over the spaces.
    for (std::size_t at = 0; (at = spaced.find('\t', at)) != std::string::npos;)
        spaced.replace(at, 1, "    ");
    // Three mistakes in one preset: a gain factor above the limit of 8, a number with a unit
    // behind it, and an id that no parameter has.
    const std::string bent = "Name\n\tP\nParameterList\n\tA:Q\n\t\t2\n\tA:peakingGain\n\t\t9.99999\n"
                             "\tA:centerFreq\n\t\t1kHz\n\tA:volume\n\t\t3";
    struct Case
    {
        std::string text;
        // The first report on standard error, and the exit status without
        // and with --strict.
        std::string report;
        int lenient, strict;
    };
    // The numbers follow from the layout. Cut after band B, the preset lacks three bands of six
    // parameters and the master gain, 19 in all. With spaces for tabs, 31 ids, 31 values and the
    // name make 63 lines. Factor 6 is 20 * log10(6) = 15.6 dB, and +6 dB is the factor 10^(6/20) =
    // 1.99526.
    const Case cases[] = {
        {without("\tA:Q\n\t\t1\n"),
         "warning: preset 'p.txt': the program has no value for A:Q; it takes its default", 0, 1},
        {full + "\n\tB:Q\n\t\t2", "warning: preset 'p.txt': 'B:Q' is given twice; the later value '2' is used", 0, 1},
        {full.substr(0, full.find("\tC:Q")),
         "warning: preset 'p.txt': the program is cut short after B:useGainCompensation; the 19 parameters after "
         "it take their defaults", 0, 1},
        {full.substr(0, full.find("\tC:Q") + 3),
         "warning: preset 'p.txt': the program is cut short after B:useGainCompensation; the 19 parameters after "
         "it take their defaults", 0, 1},
        {spaced, "params: cannot use preset 'p.txt': 63 lines begin with spaces where the format has tabs; they are "
                 "ignored (and 1 other problem)", 1, 1},
        {"Name\n\tP\nParameterList\n\tvolume\n\t\t1\n\tA:Q\n\t\tlots",
         "params: cannot use preset 'p.txt': no entry of the program is a parameter id with a readable value; every "
         "parameter takes its default (and 2 other problems)", 1, 1},
        {"Name\n\tP\nParameterList\n\t",
         "warning: preset 'p.txt': the program's ParameterList is empty; every parameter takes its default", 0, 1},
        // Hints are no problems, under --strict too.
        {replaced("\tA:peakingGain\n\t\t1", "\tA:peakingGain\n\t\t6"),
         "hint: preset 'p.txt': A:peakingGain: factor 6 is +15.6 dB; for +6 dB write 1.99526", 0, 0},
        {replaced("\tmasterGain\n\t\t1", "\tmasterGain\n\t\t0"),
         "hint: preset 'p.txt': masterGain: factor 0 is silence; for 0 dB write 1", 0, 0},
        {bent,
         "warning: preset 'p.txt': A:centerFreq: of '1kHz' only '1' is read; 'kHz' is ignored", 0, 1},
    };
    for (const Case& c : cases) {
        // The same name for every case, as the expected reports name p.txt.
        writeText(at("p.txt"), c.text);
        const Result lenient = runExecutable("params --preset p.txt");
        EXPECT_EQ(lenient.status, c.lenient) << c.text;
        // Only the first line, up to its line break; a preset with several mistakes may report
        // more after it.
        EXPECT_EQ(lenient.err.substr(0, lenient.err.find('\n')), "borvane5: " + c.report) << lenient.err;
        const Result strict = runExecutable("params --strict --preset p.txt");
        EXPECT_EQ(strict.status, c.strict) << c.text;
        // A refusal is one line, whatever hints come before it.
        if (c.strict != 0) {
            // Counts the lines that are no hints and expects one, so the strict refusal must not
            // come on top of the warnings it is based on.
            std::istringstream lines(strict.err);
            int problems = 0;
            for (std::string line; std::getline(lines, line);)
                problems += line.rfind("borvane5: hint", 0) == 0 ? 0 : 1;
            EXPECT_EQ(problems, 1) << strict.err;
        }
    }
    // What the plug-in makes of a lenient read all the same.
    writeText(at("p.txt"), bent);
    // The factor 9.99999 is limited to 8, which is 18.1 dB.
    EXPECT_NE(runExecutable("params --preset p.txt").out.find("18.1 (8)"), std::string::npos);

    // Whatever --save-preset writes reads back under --strict.
    for (const char* name : {"saved.txt", "saved.fxp", "saved.fxb"}) {
        // Values at the awkward ends: silence, which is the factor 0, a gain given as a factor,
        // and a narrow band, each through all three file types.
        ASSERT_EQ(runExecutable(std::string("params --set masterGain=-inf --set A:peakingGain=2x --set C:Q=32 "
                                            "--save-preset ") + name).status, 0);
        const Result r = runExecutable(std::string("params --strict --preset ") + name);
        EXPECT_EQ(r.status, 0) << name << r.err;
        // The status alone would not do: the error output must be free of warnings as well.
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << name << r.err;
    }
}

TEST_F(CommandsTest, CentresBeyondTheDesignsAreNamed)
{
    // At 8000 Hz only frequencies below 4000 Hz can be designed, which makes the centres of A, D
    // and E too high.
    writeSound(at("low.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, noise(800));
    const Result r = runExecutable("render low.wav out.wav --set A:centerFreq=20k --set C:centerFreq=3k "
                                   "--set 'D:type=Orfanidis' --set D:centerFreq=5k --set E:centerFreq=19k "
                                   "--set E:bypass=on");
    EXPECT_EQ(r.status, 0);
    // Bands A and D only: C at 3000 Hz is within reach, and E is bypassed and so not named. The
    // limit depends on the design: 3960 Hz is 0.99 and 3920 Hz is 0.98 of half the sample rate.
    EXPECT_EQ(r.err, "borvane5: render: warning: band A: the centre 20000 Hz lies beyond what the kestroB design "
                     "takes at 8000 Hz; it is designed at 3960 Hz\n"
                     "borvane5: render: warning: band D: the centre 5000 Hz lies beyond what the orfanidis design "
                     "takes at 8000 Hz; it is designed at 3920 Hz\n");
    // There is no sound file here, so the rate comes from the option; the warning has to be the
    // same apart from the command's name.
    const Result plot = runExecutable("plot eq.svg --rate 8000 --set A:centerFreq=20k");
    EXPECT_EQ(plot.err, "borvane5: plot: warning: band A: the centre 20000 Hz lies beyond what the kestroB design "
                        "takes at 8000 Hz; it is designed at 3960 Hz\n");
}

TEST_F(CommandsTest, DesignsThatMissTheirPeakInSinglePrecisionAreNamed)
{
    // At this rate 20 Hz is an angle of 2 * pi * 20 / 192000 = 0.00065 a sample, whose cosine is
    // only 2.1e-7 below 1. That is a few steps of float, so rounding the coefficients moves the
    // filter noticeably.
    writeSound(at("hi.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 192000, noise(2 * 1000));
    // Compensation is off, so the design's peak is the full +12 dB that the warning quotes.
    const std::string narrow = " --set A:centerFreq=20 --set A:Q=4 --set A:peakingGain=+12 --set 'A:type=Kestro A'"
                               " --set A:useGainCompensation=off";
    const std::string warning = "warning: band A: at 192000 Hz its single-precision coefficients give +7.85 dB at "
                                "20 Hz, where the design in double precision gives +12.00 dB\n";
    struct Case
    {
        std::string args;
        std::string err;
    };
    // The warning is tied to what is heard: the same band gives none when bypassed, nor at 48000
    // Hz, where the angle is four times as large. The last case shows that a cut can miss its
    // depth as well.
    const Case cases[] = {
        {"render hi.wav out.wav" + narrow, "borvane5: render: " + warning},
        {"plot eq.svg --rate 192000" + narrow, "borvane5: plot: " + warning},
        {"render hi.wav out.wav" + narrow + " --set A:bypass=on", ""},
        {"plot eq.svg --rate 48000" + narrow, ""},
        {"plot eq.svg --rate 384000 --set A:centerFreq=20 --set A:Q=4 --set A:peakingGain=-12 "
         "--set A:useGainCompensation=off",
         "borvane5: plot: warning: band A: at 384000 Hz its single-precision coefficients give -1.65 dB at 20 Hz, "
         "where the design in double precision gives -12.00 dB\n"},
    };
    for (const Case& c : cases) {
        const Result r = runExecutable(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(CommandsTest, PlotDrawsLabelledAxesAndWritesTheNumbers)
{
    const Result svg = runExecutable("plot eq.svg --set A:peakingGain=+12 --set C:bypass=on --set masterGain=-3");
    ASSERT_EQ(svg.status, 0) << svg.err;
    const std::string picture = readText(at("eq.svg"));
    for (const char* part : {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "Frequency (Hz)", "Gain (dB)", ">20<",
                             ">100<", ">1k<", ">10k<", ">20k<", ">+12<", ">-12<",
                             "A: 750Hz, +12.0 dB, Q 1", "Kestro B, compensated, bypassed", "master gain -3.0 dB",
                             "stroke-dasharray", "</svg>"})
        EXPECT_NE(picture.find(part), std::string::npos) << part;
    std::size_t curves = 0;
    // Starts one character further each time, so a curve is not found twice.
    for (std::size_t at = picture.find("<polyline"); at != std::string::npos; at = picture.find("<polyline", at + 1))
        ++curves;
    // Five bands and the total; the bypassed band C still has its curve.
    EXPECT_EQ(curves, 6u);

    // Silence is drawn at the bottom of a finite grid, and written as -inf.
    const Result silent = runExecutable("plot silent.svg --set masterGain=-inf");
    ASSERT_EQ(silent.status, 0) << silent.err;
    const std::string quiet = readText(at("silent.svg"));
    // Searches the whole picture, labels too: an infinite or undefined number must not reach the
    // SVG.
    EXPECT_EQ(quiet.find("inf"), std::string::npos);
    EXPECT_EQ(quiet.find("nan"), std::string::npos);
    // The total, drawn last, lies on the bottom edge (y 420) all along.
    const std::size_t from = quiet.rfind("points=\"") + 8;
    std::istringstream points(quiet.substr(from, quiet.find('"', from) - from));
    int atEdge = 0, elsewhere = 0;
    // Each point is written x,y without a space, so one word is one point. The y is compared as
    // text, with its two decimals.
    for (std::string point; points >> point;)
        ++(point.substr(point.find(',') + 1) == "420.00" ? atEdge : elsewhere);
    // 300 steps from 20 Hz to 20000 Hz make 301 points, as many as the table below has rows.
    EXPECT_EQ(atEdge, 301);
    EXPECT_EQ(elsewhere, 0);
    ASSERT_EQ(runExecutable("plot - --csv --set masterGain=-inf").status, 0);
    // The end of a row: the last band is flat at 0 dB, and the master gain alone makes the total
    // silent.
    EXPECT_NE(readText(path("stdout")).find("-0.0000,-inf\n"), std::string::npos);

    // The numbers: at a band's centre its own gain, less when compensated.
    for (const char* compensation : {"off", "on"}) {
        const Result csv = runExecutable(std::string("plot eq.csv --csv --set A:centerFreq=1k --set A:peakingGain=+12 "
                                                     "--set masterGain=-3 --set A:useGainCompensation=") +
                                         compensation);
        ASSERT_EQ(csv.status, 0) << csv.err;
        std::istringstream lines(readText(at("eq.csv")));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "frequency_hz,A_db,B_db,C_db,D_db,E_db,total_db");
        std::vector<std::vector<double>> rows;
        // The header has been read already, so every further line must be numbers; stod throws on
        // a cell that is none.
        while (std::getline(lines, line)) {
            std::vector<double> row;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');)
                row.push_back(std::stod(cell));
            rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 301u);
        EXPECT_DOUBLE_EQ(rows.front()[0], 20.0);
        EXPECT_NEAR(rows.back()[0], 20000.0, 1e-9);
        // The frequencies need not include 1000 Hz exactly, so the row nearest to it is taken.
        const auto at1k = std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::fabs(a[0] - 1000.0) < std::fabs(b[0] - 1000.0);
        });
        // Compensation lowers the whole band, so its peak falls from 12 dB to about 7.1 dB; this
        // figure is approximate and gets the wider tolerance.
        const double expected = std::string(compensation) == "off" ? 12.0 : 7.1;
        EXPECT_NEAR((*at1k)[1], expected, std::string(compensation) == "off" ? 0.05 : 0.3) << compensation;
        // Filters in series multiply their gains, so their dB values add up: the master gain of -3
        // and the five bands give the total. The tolerance leaves room for the rounding of the
        // printed cells.
        double sum = -3.0;
        for (int band = 1; band <= 5; ++band)
            sum += (*at1k)[band];
        EXPECT_NEAR((*at1k)[6], sum, 1e-3);
    }
}
