#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Param;
class TextDiagnostics;

// One stored program: a name and the value text of each parameter by id.
struct Preset {
    std::string name;
    std::map<std::string, std::string> values;
};

// The ordered list of host-visible parameters; the position is the host's
// index. It refers to the parameters without owning them.
class ParameterList {
public:
    ParameterList() = default;
    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;

    // Called by a parameter's constructor.
    void add(Param& param);
    int32_t size() const;

    // Null outside the range.
    Param* get(int32_t index) const;
    // The first parameter with this id; null when there is none.
    Param* find(const std::string& id) const;

    // Empty texts outside the range.
    std::string getName(int32_t index) const;
    std::string getDisplayString(int32_t index) const;
    std::string getLabel(int32_t index) const;

    // Write at most 8 characters, zero-padded, to a buffer of at least 9
    // bytes; an empty text outside the range.
    void copyName(int32_t index, char* text) const;
    void copyLabel(int32_t index, char* text) const;
    void copyDisplayString(int32_t index, char* text) const;

    // 0 outside the range.
    float getNormalized(int32_t index) const;
    // Ignored outside the range and for values outside 0..1 (NaN included).
    void setNormalized(int32_t index, float value);

    // Replaces the preset's map with every parameter's value text.
    void storeValues(Preset& preset) const;
    // Each parameter in order takes its text from the map, or its default.
    void loadValues(const Preset& preset);
    // The same, telling the diagnostics of every value text a parameter
    // could not take as written and of every id no parameter has.
    void loadValues(const Preset& preset, TextDiagnostics* diagnostics);

private:
    std::vector<Param*> params;
};
