/*
 * Tests writing a file by way of a temporary one: the target keeps its old text until commit, and
 * an abandoned or interrupted write leaves nothing behind. The tests work in the fixture's
 * temporary directory and compare its listing, so a stray temporary file shows up as an extra
 * name. Signal cases run in a forked child, since the signal may end the process, and the parent
 * judges the exit status and the files left.
 */
#include "tools/AtomicFile.h"

#include "ToolTestSupport.h"
#include "tools/ToolError.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class AtomicFileTest : public TempDirTest
{
};

TEST_F(AtomicFileTest, TargetChangesOnlyOnCommitAndKeepsItsMode)
{
    writeText(path("out.txt"), "old");
    ::chmod(path("out.txt").c_str(), 0640);
    {
        AtomicFile file(path("out.txt"));
        // The temporary file must share the target's directory, as a rename replaces a file in one
        // step only within a file system.
        EXPECT_EQ(file.getTemporaryPath().parent_path(), dir);
        file.write("new contents");
        EXPECT_EQ(readText(path("out.txt")), "old");
        file.commit();
    }
    EXPECT_EQ(readText(path("out.txt")), "new contents");
    struct stat st;
    ASSERT_EQ(::stat(path("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, AbandonedWriteRemovesItsTemporaryFile)
{
    writeText(path("out.txt"), "old");
    {
        AtomicFile first(path("out.txt"));
        AtomicFile second(path("out.txt"));
        EXPECT_NE(first.getTemporaryPath(), second.getTemporaryPath());
        first.write("half");
        // The target and the two temporary files; distinct names let two writers of one target
        // coexist.
        EXPECT_EQ(entries().size(), 3u);
    }
    EXPECT_EQ(readText(path("out.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, ErrorsNameTheFile)
{
    try {
        writeFileAtomically(path("no/such/dir/out.txt"), "x");
        ADD_FAILURE() << "accepted";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot create '" + path("no/such/dir/out.txt").string() + "': No such file or directory");
    }
    EXPECT_THROW(readWholeFile(path("missing")), ToolError);
    EXPECT_THROW(readWholeFile(dir), ToolError);
}

TEST_F(AtomicFileTest, InterruptedProgramLeavesNoTemporaryFile)
{
    // A broken pipe ends the program as an interrupt does.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            removeTemporaryFilesOnInterrupt();
            // A committed file must survive the signal. Only the two files still pending are to
            // go, one of them written and one untouched.
            AtomicFile committed(path("done.txt"));
            committed.write("done");
            committed.commit();
            AtomicFile first(path("a.txt"));
            AtomicFile second(path("b.txt"));
            second.write("half");
            // Death by a signal runs no destructors, so only what
            // removeTemporaryFilesOnInterrupt() set up can remove the two pending files.
            std::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(entries(), std::vector<std::string>{"done.txt"}) << signal;
    }
}

TEST_F(AtomicFileTest, IgnoredSignalsStayIgnored)
{
    // As nohup leaves hang-ups ignored for the programs it starts.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Must come before the call below, which has to find the signal ignored and leave it so;
        // otherwise raise would end the child before commit.
        std::signal(SIGHUP, SIG_IGN);
        removeTemporaryFilesOnInterrupt();
        AtomicFile file(path("out.txt"));
        file.write("whole");
        std::raise(SIGHUP);
        file.commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readText(path("out.txt")), "whole");
}

TEST_F(AtomicFileTest, LinkedTargetIsReplacedThroughTheLink)
{
    std::filesystem::create_directory(path("real"));
    writeText(path("real/out.txt"), "old");
    std::filesystem::create_symlink(path("real/out.txt"), path("link.txt"));
    writeFileAtomically(path("link.txt"), "new");
    // Replacing the link itself would leave real/out.txt old and turn link.txt into a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
    EXPECT_EQ(readText(path("real/out.txt")), "new");
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.txt", "real"}));
}
