#pragma once

#include <istream>
#include <string>
#include <vector>

#include "framework/ParameterList.h"

class TextDiagnostics;

// The text in which programs and banks travel to the host: key lines, each
// followed by its value with one leading tab per line per level of nesting.
// Lines end in a single line feed; there is none after the last line.

// n tabs before the text and after each of its line feeds.
std::string indentText(const std::string& text, int n);
// A line feed first unless the target is empty.
void appendLine(std::string& target, const std::string& line);
std::string makeField(const std::string& key, const std::string& value);
void appendField(std::string& target, const std::string& key, const std::string& value);

// "Name" and "ParameterList" fields of one program.
std::string presetToText(const Preset& preset);
// One "presetList" field holding a "Preset" field per program.
std::string bankToText(const std::vector<Preset>& bank);

// Skips lines that begin with a tab; the next line is the key. False at the
// end of the text.
bool readKeyLine(std::istream& stream, std::string& key);
// Collects the following tab-led lines, one tab stripped from each, joined
// with line feeds; stops before the first other line. False only when the
// stream is broken.
bool readBlock(std::istream& stream, std::string& value);
bool readField(std::istream& stream, std::string& key, std::string& value);
// The value of the next field whose key matches exactly; false if none does.
bool findField(std::istream& stream, const std::string& key, std::string& value);

// Replaces the preset's name (when the text has one) and its whole map. The
// text is taken up to its first zero byte. Diagnostics, when given, hear of
// every field that is ignored, such as lines indented with spaces where the
// format has tabs.
void readPreset(Preset& preset, const std::string& text, TextDiagnostics* diagnostics = nullptr);
// Appends "Default" programs with empty maps until the bank holds size.
void padBank(std::vector<Preset>& bank, size_t size);
// Replaces the bank with the programs of the text, padded with "Default"
// programs to at least its former size. Throws
// std::invalid_argument("Couldn't find presetList chunk") and leaves the bank
// untouched when the text has no "presetList" field. The text is taken up to
// its first zero byte.
void readBank(std::vector<Preset>& bank, const std::string& text, TextDiagnostics* diagnostics = nullptr);
