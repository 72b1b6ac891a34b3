#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// An output that appears complete or not at all: the data goes to a unique
// temporary file beside the target, which replaces the target only on
// commit(). Without commit() the destructor removes the temporary file.
class AtomicFile
{
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The file that commit() replaces: the target, or where a symbolic link
    // given as the target points (created there when the link dangles).
    const std::filesystem::path& getTarget() const { return target; }
    const std::filesystem::path& getTemporaryPath() const { return temporary; }

    // Writes the whole of data into the temporary file.
    void write(const std::string& data);
    // Flushes the temporary file to disk and renames it over the target.
    void commit();

private:
    std::filesystem::path target;
    // The name the user gave, for messages.
    std::string displayName;
    std::filesystem::path temporary;
    bool committed = false;
    // Where the signal handler of removeTemporaryFilesOnInterrupt finds it.
    int pendingSlot = -1;
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader of our output that went
// away) remove the temporary files of the AtomicFiles still open before the
// process ends as the signal demands, so that an interrupted run leaves
// nothing behind; signals set to be ignored stay ignored. For programs, once
// at start.
void removeTemporaryFilesOnInterrupt();

// Writes data to path through an AtomicFile.
void writeFileAtomically(const std::filesystem::path& path, const std::string& data);

// Reads a whole file; throws ToolError naming the file.
std::string readWholeFile(const std::filesystem::path& path);

// Where a symbolic link points (a relative link read from its folder);
// nothing when path is no link. One step of a chain, which callers follow
// for maxLinkDepth links at most, as the system does.
std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path);
constexpr int maxLinkDepth = 40;

// Writes all size bytes to the descriptor, through interrupted and short
// writes; throws ToolError naming displayName.
void writeAll(int fd, const void* data, std::size_t size, const std::string& displayName);
