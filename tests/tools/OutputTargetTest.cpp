/*
 * Runs the borvane5 executable through the shell and checks how it treats outputs that are pipes,
 * FIFOs, devices, links or terminals. SetUp renders in.wav to a regular file with +6 dB on A, and
 * the samples read back from it are the yardstick for the other routes, so a command compared with
 * them must use the same setting. The size limit test calls renderFile directly instead, because
 * it lowers a limit held in RenderOptions. Most checks look at the target's contents or at the
 * error text too, since the exit status of a pipeline is that of its last command.
 */
#include "tools/Renderer.h"

#include "ToolTestSupport.h"
#include "equaliser/Borvane.h"
#include "tools/ParameterSetting.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <poll.h>

#include <atomic>
#include <thread>

// Outputs that are no regular file: written where they are, never replaced.
class OutputTargetTest : public TempDirTest
{
protected:
    // The base class has to run first, as path() and dir are used straight after it. in.wav gets
    // 6000 samples, that is 3000 stereo frames, and a failed render stops the test here, before
    // anything is compared with an unset reference.
    void SetUp() override
    {
        TempDirTest::SetUp();
        writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, noise(2 * 3000));
        ASSERT_EQ(run("borvane5 render in.wav file.wav --set A:peakingGain=+6 --quiet"), 0);
        reference = readSound(path("file.wav")).samples;
    }

    // A shell command line in the test's directory, with borvane5 the
    // executable under test; the exit status of its last command.
    int run(std::string command)
    {
        // The search goes on behind the inserted text, because the executable's path may itself
        // contain "borvane5" and would otherwise be replaced again without end. A file name with
        // that word in a command would be replaced too, so the tests use none.
        const std::string name = "borvane5";
        const std::string executable = "'" BORVANE5_EXECUTABLE "'";
        for (std::size_t at = command.find(name); at != std::string::npos;
             at = command.find(name, at + executable.size()))
            command.replace(at, name.size(), executable);
        // The parentheses make the cd hold for the whole command. Without them "cat fifo > x &
        // borvane5 ..." would put the cd and the cat into the background together, and the render
        // would run in the directory the test was started from.
        const int raw = std::system(("cd '" + dir.string() + "' && (" + command + ")").c_str());
        // A shell ended by a signal gives -1, which no expected status equals.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Interleaved stereo samples of in.wav after +6 dB on A, as a regular float WAV file holds
    // them.
    std::vector<float> reference;
};

TEST_F(OutputTargetTest, PipesFifosAndStandardStreamsGetTheAudio)
{
    // Opening a FIFO waits until the other end is opened as well, so the case that uses it starts
    // its reader in the background before the render.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    struct Case
    {
        const char* command;
        const char* result;
    };
    // In the FIFO case the closing "wait" lets cat finish fromfifo.wav before it is read. It also
    // makes the status 0 whatever the render returned, and a pipeline into cat hides the render's
    // status likewise, so for these cases the comparison of the samples is the real check.
    const Case cases[] = {
        {"borvane5 render in.wav - --set A:peakingGain=+6 | cat > piped.wav", "piped.wav"},
        {"borvane5 render in.wav /dev/stdout --set A:peakingGain=+6 | cat > stdout.wav", "stdout.wav"},
        {"cat fifo > fromfifo.wav & borvane5 render in.wav fifo --set A:peakingGain=+6; wait", "fromfifo.wav"},
        {"cat in.wav | borvane5 render - stdin.wav --set A:peakingGain=+6", "stdin.wav"},
        {"cat in.wav | borvane5 render - - --set A:peakingGain=+6 | cat > both.wav", "both.wav"},
        {"borvane5 render in.wav - --type flac --format pcm24 --set A:peakingGain=+6 | cat > piped.flac",
         "piped.flac"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.command), 0) << c.command;
        const Sound got = readSound(path(c.result));
        EXPECT_EQ(got.info.channels, 2) << c.command;
        // The WAV results hold floats and must match bit for bit. FLAC holds 24-bit integers here,
        // so its samples may differ by one step, 1/2^23.
        if (std::string(c.result).find(".flac") == std::string::npos) {
            EXPECT_TRUE(sameBits(got.samples, reference)) << c.command;
        } else {
            // An ASSERT, because the loop below indexes both vectors by the length of the
            // reference.
            ASSERT_EQ(got.samples.size(), reference.size());
            for (std::size_t i = 0; i < reference.size(); ++i)
                ASSERT_NEAR(got.samples[i], reference[i], 1.0 / (1 << 23)) << i;
        }
    }
    struct stat st;
    // Had the output been put in place by renaming a new file over the name, this would now be a
    // regular file.
    ASSERT_EQ(::stat(path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(OutputTargetTest, DevicesAreWrittenInPlace)
{
    // A copy of /dev/null: as root `render in.wav /dev/null` must not
    // replace the system's own.
    if (::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot create a device node here (needs root): " << std::strerror(errno);
    // This point is reached only where mknod succeeded, so the process may well have the rights to
    // replace /dev/null itself; that is why both the copy and the real device are checked
    // afterwards.
    EXPECT_EQ(run("borvane5 render in.wav null --quiet"), 0);
    EXPECT_EQ(run("borvane5 render in.wav /dev/null --quiet"), 0);
    struct stat st;
    ASSERT_EQ(::stat(path("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutputTargetTest, TypesThatCannotStreamAreRefusedBeforeAnyByte)
{
    // The status 0 is that of cat. The refusal shows in the message, and in cat having received
    // nothing.
    EXPECT_EQ(run("borvane5 render in.wav - --type aiff 2>err.txt | cat > piped.aiff"), 0);
    EXPECT_EQ(readText(path("piped.aiff")), "");
    EXPECT_NE(readText(path("err.txt")).find("AIFF (Apple/SGI) files cannot be written to 'standard output', which "
                                             "is a pipe; --type chooses one that can: au"),
              std::string::npos)
        << readText(path("err.txt"));
}

TEST_F(OutputTargetTest, LargeWavBecomesRf64AndOtherClassicTypesAreRefused)
{
    RenderOptions options;
    options.input = path("in.wav");
    options.output = path("big.wav");
    // Captures the options by reference, so that a changed limit, input or output counts at the
    // next call. A new Borvane for each call keeps filter state of one render out of the next,
    // which the bit comparison below relies on.
    const auto render = [&options] {
        Borvane plugin;
        applySetting(plugin.getParameters(), "A:peakingGain=+6");
        return renderFile(plugin, options).outputFormat & SF_FORMAT_TYPEMASK;
    };
    // 3000 stereo float frames are 24000 bytes.
    options.sizeLimit = 24000;
    // The limit is inclusive and counts the audio alone: 3000 frames * 2 channels * 4 bytes =
    // 24000 still fits a plain WAV file, and a limit one byte lower turns it into RF64.
    EXPECT_EQ(render(), SF_FORMAT_WAV);
    options.sizeLimit = 23999;
    EXPECT_EQ(render(), SF_FORMAT_RF64);
    const Sound big = readSound(path("big.wav"));
    EXPECT_EQ(big.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    EXPECT_TRUE(sameBits(big.samples, reference));

    // The limit of 23999 stays in force from here on. Comparing the directory's entries shows that
    // a refused render leaves neither an output nor a temporary file.
    const std::vector<std::string> before = entries();
    for (const char* name : {"big.aiff", "big.au"}) {
        options.output = path(name);
        try {
            render();
            ADD_FAILURE() << name << " accepted";
        } catch (const ToolError& e) {
            // The message speaks of 4 GiB even with the lowered limit, as its text does not follow
            // sizeLimit.
            EXPECT_NE(std::string(e.what()).find("would pass the 4 GiB"), std::string::npos) << e.what();
        }
        EXPECT_EQ(entries(), before) << name;
    }

    // A length not known in advance (a saved stream) is counted as it goes.
    ASSERT_EQ(run("borvane5 render in.wav - | cat > streamed.wav"), 0);
    options.input = path("streamed.wav");
    options.output = path("big.aiff");
    // Listed anew, because streamed.wav has been added since the first listing.
    const std::vector<std::string> withStream = entries();
    EXPECT_THROW(render(), ToolError);
    EXPECT_EQ(entries(), withStream);
    options.output = path("big.wav");
    EXPECT_EQ(render(), SF_FORMAT_RF64);
    // streamed.wav has been through the equaliser once already, so the number of samples is
    // compared and not their bits.
    EXPECT_EQ(readSound(path("big.wav")).samples.size(), reference.size());
}

TEST_F(OutputTargetTest, AudioIsNotWrittenToOrReadFromATerminal)
{
    // This is the controlling side of a pseudo-terminal; the commands open the other side by its
    // name. O_NOCTTY keeps it from becoming the test's own controlling terminal, and grantpt and
    // unlockpt must come before the other side is opened.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    // ptsname returns a pointer to a buffer it may reuse, hence the copy.
    const std::string name = ::ptsname(terminal);
    // The first command creates err.txt and the next two append to it, so the three messages can
    // be compared as one text in the order of the runs. Redirection and the terminal's name must
    // both be refused, with status 2.
    EXPECT_EQ(run("borvane5 render in.wav - 2>err.txt >" + name), 2);
    EXPECT_EQ(run("borvane5 render in.wav " + name + " 2>>err.txt"), 2);
    EXPECT_EQ(run("borvane5 render - out.wav 2>>err.txt <" + name), 2);
    EXPECT_EQ(readText(path("err.txt")),
              "borvane5: render: will not write audio to the terminal 'standard output'; redirect it to a file or a "
              "program (see 'borvane5 help render')\n"
              "borvane5: render: will not write audio to the terminal '" + name +
                  "'; redirect it to a file or a program (see 'borvane5 help render')\n"
                  "borvane5: render: will not read audio from the terminal; pipe it in or name a file (see "
                  "'borvane5 help render')\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.wav")));
    ::close(terminal);
}

TEST_F(OutputTargetTest, StreamsCarryTheTexts)
{
    writeTaggedSound(path("tagged.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    // The texts have to survive two conversions: from the file into a WAV stream on the pipe, and
    // from that stream into FLAC.
    ASSERT_EQ(run("borvane5 render tagged.wav - | borvane5 render - tagged.flac"), 0);
    SF_INFO outInfo{};
    SNDFILE* out = sf_open(path("tagged.flac").c_str(), SFM_READ, &outInfo);
    ASSERT_NE(out, nullptr);
    // The strings belong to the open handle, so they are compared before sf_close.
    const char* title = sf_get_string(out, SF_STR_TITLE);
    const char* artist = sf_get_string(out, SF_STR_ARTIST);
    EXPECT_STREQ(title ? title : "", "Take 3");
    EXPECT_STREQ(artist ? artist : "", "The Band");
    EXPECT_EQ(outInfo.frames, 2000);
    sf_close(out);
}

TEST_F(OutputTargetTest, TypesThatGiveNoAudioFromAPipeAreAnError)
{
    // The "&&" stops the command if in.caf cannot be written. That failure could also give status
    // 1, so the message below is needed to show that it was the read from the pipe that failed.
    ASSERT_EQ(run("borvane5 render in.wav in.caf -q && cat in.caf | borvane5 render - out.wav 2>err.txt"), 1);
    EXPECT_NE(readText(path("err.txt")).find("gives no audio from a pipe (libsndfile cannot read every type from a "
                                             "pipe; name the file instead)"),
              std::string::npos)
        << readText(path("err.txt"));
    EXPECT_FALSE(std::filesystem::exists(path("out.wav")));
}

// Every command that writes, against every kind of target: only a regular
// file is ever replaced, links are followed (a dangling one creates its
// target), FIFOs and devices are written in place, '-' is standard output
// and binary output is not written to a terminal.
TEST_F(OutputTargetTest, EveryCommandWritesEveryKindOfTargetAsItIs)
{
    struct Command
    {
        // {OUT} stands for the target.
        std::string line;
        // The path of the target in the test's directory. For --save-preset its extension also
        // picks the format: the same command line gives text for out.txt and binary data for
        // out.fxp.
        std::string name;
        // How the output begins.
        std::string signature;
        bool binary;
    };
    const Command commands[] = {
        {"borvane5 render in.wav {OUT} --quiet", "out.wav", "RIFF", true},
        {"borvane5 plot {OUT} --set A:peakingGain=+6", "out.svg", "<?xml", false},
        {"borvane5 plot {OUT} --csv", "out.csv", "frequency_hz", false},
        {"borvane5 picture {OUT}", "out.png", "\x89PNG", true},
        {"borvane5 plot plot.svg --save-preset {OUT}", "out.txt", "Name\n", false},
        {"borvane5 plot plot.svg --save-preset {OUT}", "out.fxp", "CcnK", true},
        // The demonstration's folder holds the target among its files.
        {"borvane5 demo demo -q >/dev/null", "demo/response.png", "\x89PNG", true},
    };
    // Puts the target in place of the first {OUT}, which is 5 characters long. The demo line has
    // no placeholder and comes back unchanged; its target is the fixed name demo/response.png.
    const auto lineFor = [](const Command& c, const std::string& target) {
        std::string line = c.line;
        const std::size_t at = line.find("{OUT}");
        return at == std::string::npos ? line : line.replace(at, 5, target);
    };
    const auto begins = [this](const std::string& file, const std::string& signature) {
        // rfind with position 0 compares at the start only, so it is a test for a prefix. A file
        // that still holds "old" fails it.
        return readText(path(file)).rfind(signature, 0) == 0;
    };
    // lstat does not follow a link, so a link is reported as S_IFLNK and not as the file it points
    // to. A missing name gives 0, which matches none of the expected kinds.
    const auto kindOf = [this](const std::string& name) {
        struct stat st;
        return ::lstat(path(name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    // Made ahead of the demo command, so that its target can be laid out as a link, FIFO or device
    // before it runs.
    std::filesystem::create_directory(path("demo"));
    // Tries once whether device nodes can be made. Without that right the other kinds are still
    // tested, and the skip is reported at the very end.
    const bool devices = ::mknod(path("probe").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::filesystem::remove(path("probe"));

    for (const Command& c : commands) {
        const std::string& name = c.name;
        std::filesystem::remove(path(name));
        // The old content makes sure that the signature found afterwards comes from this run.
        writeText(path(name), "old");
        EXPECT_EQ(run(lineFor(c, name)), 0) << c.line;
        EXPECT_EQ(kindOf(name), S_IFREG) << c.line;
        EXPECT_TRUE(begins(name, c.signature)) << c.line;

        std::filesystem::remove(path(name));
        writeText(path("real"), "old");
        // A relative link is resolved from the directory it lies in. For out.wav the link text is
        // "real", for demo/response.png it is "../real".
        std::filesystem::create_symlink(std::filesystem::relative(path("real"), path(name).parent_path()), path(name));
        EXPECT_EQ(run(lineFor(c, name)), 0) << c.line;
        EXPECT_EQ(kindOf(name), S_IFLNK) << c.line;
        EXPECT_TRUE(begins("real", c.signature)) << c.line;

        std::filesystem::remove(path(name));
        // With the file gone the new link dangles. relative() still works then, as it does not
        // need its path to exist.
        std::filesystem::remove(path("real"));
        std::filesystem::create_symlink(std::filesystem::relative(path("real"), path(name).parent_path()), path(name));
        EXPECT_EQ(run(lineFor(c, name)), 0) << "dangling: " << c.line;
        EXPECT_EQ(kindOf(name), S_IFLNK) << c.line;
        EXPECT_TRUE(begins("real", c.signature)) << "dangling: " << c.line;

        std::filesystem::remove(path(name));
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0);
        // The time limit ends cat if the tool never opens the FIFO, for instance because it
        // replaced it; otherwise "wait" would hang for good. The tool's status is saved before
        // "wait", which would overwrite it, and "wait" makes sure that "got" is complete when it
        // is read.
        EXPECT_EQ(run("timeout 20 cat '" + name + "' > got & " + lineFor(c, name) + "; status=$?; wait; exit $status"),
                  0)
            << "FIFO: " << c.line;
        EXPECT_EQ(kindOf(name), S_IFIFO) << c.line;
        EXPECT_TRUE(begins("got", c.signature)) << "FIFO: " << c.line;

        if (devices) {
            std::filesystem::remove(path(name));
            ASSERT_EQ(::mknod(path(name).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            // What a null device receives cannot be read back, so the status and the kind of the
            // node are the evidence here.
            EXPECT_EQ(run(lineFor(c, name)), 0) << "device: " << c.line;
            EXPECT_EQ(kindOf(name), S_IFCHR) << c.line;
        }
        std::filesystem::remove(path(name));

        // Standard output, where the command has one to give.
        if (c.line.find("{OUT}") == std::string::npos)
            continue;
        // '-' has no extension that could ask for the binary preset, so this row has no standard
        // output variant.
        const bool presetByExtension = c.name == "out.fxp";
        if (!presetByExtension) {
            std::filesystem::remove(path("got"));
            EXPECT_EQ(run(lineFor(c, "-") + " | cat > got"), 0) << "'-': " << c.line;
            EXPECT_TRUE(begins("got", c.signature)) << "'-': " << c.line;
            // A link to the descriptor, as /dev/stdout is one: written to it,
            // the link kept.
            std::filesystem::remove(path("got"));
            // /proc/self is resolved by the process that opens it, so the link leads to the tool's
            // own standard output, here the pipe into cat. A tool that replaced the link would
            // leave "got" without the signature.
            std::filesystem::create_symlink("/proc/self/fd/1", path("fd1"));
            EXPECT_EQ(run(lineFor(c, "fd1") + " | cat > got"), 0) << "fd link: " << c.line;
            EXPECT_TRUE(begins("got", c.signature)) << "fd link: " << c.line;
            EXPECT_EQ(kindOf("fd1"), S_IFLNK) << c.line;
            std::filesystem::remove(path("fd1"));
        }
    }
    if (!devices)
        GTEST_SKIP() << "cannot create a device node here (needs root); the other kinds passed";
}

TEST_F(OutputTargetTest, OnlyTextIsWrittenToATerminal)
{
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    const std::string name = ::ptsname(terminal);
    // What reaches the terminal is read, so that no writer waits on a full buffer.
    std::atomic<bool> done{false};
    // Counted by the reader thread and compared after it has been joined.
    std::atomic<std::size_t> shown{0};
    // Until the join below, use EXPECT and not ASSERT: an ASSERT returns from the test on failure,
    // and destroying a thread that can still be joined ends the whole program.
    std::thread reader([&] {
        char buffer[4096];
        while (!done) {
            pollfd ready{terminal, POLLIN, 0};
            // The timeout of 50 ms lets the loop look at "done" again; a plain read would block
            // once nothing more is written.
            if (::poll(&ready, 1, 50) > 0) {
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                // On Linux the read fails with -1 while no process has the other side open, as
                // between two commands. Cast to size_t, that would corrupt the count.
                if (n > 0)
                    shown += static_cast<std::size_t>(n);
            }
        }
    });
    struct Case
    {
        std::string line;
        int status;
    };
    // Both ways to reach the terminal are tried, '-' redirected to it and its name as the target.
    // The picture is refused with status 2, while SVG, CSV and a text preset are accepted.
    const Case cases[] = {
        {"borvane5 picture - >" + name, 2},
        {"borvane5 picture " + name, 2},
        {"borvane5 plot - >" + name, 0},
        {"borvane5 plot " + name + " --csv", 0},
        {"borvane5 params --save-preset " + name + " >/dev/null", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.line + " 2>err.txt"), c.status) << c.line << ": " << readText(path("err.txt"));
    EXPECT_EQ(run("borvane5 picture - 2>err.txt >" + name), 2);
    EXPECT_EQ(readText(path("err.txt")), "borvane5: picture: will not write a PNG picture to the terminal 'standard "
                                         "output'; redirect it to a file or a program (see 'borvane5 help picture')\n");
    // Has to be set before the join, or the reader would loop for ever. The descriptor is closed
    // after the join, since the reader still uses it until then.
    done = true;
    reader.join();
    // Status 0 alone would not show that the accepted text arrived at the terminal.
    EXPECT_GT(shown.load(), 10000u);
    ::close(terminal);
}

TEST_F(OutputTargetTest, StandardStreamsThatAreTheOtherEndAreRefused)
{
    writeSound(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, noise(2 * 3000));
    const std::string before = readText(path("a.wav"));
    // The outputs are opened with ">>" because ">" would empty a.wav in the shell, before the tool
    // could refuse. The last case names the output through a link while the input has no name at
    // all, so comparing names would not find that they are the same file.
    const char* const refused[] = {
        "borvane5 render - a.wav < a.wav",
        "borvane5 render a.wav - >> a.wav",
        "borvane5 render - - < a.wav >> a.wav",
        "ln -sf a.wav link.wav && borvane5 render - link.wav < a.wav",
    };
    for (const char* command : refused) {
        EXPECT_EQ(run(std::string(command) + " 2>err.txt"), 2) << command;
        EXPECT_NE(readText(path("err.txt")).find("; choose another output"), std::string::npos)
            << readText(path("err.txt"));
        EXPECT_EQ(readText(path("a.wav")), before) << command;
    }
    // Another file at either end is fine.
    EXPECT_EQ(run("borvane5 render - b.wav < a.wav && borvane5 render a.wav - > c.wav"), 0);
}

TEST_F(OutputTargetTest, StreamLengthPlaceholdersCountAsUnknown)
{
    // in.wav holds 3000 stereo float frames (24000 bytes); a stream writer
    // that cannot know the length puts a placeholder into the data size, as
    // sox does.
    const std::string wav = readText(path("in.wav"));
    // Starts behind the 12 bytes of the RIFF header, so that its fields cannot be taken for the
    // chunk's name.
    const std::size_t data = wav.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    // Returns a copy in which the 4 bytes after the name "data" hold the size, lowest byte first:
    // 48000 is 0xBB80 and becomes 80 BB 00 00. The audio itself stays 24000 bytes long.
    const auto withDataSize = [&wav, data](uint32_t size) {
        std::string patched = wav;
        for (std::size_t i = 0; i < 4; ++i)
            patched[data + 4 + i] = static_cast<char>(size >> (8 * i));
        return patched;
    };
    struct Case
    {
        uint32_t size;
        bool warned;
    };
    // The first three sizes lie just below 4 GiB or 2 GiB and are taken as unknown, without a
    // warning. 48000 is a believable size: at 8 bytes a frame it promises 6000 frames, of which
    // 3000 are there.
    const Case cases[] = {{0xFFFFFFFFu, false}, {0x7FFFEFFCu, false}, {0x7FFF0000u, false}, {48000, true}};
    for (const Case& c : cases) {
        writeText(path("stream.wav"), withDataSize(c.size));
        EXPECT_EQ(run("cat stream.wav | borvane5 render - out.wav --set A:peakingGain=+6 2>err.txt"), 0);
        const std::string err = readText(path("err.txt"));
        if (c.warned)
            EXPECT_EQ(err, "borvane5: render: warning: 'standard input' ended after 3000 of the 6000 frames its header "
                           "gives; rendering what is there\n");
        else
            EXPECT_EQ(err, "") << std::hex << c.size;
        // With or without the warning, the 3000 frames present must be rendered in full.
        EXPECT_TRUE(sameBits(readSound(path("out.wav")).samples, reference)) << std::hex << c.size;
    }
}

TEST_F(OutputTargetTest, ExtensibleWavKeepsItsChannelMask)
{
    // The fmt chunk's format tag and, where extensible, its channel mask.
    const auto formatOf = [this](const std::string& name) {
        const std::string wav = readText(path(name));
        const std::size_t fmt = wav.find("fmt ", 12);
        // The furthest field read is the mask, which ends 32 bytes after the start of the chunk's
        // name.
        if (fmt == std::string::npos || wav.size() < fmt + 32)
            return std::pair<unsigned, uint32_t>{0, 0};
        // Builds the number from its last byte down to its first, as WAV stores the lowest byte
        // first: FE FF gives 0xFFFE. Without the cast to unsigned char a byte above 0x7F could be
        // sign-extended and spoil the bits above it.
        const auto little = [&wav](std::size_t at, int bytes) {
            uint32_t v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = v << 8 | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
            return v;
        };
        // The chunk's name and size take 8 bytes, so the tag is at 8. The mask follows 20 bytes
        // further on, but in the extensible form alone; in a plain file other data may stand
        // there, so 0 is returned instead.
        const unsigned tag = little(fmt + 8, 2);
        return std::pair<unsigned, uint32_t>{tag, tag == 0xFFFE ? little(fmt + 28, 4) : 0};
    };
    // 5.1 with side speakers: left, right, centre, LFE, side left, side
    // right, mask 0x60F (not the 0x3F libsndfile gives six channels of
    // their own).
    SF_INFO info{};
    info.format = SF_FORMAT_WAVEX | SF_FORMAT_PCM_24;
    info.channels = 6;
    info.samplerate = 48000;
    SNDFILE* f = sf_open(path("surround.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    int map[6] = {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                  SF_CHANNEL_MAP_LFE,  SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT};
    // Set before the first samples are written, so that the header can carry the mask.
    ASSERT_EQ(sf_command(f, SFC_SET_CHANNEL_MAP_INFO, map, sizeof map), SF_TRUE);
    const std::vector<float> samples = noise(6 * 2000, 0.25f);
    sf_writef_float(f, samples.data(), 2000);
    sf_close(f);
    // Checks the input the test has made itself; with a wrong mask here the cases below would
    // prove nothing.
    ASSERT_EQ(formatOf("surround.wav"), (std::pair<unsigned, uint32_t>{0xFFFE, 0x60F}));
    writeSound(path("quad.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 44100, noise(4 * 1000));
    writeSound(path("stereo24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, noise(2 * 1000));

    struct Case
    {
        const char* command;
        const char* result;
        unsigned tag;
        uint32_t mask;
    };
    // Surround keeps 0x60F through a file, a stream and two streams in a row. Four channels come
    // out as 0x33, front and back pairs (1 + 2 + 0x10 + 0x20). Stereo stays in the plain form,
    // with tag 1 for integers and 3 for floats.
    const Case cases[] = {
        {"borvane5 render surround.wav out.wav -q", "out.wav", 0xFFFE, 0x60F},
        {"borvane5 render surround.wav - | cat > stream.wav", "stream.wav", 0xFFFE, 0x60F},
        {"borvane5 render surround.wav - | borvane5 render - back.wav -q", "back.wav", 0xFFFE, 0x60F},
        {"borvane5 render quad.wav quad-out.wav -q", "quad-out.wav", 0xFFFE, 0x33},
        {"borvane5 render stereo24.wav plain24.wav -q", "plain24.wav", 1, 0},
        {"borvane5 render stereo24.wav plain.wav --format float -q", "plain.wav", 3, 0},
        {"borvane5 render stereo24.wav - --format float | cat > plain-stream.wav", "plain-stream.wav", 3, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.command), 0) << c.command;
        EXPECT_EQ(formatOf(c.result), (std::pair<unsigned, uint32_t>{c.tag, c.mask})) << c.command;
    }
    EXPECT_EQ(readSound(path("stream.wav")).samples.size(), samples.size());
}
