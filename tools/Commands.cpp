/*
 * Turns a command line into work and an exit status. runTool looks the command up in one table and
 * hands it the remaining arguments; the command parses them, refuses bad ones before it starts,
 * and writes its results to out and its warnings to err. Commands with settings build a Session,
 * apply --preset and then --set to its plug-in, do their work and save the preset if asked. Errors
 * travel up as exceptions, which runTool turns into one message and status 1 or 2. The help texts
 * repeat limits and file names used in the code, so both must change together.
 */
#include "tools/Commands.h"

#include "equaliser/Borvane.h"
#include "framework/NumberText.h"
#include "framework/RealParam.h"
#include "framework/TextDiagnostics.h"
#include "gui/BorvaneGui.h"
#include "gui/PixelImage.h"
#include "tools/CommandLine.h"
#include "tools/DemoSignal.h"
#include "tools/FxFile.h"
#include "tools/JsonText.h"
#include "tools/OutputTarget.h"
#include "tools/ParameterSetting.h"
#include "tools/PngFile.h"
#include "tools/PresetFile.h"
#include "tools/ProgressBar.h"
#include "tools/ResponsePlot.h"
#include "tools/Renderer.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#ifndef BORVANE_VERSION
// Stands in when the build defines no version; --version prints it together with the platform.
#define BORVANE_VERSION "unknown"
#endif
#ifndef BORVANE_PLATFORM
#define BORVANE_PLATFORM "unknown platform"
#endif

namespace {

// Goes to standard output when help is asked for, but to standard error with status 2 when the
// tool is started without arguments. The command list is written by hand here and must match the
// table in commands().
const char* const overviewHelp =
    "Usage: borvane5 COMMAND [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "Puts the Borvane5 five-band equaliser to work outside a host.\n"
    "\n"
    "Commands:\n"
    "  render IN OUT     run an audio file through the equaliser\n"
    "  params            list the parameters: ranges, defaults, values\n"
    "  picture OUT.png   draw the editor's picture of the settings\n"
    "  plot OUT.svg      plot the response with labelled axes (OUT.csv: numbers)\n"
    "  demo [DIR]        render a generated test signal through a demonstration\n"
    "                    setting and write the files into DIR (./borvane5-demo)\n"
    "  help [COMMAND]    show this help, or a command's\n"
    "\n"
    "Options:\n"
    "  -h, --help        show help; after a command, that command's\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the work failed, 2 for wrong usage.\n";

// Printed after the help of each command that takes settings. The order it promises, preset before
// --set, is the order of the steps in applySettings, and saving comes last through saveIfAsked.
const char* const settingsHelp =
    "Settings, applied in this order:\n"
    "  --preset FILE       start from a saved program or bank: an .fxp or .fxb\n"
    "                      file of Borvane5 (chunk or float kind), or the\n"
    "                      plug-in's chunk text of a program or a bank. It is\n"
    "                      read as the plug-in reads it; every value that the\n"
    "                      plug-in would clamp or replace by a default, every\n"
    "                      line it ignores, every key given twice and every\n"
    "                      parameter the program lacks is reported on standard\n"
    "                      error. A text that would leave every parameter at its\n"
    "                      default (indented with spaces, or without one\n"
    "                      readable parameter) is refused. A gain stored as 2\n"
    "                      to 7, or a master gain of 0, gets a hint: presets\n"
    "                      store factors (6 is +15.6 dB)\n"
    "  --strict            make those reports errors (hints never are)\n"
    "  --set ID=VALUE      set one parameter; may be repeated. IDs as 'borvane5\n"
    "                      params' lists them (masterGain, A:centerFreq ...).\n"
    "                      VALUE in the units 'params' shows:\n"
    "                        gains        dB: 6, +6dB, -3, -inf (0 is 0 dB);\n"
    "                                     2x for the linear factor presets store\n"
    "                        frequencies  Hz: 1000, 1000Hz, 1.5k, 1.5kHz\n"
    "                        switches     on/off, true/false, yes/no\n"
    "                        types        Kestro A, Kestro B, Orfanidis\n"
    "                      A value that cannot be read or lies outside the\n"
    "                      parameter's range is an error.\n"
    "  --save-preset FILE  write the final settings: FILE.fxp a program, FILE.fxb\n"
    "                      the bank, any other name the program's chunk text\n"
    "\n"
    "Each band's loudness compensation is on by default: it lowers the band's\n"
    "level so that the average over 20 Hz to 20 kHz stays, so +12 dB asked\n"
    "gives about +7 dB at the centre. Set B:useGainCompensation=off for the\n"
    "full gain.\n";

// Ends with an empty line because settingsHelp follows directly. The 3600 seconds of --tail and
// the 0 to 1 of --quality are checked in runRender and parseQuality, and must be changed there as
// well.
const char* const renderHelp =
    "Usage: borvane5 render [OPTIONS] [SETTINGS] IN OUT\n"
    "\n"
    "Runs the audio file IN through the equaliser exactly as the plug-in\n"
    "processes it, in blocks of 1024 frames, and writes OUT. Before the file\n"
    "starts, the equaliser runs a quarter of a second of silence and is then\n"
    "switched on afresh, so that the output starts at the chosen settings\n"
    "(without the fade-in and the glide of a newly loaded plug-in). Channels\n"
    "go in pairs through stereo equalisers with the same settings (1+2, 3+4\n"
    "...); a last odd channel, and a mono file, goes through both inputs and\n"
    "the left output is written. WAV, AIFF, FLAC, Ogg Vorbis/Opus, MP3 and\n"
    "the other types of libsndfile are read, at any sample rate from 1 Hz to\n"
    "1 MHz. A file shorter than its header says is rendered as far as it\n"
    "goes, with a warning; a stream's placeholder length (0xFFFFFFFF, or\n"
    "just below 2 GiB as sox writes it) counts as unknown. Input samples that\n"
    "are no finite number (NaN, infinity) are counted and reported with the\n"
    "output frames they spoil, to the end of their block at most; standard\n"
    "input or output that is the file at the other end is refused. Texts\n"
    "(title, artist ...), broadcast and cart chunks, cue points, instrument\n"
    "data and the channel map are carried over where OUT's type can hold\n"
    "them; a WAV OUT is extensible (with IN's channel mask) when IN was or\n"
    "when it has more than two channels.\n"
    "\n"
    "OUT's type follows --type, else its extension, else IN's type. Every\n"
    "type libsndfile writes is known by its extension (wav, aiff, flac, ogg,\n"
    "opus, mp3, caf, w64, rf64, au ...); others are refused. The sample format\n"
    "is IN's unless --format names another; where the type cannot hold it,\n"
    "the first of float, pcm24, pcm16, vorbis, mp3 that it holds. A WAV file\n"
    "that could pass 4 GiB is written as RF64 (WAV again when its length was\n"
    "not known and it stays smaller); an AIFF or AU file that would pass it\n"
    "is refused. A regular OUT appears only once it is complete; IN itself\n"
    "cannot be OUT.\n"
    "\n"
    "Pipes and devices are written in place, never replaced: '-' is standard\n"
    "output (and as IN standard input), a FIFO or /dev/null is written as it\n"
    "is. A pipe gets a stream: WAV by default, with its length fields marked\n"
    "unknown (0xFFFFFFFF) as streaming tools write it, which players and sox\n"
    "read; --type au, flac, ogg, opus or mp3 stream as well, AIFF, CAF, W64\n"
    "and RF64 cannot. Audio is not written to a terminal.\n"
    "\n"
    "Options:\n"
    "  --format NAME    sample format of OUT: pcm8, pcm16, pcm24, pcm32, float,\n"
    "                   double, ulaw, alaw, vorbis, opus, mp3\n"
    "  --type NAME      type of OUT by its extension: wav, flac, au ...\n"
    "  --quality Q      for vorbis, opus and mp3: 0 (smallest) to 1 (best),\n"
    "                   in the variable-bitrate mode where the format has\n"
    "                   one (default 0.7); FLAC is lossless and takes none\n"
    "  --tail SECONDS   feed this much silence after IN so that the filters\n"
    "                   ring out, up to 3600 (default 0: OUT is as long as IN)\n"
    "  --stats          print the speed and the time spent reading,\n"
    "                   processing and writing (on standard error when OUT\n"
    "                   is standard output)\n"
    "  -q, --quiet      no progress bar (shown only on a terminal anyway) and\n"
    "                   no clipping report\n"
    "  -h, --help       show this help\n"
    "\n"
    "Conversion: the equaliser works on 32-bit floats with full scale at 1.0.\n"
    "float and double keep every value, also beyond full scale. Integer\n"
    "formats (pcm8 to pcm32) get each sample multiplied by 2^(bits-1) (32768\n"
    "for pcm16) and rounded to the nearest integer (halves to even), without\n"
    "dither; what lies beyond the format's range is clipped to its largest\n"
    "or smallest integer (+1.0 and above become 32767 in pcm16, -1.0 and\n"
    "below -32768). ulaw and alaw are rounded and clipped so at 16 bits, then\n"
    "companded; vorbis, opus and mp3 are lossy. When samples clip, the count,\n"
    "the peak and the master gain that would have avoided it are reported.\n"
    "\n";

const char* const paramsHelp =
    "Usage: borvane5 params [OPTIONS] [SETTINGS]\n"
    "\n"
    "Lists every parameter in the host's order: index, id, name, range and\n"
    "default in the units shown, value (after --preset and --set, as the\n"
    "plug-in shows it, and in brackets the text a preset stores) and unit.\n"
    "Gains are shown in dB and stored as linear factors (2 is +6.0 dB); --set\n"
    "takes dB, or a factor as 2x. Loudness compensation (useGainCompensation,\n"
    "on by default) keeps a band's average level over 20 Hz to 20 kHz, so the\n"
    "gain at the centre is less than the gain set.\n"
    "\n"
    "Options:\n"
    "  --json           the same as JSON, for scripts (min and max as stored)\n"
    "  -h, --help       show this help\n"
    "\n";

// The sizes named here appear again in the error message of pictureSize, while the check itself is
// left to the editor's constrainSize.
const char* const pictureHelp =
    "Usage: borvane5 picture [OPTIONS] [SETTINGS] OUT.png\n"
    "\n"
    "Draws the editor's picture of the settings, pixel for pixel what the\n"
    "plug-in's editor shows, into an 8-bit RGB PNG file.\n"
    "\n"
    "Options:\n"
    "  --rate HZ        the sample rate the responses are drawn for\n"
    "                   (default 44100)\n"
    "  --size WxH       the editor's size: 512x256 (the default) or any\n"
    "                   larger one of that shape up to 4096x2048, such as\n"
    "                   1024x512; from 768x384 on with labels\n"
    "  -h, --help       show this help\n"
    "\n";

// The rules for OUT.csv and --csv are those of plotsNumbers, which also refuses other extensions.
const char* const plotHelp =
    "Usage: borvane5 plot [OPTIONS] [SETTINGS] OUT.svg\n"
    "\n"
    "Plots the magnitude response of the settings as an SVG picture with\n"
    "labelled axes: frequency on a logarithmic axis from 20 Hz to 20 kHz,\n"
    "gain in dB; each band's curve (dashed when bypassed) and the total with\n"
    "the master gain, and a legend with each band's settings. The curves are\n"
    "the designed sections' own responses, loudness compensation included.\n"
    "\n"
    "OUT.csv, or --csv, gives the numbers instead; '-' writes to standard\n"
    "output. Gains far below the grid, and silence, are drawn at its edge.\n"
    "\n"
    "Options:\n"
    "  --csv            write the numbers, one line per frequency: frequency\n"
    "                   in Hz, each band's dB, the total in dB (-inf for\n"
    "                   silence)\n"
    "  --rate HZ        the sample rate the responses are computed for\n"
    "                   (default 44100)\n"
    "  -h, --help       show this help\n"
    "\n";

// Ends without an empty line, since demo takes no settings and no settingsHelp follows. The file
// names are those runDemo puts together.
const char* const demoHelp =
    "Usage: borvane5 demo [OPTIONS] [DIR]\n"
    "\n"
    "Generates a test signal (2 s of stereo white noise, then a 6 s\n"
    "logarithmic sine sweep from 20 Hz to 20 kHz, at 44.1 kHz), renders it\n"
    "through a demonstration setting in which all five bands work, with all\n"
    "three designs, and writes into DIR (default ./borvane5-demo, created if\n"
    "needed): input.wav, output.wav (32-bit float), response.png (the\n"
    "editor's picture) and the setting as demo.fxp and demo.txt (chunk text).\n"
    "Existing files of those names are replaced.\n"
    "\n"
    "Options:\n"
    "  -q, --quiet      no progress bar\n"
    "  -h, --help       show this help\n";

// The fields are name, short alias, takes a value, may be repeated. A 0 as alias means there is
// none. Of these five, --set alone may be given several times.
const OptionDefinition helpOption{"help", 'h', false, false};
const OptionDefinition presetOption{"preset", 0, true, false};
const OptionDefinition setOption{"set", 0, true, true};
const OptionDefinition savePresetOption{"save-preset", 0, true, false};
const OptionDefinition strictOption{"strict", 0, false, false};

// Takes the command's own options by value and adds the shared ones, --help among them. A command
// that skips this, as demo does, has to list helpOption itself.
std::vector<OptionDefinition> withSettings(std::vector<OptionDefinition> definitions)
{
    definitions.push_back(presetOption);
    definitions.push_back(setOption);
    definitions.push_back(savePresetOption);
    definitions.push_back(strictOption);
    definitions.push_back(helpOption);
    return definitions;
}

// What the plug-in's readers made of a preset file, kept for the report.
class CollectedDiagnostics : public TextDiagnostics
{
public:
    // Hints are kept apart because they must not count towards --strict. Everything else goes into
    // problems in the order it was reported, with a flag for errors, so that the first one can be
    // quoted in a message.
    void report(Severity severity, const std::string& message) override
    {
        (severity == Severity::hint ? hints : problems).push_back({severity == Severity::error, message});
    }
    struct Report
    {
        bool error;
        std::string message;
    };
    std::vector<Report> hints;
    std::vector<Report> problems;
};

// The plug-in with the settings of the command line applied, and the
// program they belong to.
struct Session
{
    std::unique_ptr<Borvane> plugin = std::make_unique<Borvane>();
    // The same number is handed to loadPresetFile and savePresetFile.
    int32_t currentProgram = 0;
};

// A preset is read as the plug-in reads it. What the plug-in would clamp,
// ignore or replace by a default is reported on err, one line each; a text
// that cannot be what was meant (every parameter at its default), and with
// --strict every such report, is refused on one line. Hints never are.
void applySettings(Session& session, const CommandLine& line, std::ostream& err)
{
    if (line.has("preset")) {
        const std::string name = line.value("preset");
        CollectedDiagnostics diagnostics;
        // The preset comes first, because it sets the plug-in's parameters as a whole; a --set
        // applied earlier would be lost under it.
        loadPresetFile(*session.plugin, session.currentProgram, name, &diagnostics);
        for (const auto& hint : diagnostics.hints)
            err << "borvane5: hint: preset " << quote(name) << ": " << hint.message << '\n';
        const auto& problems = diagnostics.problems;
        // The first error is looked for among all problems, as warnings may stand before it. Its
        // message is the one quoted, even when it is not the first problem.
        const auto error = std::find_if(problems.begin(), problems.end(), [](const auto& p) { return p.error; });
        if (error != problems.end() || (line.has("strict") && !problems.empty())) {
            // At least one problem exists here, either the error found or one that --strict
            // objects to, so the subtraction cannot wrap. Three problems give " (and 2 other
            // problems)", two give " (and 1 other problem)", and a single one adds nothing.
            const std::size_t others = problems.size() - 1;
            const std::string more = others == 0 ? ""
                                     : " (and " + std::to_string(others) +
                                           (others == 1 ? " other problem)" : " other problems)");
            if (error != problems.end())
                throw ToolError("cannot use preset " + quote(name) + ": " + error->message + more);
            // Reached with --strict when no problem is an error, so the first warning is quoted
            // instead.
            throw ToolError("preset " + quote(name) + " is not exactly what the plug-in reads (--strict): " +
                            problems.front().message + more);
        }
        for (const auto& problem : problems)
            err << "borvane5: warning: preset " << quote(name) << ": " << problem.message << '\n';
    }
    // Settings are applied one by one in the order given, so when an id is set twice, the later
    // value stands.
    for (const std::string& setting : line.values("set"))
        applySetting(session.plugin->getParameters(), setting);
}

// Checks the number of arguments that are not options. The text in what is used only when there
// are too few, which is why commands with a minimum of 0 pass an empty one. When there are too
// many, index max is the first surplus argument: with max 2 and three arguments, the third is
// named.
void expectPositionals(const CommandLine& line, std::size_t min, std::size_t max, const char* what)
{
    const std::size_t n = line.getPositionals().size();
    if (n < min)
        throw UsageError(std::string("missing ") + what);
    if (n > max)
        throw UsageError("unexpected argument " + quote(line.getPositionals()[max]));
}

// Makes paths comparable. The part that exists gets its links resolved and the rest is tidied as
// text, so a file that is not yet written can be compared too. When the file system reports an
// error, the path is made absolute without following links.
std::filesystem::path normalised(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? std::filesystem::absolute(path).lexically_normal() : p;
}

// Refuses outputs that would overwrite an input or each other.
void checkOutputs(const std::vector<std::filesystem::path>& inputs,
                  const std::vector<std::filesystem::path>& outputs)
{
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const std::filesystem::path& input : inputs)
            if (isSameFile(input, outputs[i]))
                throw UsageError(quote(outputs[i].string()) + " is an input file; choose another output");
        // Looking back at earlier outputs compares each pair once and no output with itself.
        for (std::size_t j = 0; j < i; ++j) {
            // Tested before the paths are compared, since two outputs on standard output deserve
            // their own explanation.
            if (outputs[i] == "-" && outputs[j] == "-")
                throw UsageError("'-' is given for two outputs; standard output takes one of them, name a file for "
                                 "the other");
            // The compared names also cover outputs that do not exist yet; isSameFile is asked
            // when the names differ.
            if (normalised(outputs[i]) == normalised(outputs[j]) || isSameFile(outputs[i], outputs[j]))
                throw UsageError(quote(outputs[i].string()) + " is given for two outputs");
        }
    }
}

// The command's output may overwrite neither its inputs nor the preset it
// starts from; the saved preset may replace that preset, not the others.
void checkSettingsOutputs(const CommandLine& line, std::vector<std::filesystem::path> inputs,
                          const std::filesystem::path& output)
{
    // Copied before the preset joins the inputs, which is what lets --save-preset write back to
    // the preset it started from. With --preset a.fxp --save-preset a.fxp in.wav out.wav both
    // checks pass; with a.fxp as OUT the first check refuses, and with --save-preset in.wav the
    // second does.
    const std::vector<std::filesystem::path> otherInputs = inputs;
    if (line.has("preset"))
        inputs.emplace_back(line.value("preset"));
    checkOutputs(inputs, {output});
    if (line.has("save-preset"))
        checkOutputs(otherInputs, {output, line.value("save-preset")});
}

// Called after the command's work, so that work which throws leaves no preset behind.
void saveIfAsked(Session& session, const CommandLine& line)
{
    if (line.has("save-preset"))
        savePresetFile(*session.plugin, session.currentProgram, line.value("save-preset"));
}

// The whole text must be a number, so "5s" is refused because end stops before the s. The
// comparisons are written as !(v >= 0) and !(v <= max) because a NaN fails each comparison and is
// refused this way, while v < 0 would let it through. Both limits themselves are accepted.
double parseSeconds(const std::string& text, const char* option, double maxSeconds)
{
    std::size_t end = 0;
    const std::optional<double> v = parseReal(text, &end);
    // Filters ring out within a second; the limit keeps the length in range.
    if (!v || end != text.size() || !(*v >= 0) || !(*v <= maxSeconds))
        throw UsageError(std::string("--") + option + " needs a number of seconds from 0 to " +
                         formatInteger(static_cast<long long>(maxSeconds)) + ", not " + quote(text));
    return *v;
}

// Follows the pattern of parseSeconds: trailing text and NaN are refused, and 0 and 1 are both
// allowed.
double parseQuality(const std::string& text)
{
    std::size_t end = 0;
    const std::optional<double> v = parseReal(text, &end);
    if (!v || end != text.size() || !(*v >= 0) || !(*v <= 1))
        throw UsageError("--quality needs a number from 0 (smallest) to 1 (best), not " + quote(text));
    return *v;
}

// Short times get one more decimal: 0.5 gives "0.500 s" and 12.5 gives "12.50 s".
std::string seconds(double s)
{
    return formatFixed(s, s < 10 ? 3 : 2) + " s";
}

// A whole of 0, as with a run too short to measure, gives 0.0% instead of a division by zero.
std::string percentOf(double part, double whole)
{
    return formatFixed(whole > 0 ? 100.0 * part / whole : 0.0, 1) + "%";
}

void printStats(std::ostream& out, const RenderStats& stats)
{
    // Length comes from frames, not samples, so the number of channels plays no part. 441000
    // frames at 44100 Hz are 10 s; done in 0.5 s in total, that prints as 20.0x realtime. The
    // figure after "processing" divides by the processing time alone and so leaves reading and
    // writing out. Each divisor is tested first, and a 0 prints as 0.0x.
    const double audioSeconds = stats.sampleRate > 0 ? static_cast<double>(stats.frames) / stats.sampleRate : 0;
    out << "rendered " << formatFixed(audioSeconds, 1) << " s of audio (" << formatInteger(static_cast<long long>(stats.frames))
        << " frames, " << formatInteger(stats.channels) << (stats.channels == 1 ? " channel, " : " channels, ")
        << formatInteger(stats.sampleRate) << " Hz) in " << seconds(stats.totalSeconds) << ": "
        << formatFixed(stats.totalSeconds > 0 ? audioSeconds / stats.totalSeconds : 0, 1) << "x realtime\n"
        << "  reading     " << seconds(stats.readSeconds) << " (" << percentOf(stats.readSeconds, stats.totalSeconds)
        << ")\n"
        << "  processing  " << seconds(stats.processSeconds) << " ("
        << percentOf(stats.processSeconds, stats.totalSeconds) << "), "
        << formatFixed(stats.processSeconds > 0 ? audioSeconds / stats.processSeconds : 0, 1)
        << "x realtime on its own\n"
        << "  writing     " << seconds(stats.writeSeconds) << " ("
        << percentOf(stats.writeSeconds, stats.totalSeconds) << ")\n";
}

// The master gain in dB that keeps the loudest sample within the integer
// format: the output is the master gain times what the bands give.
std::string avoidingMasterGain(const Borvane& plugin, const RenderStats& stats)
{
    // The caller must pass statistics with a peak above 0, since the gain is divided by it;
    // reportClipping makes sure of that.
    const int bits = integerBitsOf(stats.outputFormat);
    // Full scale as an integer: 16 bits give 2^15 = 32768.
    const double scale = std::ldexp(1.0, bits - 1);
    // Rounding keeps values below the largest integer plus a half.
    const double limit = (scale - 0.5) / scale;
    // Output grows in proportion to the master gain, so scaling the present gain by limit / peak
    // brings the peak exactly to the limit.
    const double gain = plugin.masterGain.getValue() * limit / static_cast<double>(stats.peak);
    // Rounded down to a tenth of a dB, as rounding up could clip again. With a master gain of 1
    // and a peak of 2.0 in 16 bits, the exact value is about -6.02 dB and the advice is -6.1 dB.
    // The tiny subtraction sends a value that is exactly on a tenth to the next one below, since
    // the limit itself already rounds to the even integer beyond the range.
    const double db = std::floor(20.0 * std::log10(gain) * 10.0 - 1e-9) / 10.0;
    return (db > 0 ? "+" : "") + formatFixed(db, 1) + "dB";
}

void reportClipping(std::ostream& err, const Borvane& plugin, const RenderStats& stats,
                    const std::filesystem::path& output)
{
    // Nothing is reported without clipped samples. The test of the peak also stops a NaN, and it
    // guards the logarithm below and the division in avoidingMasterGain.
    if (stats.clippedSamples == 0 || !(stats.peak > 0))
        return;
    err << "borvane5: render: warning: " << formatInteger(static_cast<long long>(stats.clippedSamples))
        << (stats.clippedSamples == 1 ? " sample" : " samples") << " clipped in "
        << (output == "-" ? std::string("standard output") : quote(output.string())) << " (peak "
        << (stats.peak >= 1.0f ? "+" : "") << formatFixed(20.0 * std::log10(static_cast<double>(stats.peak)), 2)
        << " dBFS); --set masterGain=" << avoidingMasterGain(plugin, stats) << " would avoid it\n";
}

// The equaliser's designs stop short of the Nyquist frequency; a centre
// above what they take at this rate is designed at their limit.
void reportDesignedCentres(std::ostream& err, const Borvane& plugin, const char* command)
{
    for (int i = 0; i < Borvane::numSections; ++i) {
        const PeakingSection& band = plugin.getSection(i);
        const double asked = band.centerFreq.getValue();
        const double designed = band.getDesignedCenter();
        // Bypassed bands are left out, as their design is not heard. The tolerance is relative,
        // one millionth of the centre: at 10000 Hz a difference up to 0.01 Hz passes as rounding.
        if (band.bypass.getValue() || !(std::fabs(designed - asked) > 1e-6 * asked))
            continue;
        // Bands are counted from 0 and named from A, so section 1 is reported as band B, like the
        // ids that --set takes.
        err << "borvane5: " << command << ": warning: band " << static_cast<char>('A' + i) << ": the centre "
            << formatGeneral(asked, 6) << " Hz lies beyond what the " << band.type.getDisplayString()
            << " design takes at " << formatGeneral(band.getSampleRate(), 7) << " Hz; it is designed at "
            << formatGeneral(designed, 6) << " Hz\n";
    }
}

// The coefficients are single precision, which at high rates moves a narrow
// band low down off its design: a band whose peak misses the same design
// in double precision by more than 0.5 dB is named with both figures.
void reportDesignPrecision(std::ostream& err, const Borvane& plugin, const char* command)
{
    // Adds the plus sign that positive gains need to stand out beside negative ones: 3 gives
    // "+3.00 dB".
    const auto signedDb = [](double db) { return (db > 0 ? "+" : "") + formatFixed(db, 2) + " dB"; };
    for (int i = 0; i < Borvane::numSections; ++i) {
        const PeakingSection& band = plugin.getSection(i);
        if (band.bypass.getValue())
            continue;
        // Measured at the designed centre, not the one asked for, so that a centre moved to the
        // design's limit does not show up here as a loss of precision.
        const double centre = band.getDesignedCenter();
        // The centre as an angle per sample, 2 pi f / rate: 1000 Hz at 44100 Hz gives about
        // 0.1425.
        const double omega = 6.283185307179586 * centre / band.getSampleRate();
        // Both responses are taken at the same point on the unit circle, given by its cosine and
        // sine, so what differs between them comes from the precision of the coefficients.
        const double single = responseDecibels(band.getTarget().response(std::cos(omega), std::sin(omega)));
        const double exact = responseDecibels(band.getExactTarget().response(std::cos(omega), std::sin(omega)));
        // Written as "not within 0.5 dB", so that a difference that is NaN is reported rather than
        // passed over.
        if (!(std::fabs(single - exact) <= 0.5))
            err << "borvane5: " << command << ": warning: band " << static_cast<char>('A' + i) << ": at "
                << formatGeneral(band.getSampleRate(), 7) << " Hz its single-precision coefficients give "
                << signedDb(single) << " at " << formatGeneral(centre, 6) << " Hz, where the design in double "
                << "precision gives " << signedDb(exact) << "\n";
    }
}

// Gathers everything the renderer needs into RenderOptions and checks it before a file is opened
// for writing. The settings are loaded next, then the audio is rendered, and the reports come last
// because they need the results of the run.
int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const CommandLine line(args, withSettings({{"format", 0, true, false},
                                               {"type", 0, true, false},
                                               {"tail", 0, true, false},
                                               {"quality", 0, true, false},
                                               {"stats", 0, false, false},
                                               {"quiet", 'q', false, false}}));
    // Asked before the arguments are counted, so that "render --help" works without naming files.
    if (line.has("help")) {
        out << renderHelp << settingsHelp;
        return 0;
    }
    expectPositionals(line, 2, 2, "the input and the output file (borvane5 render IN OUT)");
    RenderOptions options;
    options.input = line.getPositionals()[0];
    options.output = line.getPositionals()[1];
    options.format = line.value("format");
    options.type = line.value("type");
    options.tailSeconds = line.has("tail") ? parseSeconds(line.value("tail"), "tail", 3600) : 0.0;
    // Set only when given, so that the default in RenderOptions otherwise stays.
    if (line.has("quality"))
        options.quality = parseQuality(line.value("quality"));
    // The terminal test looks at standard error, so redirecting standard output alone does not
    // turn the bar off.
    options.showProgress = !line.has("quiet") && ProgressBar::isTerminal(stderr);
    // Gives the renderer a way to make further plug-ins. Those made here have default settings;
    // the session's settings are not applied at this point.
    options.makeInstance = [] { return std::make_unique<Borvane>(); };
    // Holds err by reference, which is fine as long as options does not outlive this call.
    options.warn = [&err](const std::string& text) { err << "borvane5: render: warning: " << text << '\n'; };
    // Comes before the preset is read and the output opened, so a name that would overwrite an
    // input is refused with nothing changed.
    checkSettingsOutputs(line, {options.input}, options.output);

    Session session;
    applySettings(session, line, err);
    const RenderStats stats = renderFile(*session.plugin, options);
    saveIfAsked(session, line);
    // Asked after the render, since what a band can be designed for depends on the sample rate,
    // and that comes from the input file. These warnings appear even with --quiet, which silences
    // the progress bar and the clipping report.
    reportDesignedCentres(err, *session.plugin, "render");
    reportDesignPrecision(err, *session.plugin, "render");
    if (!line.has("quiet"))
        reportClipping(err, *session.plugin, stats, options.output);
    // Audio on standard output leaves the figures to standard error.
    if (line.has("stats"))
        printStats(options.output == "-" ? err : out, stats);
    return 0;
}

// One parameter, ready for printing by either the table or the JSON writer. The "Text" fields hold
// the value as a preset stores it, the "Display" fields as the plug-in shows it: a gain factor of
// 2 is shown as +6.0 dB.
struct ParameterRow
{
    int32_t index;
    std::string id, name, kind, range, defaultText, defaultDisplay, valueText, displayText, unit;
    // The two limits apply to the kinds "real" and "integer" and stay 0 for "switch" and "list";
    // for choices it is the other way round, empty for numbers.
    double min = 0, max = 0, normalized = 0;
    std::vector<std::string> choices;
};

std::vector<ParameterRow> describeParameters(Borvane& plugin)
{
    // A second plug-in, left untouched, supplies the defaults. Its parameters are found by the
    // same index, which relies on every Borvane listing them in the same order.
    const Borvane defaults;
    std::vector<ParameterRow> rows;
    ParameterList& list = plugin.getParameters();
    for (int32_t i = 0; i < list.size(); ++i) {
        Param& param = *list.get(i);
        ParameterRow row;
        row.index = i;
        row.id = param.getId();
        row.name = param.getName();
        row.unit = param.getLabel();
        row.valueText = param.getValueString();
        row.displayText = param.getDisplayString();
        row.normalized = param.getNormalized();
        row.defaultText = defaults.getParameters().get(i)->getValueString();
        row.defaultDisplay = defaults.getParameters().get(i)->getDisplayString();
        const HostKind kind = param.getHostKind();
        // Numeric parameters get limits and a range in the units shown; the rest get their
        // choices. The kind strings are also what printParameterJson branches on, so a renamed
        // kind has to be changed there too.
        if (kind == HostKind::continuous || kind == HostKind::stepped) {
            row.kind = kind == HostKind::continuous ? "real" : "integer";
            row.min = param.getStoredMin();
            row.max = param.getStoredMax();
            row.range = displayedRange(param, false);
        } else {
            row.kind = kind == HostKind::toggle ? "switch" : "list";
            for (const ParameterChoice& choice : choicesOf(param)) {
                row.choices.push_back(choice.valueText);
                // Joins the choices with commas, which puts a list like "Kestro A, Kestro B,
                // Orfanidis" into the range column.
                row.range += (row.range.empty() ? "" : ", ") + choice.valueText;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Prints in two passes, as the width of a column is known only once all its cells have been seen.
void printParameterTable(std::ostream& out, const std::vector<ParameterRow>& rows)
{
    // The headings are the first row of cells, so they count towards the widths like any other
    // text.
    std::vector<std::vector<std::string>> cells{{"index", "id", "name", "range", "default", "value", "unit"}};
    for (const ParameterRow& row : rows)
        cells.push_back({std::to_string(row.index), row.id, row.name, row.range, row.defaultDisplay,
                         row.displayText + " (" + row.valueText + ")", row.unit});
    std::vector<std::size_t> widths(cells[0].size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            std::string cell = line[c];
            // Each column except the last is padded to its longest cell plus two blanks: with
            // B:useGainCompensation as the longest id, at 21 characters, the id column takes 23.
            if (c + 1 < line.size())
                cell.resize(widths[c] + 2, ' ');
            text += cell;
        }
        // A parameter without a unit would otherwise end its line in the padding of the column
        // before.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    }
    out << "\nGains are shown in dB and stored as factors (in brackets); --set takes dB, or a factor as 2x.\n"
           "Loudness compensation (useGainCompensation, on by default) keeps each band's average level over\n"
           "20 Hz to 20 kHz, so a band's gain at its centre is less than its gain set (+12 dB gives +7.1 dB\n"
           "at Q 1). Set it off for the gain as set.\n";
}

// Writes one object per parameter on a line of its own. Limits and the normalised value are JSON
// numbers, while value and default are strings in the form a preset stores, so that a script gets
// exactly that text.
void printParameterJson(std::ostream& out, const Borvane& plugin, const std::vector<ParameterRow>& rows)
{
    out << "{\n  \"plugin\": " << jsonString(plugin.getEffectName())
        << ",\n  \"uniqueId\": " << jsonString(fourCharText(plugin.getUniqueId()))
        << ",\n  \"parameters\": [\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ParameterRow& row = rows[i];
        out << "    {\"index\": " << formatInteger(row.index) << ", \"id\": " << jsonString(row.id)
            << ", \"name\": " << jsonString(row.name) << ", \"kind\": " << jsonString(row.kind);
        // A reader can tell the two shapes apart by "kind": numbers carry min, max and
        // displayRange, switches and lists carry choices instead.
        if (row.kind == "real" || row.kind == "integer") {
            out << ", \"min\": " << jsonNumber(row.min) << ", \"max\": " << jsonNumber(row.max)
                << ", \"displayRange\": " << jsonString(row.range);
        } else {
            out << ", \"choices\": [";
            for (std::size_t c = 0; c < row.choices.size(); ++c)
                out << (c ? ", " : "") << jsonString(row.choices[c]);
            out << "]";
        }
        out << ", \"default\": " << jsonString(row.defaultText) << ", \"defaultDisplay\": " << jsonString(row.defaultDisplay) << ", \"value\": " << jsonString(row.valueText)
            << ", \"display\": " << jsonString(row.displayText) << ", \"normalized\": " << jsonNumber(row.normalized)
            << ", \"unit\": " << jsonString(row.unit) << "}" << (i + 1 < rows.size() ? "," : "") << '\n';
    }
    out << "  ]\n}\n";
}

int runParams(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const CommandLine line(args, withSettings({{"json", 0, false, false}}));
    if (line.has("help")) {
        out << paramsHelp << settingsHelp;
        return 0;
    }
    // No argument is allowed, and fewer than 0 cannot occur, so the empty text is not printed.
    expectPositionals(line, 0, 0, "");
    // The table or the JSON has standard output to itself; a preset written there as well would
    // spoil both.
    if (line.value("save-preset") == "-")
        throw UsageError("--save-preset - would mix the preset into the table on standard output; name a file");
    Session session;
    applySettings(session, line, err);
    const std::vector<ParameterRow> rows = describeParameters(*session.plugin);
    // Saved before anything is printed, so when saving fails, no table appears ahead of the error
    // message.
    saveIfAsked(session, line);
    if (line.has("json"))
        printParameterJson(out, *session.plugin, rows);
    else
        printParameterTable(out, rows);
    return 0;
}

// --size WxH: a size the editor takes as it is, else a usage error that
// names the nearest one; nothing without --size (the editor's own size).
std::optional<std::pair<int, int>> pictureSize(const CommandLine& line)
{
    // The result is empty without --size, which drawPicture takes as leave to keep the editor's
    // own size.
    if (!line.has("size"))
        return std::nullopt;
    const std::string text = line.value("size");
    const std::size_t cross = text.find_first_of("xX");
    const auto number = [](const std::string& part) -> std::optional<int32_t> {
        // Plain digits only, so signs, blanks and an empty part are refused. Nine digits at most
        // keep the number within 32 bits: 999999999 is less than 2147483647.
        const bool digits = !part.empty() && part.size() <= 9
                            && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits ? parseInteger(part) : std::nullopt;
    };
    // Without an x there is nothing to split and both numbers stay empty. With "1024x512x2" the
    // second part is "512x2", which fails the digit test.
    const std::optional<int32_t> w = cross == std::string::npos ? std::nullopt : number(text.substr(0, cross));
    const std::optional<int32_t> h = cross == std::string::npos ? std::nullopt : number(text.substr(cross + 1));
    if (!w || !h)
        throw UsageError("--size needs WIDTHxHEIGHT, such as 1024x512, not " + quote(text));
    int width = *w, height = *h;
    Borvane plugin;
    // A plug-in and editor made just for this question let the editor's own rule decide, so it
    // need not be repeated here. constrainSize changes the two numbers in place.
    BorvaneGui(plugin).constrainSize(width, height);
    // A size is not corrected silently: whatever constrainSize had to change is an error, and its
    // result becomes the suggestion in the message.
    if (width != *w || height != *h)
        throw UsageError("the editor cannot be " + quote(text) + ": its sizes run from 512x256 to 4096x2048, "
                         "an even width and the height half of it; the nearest is " +
                         std::to_string(width) + "x" + std::to_string(height));
    return std::make_pair(width, height);
}

void drawPicture(Borvane& plugin, const std::filesystem::path& path,
                 std::optional<std::pair<int, int>> size = std::nullopt)
{
    BorvaneGui gui(plugin);
    if (size)
        gui.setSize(size->first, size->second);
    int width = 0, height = 0;
    // Read back from the editor, so the image has the size it really uses, whether or not one was
    // set.
    gui.getSize(width, height);
    PixelImage image(width, height);
    gui.draw(image);
    writePng(path, image);
}

// --rate HZ: the sample rate the responses are computed for.
void applyRate(Session& session, const CommandLine& line)
{
    if (!line.has("rate"))
        return;
    const std::string text = line.value("rate");
    std::size_t end = 0;
    const std::optional<double> rate = parseReal(text, &end);
    RealParam& sampleRate = session.plugin->getSampleRate();
    // The limits come from the plug-in's own parameter, while the message spells them out and has
    // to follow if they change. Trailing text such as "44100Hz" is refused, as is a NaN, which
    // fails both comparisons.
    if (!rate || end != text.size() || !(*rate >= sampleRate.getMin() && *rate <= sampleRate.getMax()))
        throw UsageError("--rate needs a sample rate from 1 to 1000000 Hz, not " + quote(text));
    sampleRate.setValue(*rate);
}

// picture and plot: the settings, at --rate, into one output file.
// readOptions takes the command's own options and refuses, before any
// work, an output they cannot be written to; write then writes it.
int runSettingsToFile(const char* command, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err, std::vector<OptionDefinition> options, const char* help, const char* missing,
                      const std::function<void(const CommandLine&, const std::filesystem::path&)>& readOptions,
                      const std::function<void(Borvane&, const std::filesystem::path&)>& write)
{
    // Both commands share --rate, so it is added here and not in their own lists.
    options.push_back({"rate", 0, true, false});
    const CommandLine line(args, withSettings(options));
    if (line.has("help")) {
        out << help << settingsHelp;
        return 0;
    }
    expectPositionals(line, 1, 1, missing);
    const std::filesystem::path output = line.getPositionals()[0];
    // There is no input file, so the preset is the one file the output could overwrite.
    checkSettingsOutputs(line, {}, output);
    readOptions(line, output);

    Session session;
    // The rate goes in first, so a bad --rate is refused before the preset is read and reported
    // on.
    applyRate(session, line);
    applySettings(session, line, err);
    // Writing comes before saving and reporting; if it throws, neither happens.
    write(*session.plugin, output);
    saveIfAsked(session, line);
    reportDesignedCentres(err, *session.plugin, command);
    reportDesignPrecision(err, *session.plugin, command);
    return 0;
}

int runPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Shared by the two functions below: the first fills it from the options, the second draws
    // with it. It lives in this call, which lasts longer than both.
    std::optional<std::pair<int, int>> size;
    return runSettingsToFile(
        "picture", args, out, err, {{"size", 0, true, false}}, pictureHelp,
        "the output file (borvane5 picture OUT.png)",
        [&size](const CommandLine& line, const std::filesystem::path&) { size = pictureSize(line); },
        [&size](Borvane& plugin, const std::filesystem::path& output) { drawPicture(plugin, output, size); });
}

// The plot's kind: CSV for a .csv name or with --csv, else SVG; a name
// with another extension, or --csv with an .svg name, is refused.
bool plotsNumbers(const CommandLine& line, const std::filesystem::path& output)
{
    const std::string extension = lowerExtension(output);
    const bool csv = line.has("csv");
    // With out.csv the result is numbers with or without --csv, with out.svg the picture, and a
    // name without an extension gives the picture unless --csv is there. What is left for the
    // error is out.svg with --csv, and any other extension such as out.png.
    if (extension.empty() || extension == "csv" || (extension == "svg" && !csv))
        return csv || extension == "csv";
    throw UsageError((extension == "svg" ? "--csv writes numbers, not the SVG picture " + quote(output.string())
                                          : "cannot plot into " + quote(output.string())) +
                     "; plot writes .svg (the picture) or .csv (the numbers), and to '-' the picture or with --csv "
                     "the numbers");
}

int runPlot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Decided from the options before any work, then read when the output is written.
    bool numbers = false;
    return runSettingsToFile(
        "plot", args, out, err, {{"csv", 0, false, false}}, plotHelp, "the output file (borvane5 plot OUT.svg)",
        [&numbers](const CommandLine& line, const std::filesystem::path& output) {
            numbers = plotsNumbers(line, output);
        },
        [&numbers](Borvane& plugin, const std::filesystem::path& output) {
            // Both kinds of output start from the same table, so the picture and the numbers show
            // the same responses. The picture also needs the plug-in itself.
            const ResponseTable table = computeResponse(plugin);
            writeOutput(output, numbers ? responseCsv(table) : responseSvg(plugin, table), nullptr);
        });
}

// Writes the interleaved stereo signal as a 32-bit float WAV file through an OutputTarget.
void writeDemoInput(const std::filesystem::path& path, const std::vector<float>& signal)
{
    OutputTarget target(path, "audio");
    SoundFile file = createSoundFile(target, path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, demoSampleRate);
    // The length is counted in frames, and each frame is one left and one right sample, hence half
    // the size.
    file.write(signal.data(), signal.size() / 2);
    // Closed before the commit, so that the sound file is finished by the time its target is put
    // in place.
    file.close();
    target.commit();
}

// Runs the other commands' steps on a signal of its own: generate, render, draw, save. The
// settings are built in, so there is no Session from the command line and nothing to write to the
// error stream.
int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    const CommandLine line(args, {{"quiet", 'q', false, false}, helpOption});
    if (line.has("help")) {
        out << demoHelp;
        return 0;
    }
    expectPositionals(line, 0, 1, "");
    const std::filesystem::path dir = line.getPositionals().empty() ? "borvane5-demo" : line.getPositionals()[0];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Both tests are needed: creating a folder that already exists is no error, and a plain file
    // of that name must not pass for one. The message gives the system's reason when there is one.
    if (ec || !std::filesystem::is_directory(dir))
        throw ToolError("cannot create the folder " + quote(dir.string()) + ": " +
                        (ec ? ec.message() : std::string("a file of that name is in the way")));

    const std::filesystem::path input = dir / "input.wav";
    const std::filesystem::path output = dir / "output.wav";
    const std::filesystem::path picture = dir / "response.png";
    const std::filesystem::path fxp = dir / "demo.fxp";
    const std::filesystem::path text = dir / "demo.txt";

    const std::vector<float> signal = makeDemoSignal();
    writeDemoInput(input, signal);

    Session session;
    // Named before saving, so that the preset files can carry it. Index 0 is the session's
    // currentProgram.
    session.plugin->getPresets()[0].name = "Demo";
    // The built-in settings take the same way as those of --set, and are written in the same form.
    for (const std::string& setting : demoSettings())
        applySetting(session.plugin->getParameters(), setting);

    RenderOptions options;
    // The input is read back from the file just written, so output.wav is what the render command
    // would make of input.wav with these settings.
    options.input = input;
    options.output = output;
    // Floats hold values beyond full scale, so the demonstration cannot clip, and no clipping
    // report is made.
    options.format = "float";
    options.showProgress = !line.has("quiet") && ProgressBar::isTerminal(stderr);
    renderFile(*session.plugin, options);
    drawPicture(*session.plugin, picture);
    // One program in two forms; going by the help for --save-preset, the extension decides: .fxp
    // gives a program file, .txt the chunk text.
    savePresetFile(*session.plugin, session.currentProgram, fxp);
    savePresetFile(*session.plugin, session.currentProgram, text);

    // Two samples make a frame: 705600 samples are 352800 frames, or 8 s at 44100 Hz.
    const double signalSeconds = static_cast<double>(signal.size() / 2) / demoSampleRate;
    out << "wrote " << input.string() << ": the test signal, " << formatGeneral(signalSeconds, 3)
        << " s of stereo noise and a 20 Hz to 20 kHz sweep at 44100 Hz\n"
        << "wrote " << output.string() << ": the test signal through the demonstration setting\n"
        << "wrote " << picture.string() << ": the editor's picture of the setting\n"
        << "wrote " << fxp.string() << ": the setting as a program file for hosts\n"
        << "wrote " << text.string() << ": the setting as the plug-in's chunk text\n";
    return 0;
}

// Joins a name with its help and the function that runs it. extraHelp is the settings text, or
// empty for a command that takes none; run gets the arguments after the name and returns the exit
// status.
struct Command
{
    const char* name;
    const char* help;
    const char* extraHelp;
    std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> run;
};

// Built at the first call and kept to the end of the program. A new command needs an entry here
// and a line in overviewHelp.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"render", renderHelp, settingsHelp, runRender},
        {"params", paramsHelp, settingsHelp, runParams},
        {"picture", pictureHelp, settingsHelp, runPicture},
        {"plot", plotHelp, settingsHelp, runPlot},
        {"demo", demoHelp, "", runDemo},
    };
    return list;
}

// Names must match exactly. The pointer refers to an entry of the lasting table, so callers may
// keep it; an unknown name gives nullptr. "help" is not in the table, because runTool answers it
// itself.
const Command* findCommand(const std::string& name)
{
    for (const Command& command : commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

// No name gives the overview, and a command gives its own text followed by that of the settings.
// An unknown name gives an empty string, which runTool reports as wrong usage.
std::string helpText(const std::string& name)
{
    if (name.empty())
        return overviewHelp;
    const Command* command = findCommand(name);
    return command ? std::string(command->help) + command->extraHelp : std::string();
}

// Exceptions derived from std::exception end here and become an exit status: 2 when the command
// line was wrong, 1 when the work failed.
int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // Messages name the command they come from, and usage errors say where
    // to read more.
    std::string commandName;
    // Looks at commandName each time it is called, so messages read "borvane5: ..." until a
    // command is chosen and "borvane5: render: ..." from then on.
    const auto prefix = [&commandName]() { return "borvane5" + (commandName.empty() ? "" : ": " + commandName); };
    try {
        if (arguments.empty()) {
            err << overviewHelp;
            return 2;
        }
        const std::string& first = arguments[0];
        if (first == "--help" || first == "-h") {
            out << overviewHelp;
            return 0;
        }
        if (first == "--version") {
            out << "borvane5 " << BORVANE_VERSION << " (" << BORVANE_PLATFORM << ")\n";
            return 0;
        }
        if (first == "help") {
            if (arguments.size() > 2)
                throw UsageError("help takes one command name at most");
            const std::string text = helpText(arguments.size() == 2 ? arguments[1] : std::string());
            // Empty can only mean that a name was given and not found, since helpText answers no
            // name with the overview; so arguments[1] exists here.
            if (text.empty())
                throw UsageError("unknown command " + quote(arguments[1]));
            out << text;
            return 0;
        }
        const Command* command = findCommand(first);
        if (!command)
            throw UsageError("unknown command " + quote(first));
        // Set once the command is known, so that an unknown one is not used as a prefix, and the
        // hint then points to the general help.
        commandName = first;
        // The command sees its own arguments without its name, so its first positional is index 0.
        return command->run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out, err);
    } catch (const UsageError& e) {
        err << prefix() << ": " << e.what() << " (see 'borvane5 help"
            << (commandName.empty() ? "" : " " + commandName) << "')\n";
        return 2;
    } catch (const ToolError& e) {
        err << prefix() << ": " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise report a lack of
        // memory as an internal error.
        err << prefix() << ": out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        err << prefix() << ": internal error: " << e.what() << '\n';
        return 1;
    }
}
