/*
 * Keeps one Xvfb process running between SetUp and TearDown and points DISPLAY at it. SetUp walks
 * through up to eight display numbers, startServer either returns the pid of a server whose socket
 * exists or cleans up and returns -1, and TearDown stops the pid held in server. While server is
 * -1, DISPLAY stays as it was and TearDown does nothing.
 */
#include "tests/editor/PrivateDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Starts Xvfb on display n; the child's pid when its socket appeared while
// it still runs, else -1.
pid_t startServer(int n)
{
    const std::string name = ":" + std::to_string(n);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    // Must come before the spawn: the wait below takes the socket's appearance as success, so a
    // socket left by another server would be mistaken for the child's.
    if (exists(socket) || exists("/tmp/.X" + std::to_string(n) + "-lock"))
        return -1;
    std::string arguments[] = {"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"};
    // The pointers refer into arguments, which has to outlive the spawn call; the ninth entry is
    // the terminating null.
    char* argv[9];
    for (int i = 0; i < 8; ++i)
        argv[i] = arguments[i].data();
    argv[8] = nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    // Waits up to about five seconds, 100 polls of 50 ms. The exit check precedes the socket
    // check, so a child that lost the display to another server is not reported as running.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return -1; // it gave up: the display was taken meanwhile
        if (exists(socket))
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

void PrivateDisplay::SetUp()
{
    // Spreads parallel processes over the numbers: pid 1234 gives base 334 and then tries 341, 348
    // and so on up to 383.
    const int base = 300 + static_cast<int>(getpid() % 400);
    for (int attempt = 0; attempt < 8 && server < 0; ++attempt) {
        const int n = base + attempt * 7;
        server = startServer(n);
        if (server >= 0)
            setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
    }
}

void PrivateDisplay::TearDown()
{
    if (server < 0)
        return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    server = -1;
}
