#include "tools/AtomicFile.h"

#include "tools/ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target_) : target(target_)
{
    if (target.empty())
        throw ToolError("empty output file name");
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        throw ToolError("cannot write " + quote(target.string()) + ": Is a directory");

    std::filesystem::path directory = target.parent_path();
    std::string pattern = (directory.empty() ? std::string() : directory.string() + "/") + "." +
                          target.filename().string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw ToolError("cannot create " + quote(target.string()) + ": " + systemError());
    ::fchmod(fd, modeForTarget(target));
    ::close(fd);
    temporary = name.data();
}

AtomicFile::~AtomicFile()
{
    if (!committed)
        ::unlink(temporary.c_str());
}

void AtomicFile::write(const std::string& data)
{
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot write " + quote(target.string()) + ": " + systemError());
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string message = systemError();
            ::close(fd);
            throw ToolError("cannot write " + quote(target.string()) + ": " + message);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        throw ToolError("cannot write " + quote(target.string()) + ": " + systemError());
}

void AtomicFile::commit()
{
    if (committed)
        return;
    // A full disk or a failing device shows up at fsync, before the target is touched.
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string message = systemError();
        if (fd >= 0)
            ::close(fd);
        throw ToolError("cannot write " + quote(target.string()) + ": " + message);
    }
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        throw ToolError("cannot write " + quote(target.string()) + ": " + systemError());
    committed = true;
}

void writeFileAtomically(const std::filesystem::path& path, const std::string& data)
{
    AtomicFile file(path);
    file.write(data);
    file.commit();
}

std::string readWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot open " + quote(path.string()) + ": " + systemError());
    struct stat st;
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
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}
