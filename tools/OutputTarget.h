#pragma once

#include <filesystem>
#include <memory>
#include <string>

class AtomicFile;

// Where one output of a command goes, whatever the path names. A regular
// file (or a name not yet taken) is written beside it and renamed over it
// when complete, so it appears whole or not at all; a symbolic link is
// followed, also one that dangles (its target is created, as a shell's
// redirection would). Anything else is written in place, never replaced:
// "-" is standard output, a FIFO, a pipe or a character device such as
// /dev/null is opened as it is, and /dev/stdout or /dev/fd/N is that
// descriptor. Block devices and directories are refused, and binary output
// to a terminal.
class OutputTarget
{
public:
    // binaryKind names binary content for messages ("audio", "a PNG
    // picture"); null for text, which a terminal may show.
    OutputTarget(const std::filesystem::path& path, const char* binaryKind);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // "standard output" or the name given, for messages.
    const std::string& getDisplayName() const { return displayName; }
    // Written through a temporary file: this is where the data go.
    AtomicFile* getAtomicFile() const { return atomic.get(); }
    // Written in place: the open descriptor, else -1.
    int getDescriptor() const { return descriptor; }
    // A descriptor that can seek, as a character device may (a header can
    // be rewritten at the end); a pipe or socket cannot.
    bool isSeekable() const { return seekable; }
    bool isStream() const { return !atomic && !seekable; }
    bool isStandardOutput() const { return descriptor == 1; }

    // The whole of data, to the temporary file or in place.
    void write(const std::string& data);
    // Completes a regular file; nothing to do in place.
    void commit();

private:
    void closeDescriptor();

    std::unique_ptr<AtomicFile> atomic;
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool seekable = false;
    std::string displayName;
};

// Writes data through an OutputTarget.
void writeOutput(const std::filesystem::path& path, const std::string& data, const char* binaryKind);
