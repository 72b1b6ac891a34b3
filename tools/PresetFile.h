#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class MusicPlugin;
class TextDiagnostics;

// Reading and writing a plug-in's settings as files, the way a host stores
// them: .fxp programs and .fxb banks around the plug-in's chunk text (or
// with one float per parameter), and the chunk text on its own.
//
// currentProgram is the program the live parameters belong to, as a host
// binding keeps it: loading a bank may change it, and saving stores the live
// values into that program first.

// Loads a preset file; the kind is told by its content (an .fxp/.fxb header,
// else chunk text of a bank or a program). Throws ToolError naming the file
// and what is wrong: unreadable, another plug-in's, truncated or corrupt.
// Chunk text is read as the plug-in reads it; diagnostics, when given, hear
// of what it clamped, ignored or replaced by a default.
void loadPresetFile(MusicPlugin& plugin, int32_t& currentProgram, const std::filesystem::path& path,
                    TextDiagnostics* diagnostics = nullptr);

// The same for a file's contents already read; messages name the file as
// name.
void loadPresetData(MusicPlugin& plugin, int32_t& currentProgram, const std::string& data, const std::string& name,
                    TextDiagnostics* diagnostics = nullptr);

// Saves the settings by the file's extension: .fxp the current program,
// .fxb the whole bank, anything else the current program's chunk text.
// Written through an OutputTarget: a regular file is replaced only once it
// is complete.
void savePresetFile(MusicPlugin& plugin, int32_t currentProgram, const std::filesystem::path& path);

// The bytes savePresetFile writes for a given extension.
std::string presetFileBytes(MusicPlugin& plugin, int32_t currentProgram, const std::filesystem::path& path);
