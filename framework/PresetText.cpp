/*
 * Writes programs and banks as tab-indented text and reads them back. Nesting works because
 * makeField indents a finished inner text by one tab and readBlock strips exactly one, so the
 * value it returns can be read again by the same functions. Reading goes from the presetList field
 * to its Preset fields, then to each program's fields and finally to its ids and value texts. The
 * stream position is the shared state: a key line must be read before its block.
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
    // Even an empty text yields its tabs. With n = 1, two lines "a" and "b" become tab, a, line
    // feed, tab, b.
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
    // The key stays at depth 0; deeper levels arise when an outer field indents the whole result.
    // An empty value still leaves a line with one tab.
    return indentText(key, 0) + lineFeed + indentText(value, 1);
}

void appendField(std::string& target, const std::string& key, const std::string& value)
{
    appendLine(target, makeField(key, value));
}

std::string presetToText(const Preset& preset)
{
    // Entries come in the map's order, sorted by id, not in the host's index order.
    std::string entries;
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
        // An empty line counts as a key too, with empty text.
        if (line.empty() || line[0] != tab) {
            key = line;
            return true;
        }
    }
    return false;
}

bool readBlock(std::istream& stream, std::string& value)
{
    // A key on the last line sets the stream's end flag but not its fail flag, so it still passes
    // here and gets an empty value.
    if (stream.fail())
        return false;
    value.clear();
    bool first = true;
    std::string line;
    // Peeking leaves the next key line unread for readKeyLine.
    while (stream.peek() == std::char_traits<char>::to_int_type(tab)) {
        std::getline(stream, line, lineFeed);
        if (!first)
            value += lineFeed;
        // Drops one tab only: a line led by two tabs keeps one for the nested reader.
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
    while (readKeyLine(stream, line)) {
        // The block of a key that doesn't match needs no reading, as readKeyLine skips tab-led
        // lines.
        if (line == key)
            return readBlock(stream, value);
    }
    return false;
}

void readPreset(Preset& preset, const std::string& text, TextDiagnostics* diagnostics)
{
    std::istringstream stream(upToZero(text));
    // Starts from the present name, which survives a text without a Name field; the map starts
    // empty.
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
            // A repeated id keeps its last value text, and several ParameterList fields merge into
            // one map.
            while (readField(entries, id, valueText))
                values[id] = valueText;
        } else if (diagnostics) {
            const bool spaces = !key.empty() && key[0] == ' ';
            diagnostics->report("the line '" + key + "' is no field of a program (Name, ParameterList)" +
                                (spaces ? " and begins with spaces where the format has tabs" : "") +
                                "; it is ignored");
        }
    }
    // Assigned only after the whole text is read, so an exception on the way leaves the preset as
    // it was.
    preset.name = std::move(name);
    preset.values = std::move(values);
}

void readBank(std::vector<Preset>& bank, const std::string& text, TextDiagnostics* diagnostics)
{
    std::istringstream stream(upToZero(text));
    std::string list;
    if (!findField(stream, "presetList", list))
        throw std::invalid_argument("Couldn't find presetList chunk");

    std::vector<Preset> presets;
    std::istringstream fields(list);
    std::string key;
    std::string value;
    while (readField(fields, key, value)) {
        // readPreset keeps this name when the program has none of its own.
        Preset preset{"Default", {}};
        readPreset(preset, value, diagnostics);
        presets.push_back(std::move(preset));
    }
    // Two programs read into a bank of four gain two with empty maps, which loadValues turns into
    // defaults. A longer text enlarges the bank.
    while (presets.size() < bank.size())
        presets.push_back(Preset{"Default", {}});
    bank = std::move(presets);
}
