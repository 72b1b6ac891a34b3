/*
 * Writes programs and banks as nested, tab-indented text and parses such text back. Writing builds
 * each level flat and indents it by one tab when it becomes the value of a field in the level
 * above. Reading undoes this: a field's block loses one tab per line and goes into a stream of its
 * own, which the same key and block readers take apart again. The readers share the stream's
 * position, so a key must be read before its block. Results gather in locals and replace the
 * caller's preset or bank only after parsing.
 */
#include "framework/PresetText.h"

#include "framework/TextDiagnostics.h"

#include <sstream>
#include <stdexcept>

namespace {

constexpr char tab = '\t';
constexpr char lineFeed = '\n';

// Hosts hand chunks back with the terminating zero they were given.
std::string upToZero(const std::string& text) { return text.substr(0, text.find('\0')); }

} // namespace

std::string indentText(const std::string& text, int n)
{
    if (n <= 0)
        return text;
    const std::string tabs(static_cast<std::size_t>(n), tab);
    // The first line gets its tabs here, each later one after its line feed: "a", line feed, "b"
    // with n = 1 gives two lines with one tab each. An empty text becomes a lone tab, which
    // readBlock turns back into an empty value.
    std::string result = tabs;
    result.reserve(text.size() + tabs.size());
    for (const char c : text) {
        result += c;
        if (c == lineFeed)
            result += tabs;
    }
    return result;
}

void appendLine(std::string& target, const std::string& line)
{
    if (!target.empty())
        target += lineFeed;
    target += line;
}

std::string makeField(const std::string& key, const std::string& value)
{
    // The key is written as it is, so it must hold no line feed and not begin with a tab, or
    // readKeyLine could not find it again.
    return indentText(key, 0) + lineFeed + indentText(value, 1);
}

void appendField(std::string& target, const std::string& key, const std::string& value)
{
    appendLine(target, makeField(key, value));
}

std::string presetToText(const Preset& preset)
{
    std::string entries;
    // The map iterates in the order of the ids, so equal presets give equal text whatever order
    // their values were stored in.
    for (const auto& entry : preset.values)
        appendField(entries, entry.first, entry.second);
    std::string text = makeField("Name", preset.name);
    appendField(text, "ParameterList", entries);
    return text;
}

std::string bankToText(const std::vector<Preset>& bank)
{
    std::string presets;
    for (const Preset& preset : bank)
        appendField(presets, "Preset", presetToText(preset));
    return makeField("presetList", presets);
}

bool readKeyLine(std::istream& stream, std::string& key)
{
    std::string line;
    while (std::getline(stream, line, lineFeed)) {
        // Tab-led lines met here belong to a block nobody read, and are passed over. An empty line
        // does count as a key.
        if (line.empty() || line[0] != tab) {
            key = line;
            return true;
        }
    }
    return false;
}

bool readBlock(std::istream& stream, std::string& value)
{
    // A key on the last line, without a line feed, sets only the end-of-file state and not the
    // failure state, so it still gets an empty value.
    if (stream.fail())
        return false;
    value.clear();
    bool first = true;
    std::string line;
    // Peeking leaves the first line without a tab in the stream, where the next readKeyLine finds
    // it as a key.
    while (stream.peek() == std::char_traits<char>::to_int_type(tab)) {
        std::getline(stream, line, lineFeed);
        // The flag, not value.empty(), decides on the line feed, so that a block whose first line
        // is empty keeps that line.
        if (!first)
            value += lineFeed;
        value.append(line, 1, std::string::npos);
        first = false;
    }
    return true;
}

bool readField(std::istream& stream, std::string& key, std::string& value)
{
    return readKeyLine(stream, key) && readBlock(stream, value);
}

bool findField(std::istream& stream, const std::string& key, std::string& value)
{
    std::string line;
    // A key of the same name deeper down cannot match, because its line still begins with a tab at
    // this level.
    while (readKeyLine(stream, line)) {
        if (line == key)
            return readBlock(stream, value);
    }
    return false;
}

namespace {

using Severity = TextDiagnostics::Severity;

bool beginsWithSpace(const std::string& line) { return !line.empty() && line[0] == ' '; }

// A text indented with spaces where the format has tabs loses every line so
// indented; the count is told once for the whole text.
void reportSpaceLines(int count, TextDiagnostics* diagnostics)
{
    if (diagnostics && count > 0)
        diagnostics->report(Severity::error, std::to_string(count) + (count == 1 ? " line begins" : " lines begin") +
                                                 " with spaces where the format has tabs; " +
                                                 (count == 1 ? "it is" : "they are") + " ignored");
}

// readPreset, counting the lines that begin with spaces instead of telling them.
void readProgram(Preset& preset, const std::string& text, TextDiagnostics* diagnostics, int& spaceLines)
{
    std::istringstream stream(upToZero(text));
    // Starting from the present name keeps it when the text has no "Name" field; of several such
    // fields the last one counts.
    std::string name = preset.name;
    std::map<std::string, std::string> values;
    std::string key;
    std::string value;
    while (readField(stream, key, value)) {
        if (key == "Name") {
            name = value;
        } else if (key == "ParameterList") {
            std::istringstream entries(value);
            std::string id;
            std::string valueText;
            while (readField(entries, id, valueText)) {
                // emplace leaves an entry that exists alone, which is how a repeated id is
                // noticed. The map outlives the loop, so several "ParameterList" fields merge into
                // it.
                const auto [entry, added] = values.emplace(id, valueText);
                if (!added) {
                    if (diagnostics)
                        diagnostics->report(Severity::warning, "'" + id + "' is given twice; the later value '" +
                                                                   valueText + "' is used");
                    entry->second = valueText;
                }
            }
        } else if (beginsWithSpace(key)) {
            ++spaceLines;
        } else if (diagnostics) {
            diagnostics->report(Severity::warning,
                                "the line '" + key + "' is no field of a program (Name, ParameterList); it is ignored");
        }
    }
    preset.name = std::move(name);
    preset.values = std::move(values);
}

} // namespace

void readPreset(Preset& preset, const std::string& text, TextDiagnostics* diagnostics)
{
    int spaceLines = 0;
    readProgram(preset, text, diagnostics, spaceLines);
    reportSpaceLines(spaceLines, diagnostics);
}

void padBank(std::vector<Preset>& bank, size_t size)
{
    while (bank.size() < size)
        bank.push_back(Preset{"Default", {}});
}

void readBank(std::vector<Preset>& bank, const std::string& text, TextDiagnostics* diagnostics)
{
    std::istringstream stream(upToZero(text));
    std::string list;
    if (!findField(stream, "presetList", list))
        throw std::invalid_argument("Couldn't find presetList chunk");

    int spaceLines = 0;
    std::vector<Preset> presets;
    std::istringstream fields(list);
    std::string key;
    std::string value;
    // The key is not compared, so each field inside the list yields one program, whatever it is
    // called.
    while (readField(fields, key, value)) {
        Preset preset{"Default", {}};
        readProgram(preset, value, diagnostics, spaceLines);
        presets.push_back(std::move(preset));
    }
    // The former size must be read before the move replaces the bank: 3 programs read for a bank
    // of 8 are padded to 8, while 10 stay 10.
    padBank(presets, bank.size());
    bank = std::move(presets);

    // What follows the list at the top level is not read; lines there that
    // begin with spaces were meant to be inside it.
    if (diagnostics) {
        std::string line;
        // findField left the stream just behind the list's block, so this loop sees only what
        // follows it.
        while (std::getline(stream, line, '\n'))
            spaceLines += beginsWithSpace(line) ? 1 : 0;
        reportSpaceLines(spaceLines, diagnostics);
    }
}
