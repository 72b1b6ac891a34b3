/*
 * Routes one output either to a temporary file that replaces the destination on commit, or
 * straight to an open descriptor. The constructor makes that choice once, and exactly one of
 * atomic and descriptor is then in use; write and commit follow it. Callers write first and commit
 * last, since a file written through AtomicFile is completed only there.
 */
#include "tools/OutputTarget.h"

#include "tools/AtomicFile.h"
#include "tools/ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor a name such as /dev/stdout or /proc/self/fd/1 stands for,
// following its links; opening it anew would start a regular file afresh.
std::optional<int> descriptorNamed(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        const std::filesystem::path parent = p.parent_path();
        if (parent == "/dev/fd" || parent == "/proc/self/fd") {
            const std::string number = p.filename().string();
            // At most eight digits are accepted, so std::stoi cannot overflow; a longer or
            // non-numeric name is treated as an ordinary path.
            if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos && number.size() < 9)
                return std::stoi(number);
        }
        const std::optional<std::filesystem::path> next = linkTarget(p);
        if (!next)
            return std::nullopt;
        p = *next;
    }
    return std::nullopt;
}

} // namespace

OutputTarget::OutputTarget(const std::filesystem::path& path, const char* binaryKind) : displayName(path.string())
{
    if (path == "-") {
        descriptor = STDOUT_FILENO;
        displayName = "standard output";
    } else if (const std::optional<int> named = descriptorNamed(path)) {
        // The duplicate gets number 3 or higher, so closing it later leaves the caller's own
        // descriptor open.
        descriptor = ::fcntl(*named, F_DUPFD_CLOEXEC, 3);
        if (descriptor < 0)
            throw ToolError("cannot write " + quote(displayName) + ": " + std::strerror(errno));
        ownsDescriptor = true;
    } else {
        struct stat st;
        // A failed stat also leads here, which covers a name that does not exist yet. The early
        // return leaves descriptor at -1 and seekable false.
        if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            atomic = std::make_unique<AtomicFile>(path);
            return;
        }
        if (S_ISBLK(st.st_mode))
            throw ToolError("will not write over the block device " + quote(displayName));
        descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            throw ToolError("cannot write " + quote(displayName) + ": " + std::strerror(errno));
        ownsDescriptor = true;
    }
    if (binaryKind && ::isatty(descriptor)) {
        // A throwing constructor never runs the destructor, so the descriptor must be closed here.
        closeDescriptor();
        throw UsageError("will not write " + std::string(binaryKind) + " to the terminal " + quote(displayName) +
                         "; redirect it to a file or a program");
    }
    struct stat st;
    // Seeking by zero from the current position tests the ability without moving it.
    seekable = (::fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode)) ||
               ::lseek(descriptor, 0, SEEK_CUR) != static_cast<off_t>(-1);
}

OutputTarget::~OutputTarget() { closeDescriptor(); }

void OutputTarget::closeDescriptor()
{
    if (ownsDescriptor && descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    ownsDescriptor = false;
}

void OutputTarget::write(const std::string& data)
{
    if (atomic) {
        atomic->write(data);
        return;
    }
    writeAll(descriptor, data.data(), data.size(), displayName);
}

void OutputTarget::commit()
{
    if (atomic)
        atomic->commit();
}

void writeOutput(const std::filesystem::path& path, const std::string& data, const char* binaryKind)
{
    // If write throws, commit is skipped.
    OutputTarget target(path, binaryKind);
    target.write(data);
    target.commit();
}
