#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program (.fxp) and bank (.fxb) files that VST 2 hosts exchange: a
// big-endian container around either the plug-in's opaque chunk or one
// normalised float per parameter.

constexpr int32_t fourCharCode(const char (&c)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(c[3])));
}

// "Vk3r" for a packed ID; bytes outside printable ASCII are shown in hex.
std::string fourCharText(int32_t code);

// One program of a float bank, or a float program file.
struct FxProgram
{
    std::string name;
    std::vector<float> values;
};

struct FxFile
{
    enum class Kind { ProgramChunk, ProgramFloats, BankChunk, BankFloats };

    Kind kind = Kind::ProgramChunk;
    int32_t version = 1;
    int32_t pluginId = 0;
    int32_t pluginVersion = 1;
    // Parameters (programs) or programs (banks), as the header states.
    int32_t count = 0;
    // Program files: the program's name.
    std::string programName;
    // Bank files of version 2: the host's current program; else 0.
    int32_t currentProgram = 0;
    // Chunk kinds: the chunk's bytes, as stored.
    std::string chunk;
    // ProgramFloats: the values; BankFloats: one program per entry.
    std::vector<float> values;
    std::vector<FxProgram> programs;

    bool isBank() const { return kind == Kind::BankChunk || kind == Kind::BankFloats; }
};

// True when the data begins like an .fxp or .fxb file.
bool looksLikeFxFile(const std::string& data);

// Reads a whole .fxp or .fxb file. Throws std::runtime_error with a message
// saying what is wrong: bad magic, sizes that do not add up, truncation.
FxFile parseFxFile(const std::string& data);

// Writes the file's bytes for its kind; the inverse of parseFxFile.
std::string writeFxFile(const FxFile& file);
