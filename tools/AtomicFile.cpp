/*
 * Replaces files in one step and reads them whole, on plain POSIX descriptors. An AtomicFile
 * creates its temporary file when constructed, write() fills it, and commit() syncs it and renames
 * it over the target; the destructor unlinks one that was not committed. Temporary paths are also
 * kept in a fixed table, which the signal handler walks. Failures leave as ToolError with the
 * system's reason, taken from errno before a later call can change it.
 */
#include "tools/AtomicFile.h"

#include "tools/ToolError.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <vector>

namespace {

std::string systemError()
{
    return std::strerror(errno);
}

// The mode a newly created file would get, or the existing target's mode, so
// that replacing a file keeps its permissions.
mode_t modeForTarget(const std::filesystem::path& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary files in progress, where a signal handler can reach them.
// Plain fixed storage: the handler may use nothing else.
struct PendingFile
{
    volatile std::sig_atomic_t used;
    char path[4096];
};
PendingFile pendingFiles[8];

int registerPending(const std::string& path)
{
    // Equal length is refused too, since the terminating zero needs a byte. A result of -1 means
    // the signal handler does not know the file; the destructor still removes it.
    if (path.size() >= sizeof pendingFiles[0].path)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(pendingFiles)); ++i) {
        if (!pendingFiles[i].used) {
            // The path goes in before the flag is raised, because the handler unlinks the path of
            // every slot whose flag is set.
            std::memcpy(pendingFiles[i].path, path.c_str(), path.size() + 1);
            pendingFiles[i].used = 1;
            return i;
        }
    }
    return -1;
}

void unregisterPending(int slot)
{
    if (slot >= 0)
        pendingFiles[slot].used = 0;
}

extern "C" void removePendingAndDie(int signal)
{
    for (PendingFile& file : pendingFiles)
        if (file.used)
            ::unlink(file.path);
    // Raising the signal again with its default action makes the process end by that signal, so
    // the parent sees the true cause rather than an exit status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void removeTemporaryFilesOnInterrupt()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        // What the caller set to be ignored (nohup, a shell's trap '' INT)
        // stays ignored.
        struct sigaction current{};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action{};
        action.sa_handler = removePendingAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

AtomicFile::AtomicFile(const std::filesystem::path& target_) : target(target_), displayName(target_.string())
{
    if (target.empty())
        throw ToolError("empty output file name");
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        throw ToolError("cannot write " + quote(displayName) + ": Is a directory");
    // Replacing a symbolic link's file, not the link: the rename goes to
    // where the chain of links ends, a name that need not exist yet.
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        const std::optional<std::filesystem::path> next = linkTarget(target);
        if (!next)
            break;
        target = *next;
    }

    // The temporary file sits in the target's own folder, as rename() cannot cross file systems:
    // out/a.wav gives out/.a.wav.tmp-XXXXXX.
    std::filesystem::path directory = target.parent_path();
    std::string pattern = (directory.empty() ? std::string() : directory.string() + "/") + "." +
                          target.filename().string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp() writes the final name over the X's, so it needs a writable buffer that ends in a
    // zero.
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw ToolError("cannot create " + quote(displayName) + ": " + systemError());
    ::fchmod(fd, modeForTarget(target));
    ::close(fd);
    temporary = name.data();
    pendingSlot = registerPending(temporary.string());
}

AtomicFile::~AtomicFile()
{
    if (!committed)
        ::unlink(temporary.c_str());
    unregisterPending(pendingSlot);
}

void AtomicFile::write(const std::string& data)
{
    // O_TRUNC makes each call replace what an earlier write() left.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot write " + quote(displayName) + ": " + systemError());
    try {
        writeAll(fd, data.data(), data.size(), displayName);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw ToolError("cannot write " + quote(displayName) + ": " + systemError());
}

void AtomicFile::commit()
{
    if (committed)
        return;
    // A full disk or a failing device shows up at fsync, before the target is touched.
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Taken before close(), which may change errno.
        const std::string message = systemError();
        if (fd >= 0)
            ::close(fd);
        throw ToolError("cannot write " + quote(displayName) + ": " + message);
    }
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        throw ToolError("cannot write " + quote(displayName) + ": " + systemError());
    committed = true;
    unregisterPending(pendingSlot);
    // Forgetting the slot keeps the destructor from freeing it again after another AtomicFile has
    // taken it.
    pendingSlot = -1;
}

void writeFileAtomically(const std::filesystem::path& path, const std::string& data)
{
    AtomicFile file(path);
    file.write(data);
    file.commit();
}

std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return std::nullopt;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec)
        return std::nullopt;
    // A link a/b that holds "c" leads to a/c, not to c in the current folder.
    return link.is_absolute() ? link : path.parent_path() / link;
}

void writeAll(int fd, const void* data, std::size_t size, const std::string& displayName)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ToolError("cannot write " + quote(displayName) + ": " + systemError());
        }
        // A short write moves on by what was taken: 100 bytes asked and 60 written leaves 40 for
        // the next round.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::string readWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot open " + quote(path.string()) + ": " + systemError());
    struct stat st;
    // Opening a folder for reading succeeds, so it is caught here, before read() fails on it.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ToolError("cannot read " + quote(path.string()) + ": Is a directory");
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string message = systemError();
            ::close(fd);
            throw ToolError("cannot read " + quote(path.string()) + ": " + message);
        }
        // Zero bytes mark the end; a size known beforehand is not needed, so pipes can be read as
        // well.
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}
