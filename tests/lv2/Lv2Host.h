// A small LV2 host on lilv: finds a plug-in by its URI, in the build's
// bundles or in a bundle loaded by path, and drives instances through the
// descriptor, the ports and the state interface, as hosts do. Borvane5 is
// the default plug-in (Lv2HostBorvane.cpp); the rest knows no product.
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The process's lilv world: the installed LV2 vocabularies and the bundles in
// the given folder (the build's, by default).
class Lv2World {
public:
    static Lv2World& get();
    LilvWorld* world() const { return lilvWorld; }
    // Throws std::runtime_error when the URI names no loaded plug-in.
    const LilvPlugin* plugin(const char* uri) const;
    // Adds the bundle in the given folder to the world; throws
    // std::runtime_error when it has no manifest.
    void loadBundle(const std::string& path);

    // URIDs shared by every instance, as a host keeps one map; callable
    // from any thread, as the plug-ins instantiated on threads call it.
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    // lilv is not thread-safe, not even to read the plug-ins' data (each
    // query makes and frees nodes in one table of the world): a host
    // creating instances on several threads holds this around its calls.
    std::mutex& lilvMutex() { return lilvCalls; }

private:
    Lv2World();
    ~Lv2World();

    LilvWorld* lilvWorld;
    mutable std::mutex lilvCalls;
    mutable std::mutex urisMutex;
    // A deque, so that unmapped texts stay where they are as it grows.
    std::deque<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

// Borvane5's: the normalised value the plug-in gives its parameter for a
// value of control port firstControlPort + parameterIndex; false for NaN.
// Plain types, for tests that include window-system headers.
bool normalizedFromPortValue(int32_t parameterIndex, float value, float& normalized);

// Which plug-in an instance is of: its URI, and the key under which its
// state interface stores the bank.
struct Lv2Target {
    std::string uri;
    std::string stateKey;
};
// Borvane5's.
Lv2Target borvaneLv2Target();

// One instance of a stereo plug-in (audio ports 0 to 3, then the controls)
// with a value for every control port (the Turtle's defaults), its control
// ports connected and activated; or, bare, only instantiated, for tests of
// the order in which hosts do those.
class Lv2Instance {
public:
    enum class Start { activated, bare };
    // Borvane5. Throws std::runtime_error when instantiation fails.
    explicit Lv2Instance(double sampleRate = 44100.0, bool offerMap = true, Start start = Start::activated);
    explicit Lv2Instance(const Lv2Target& target, double sampleRate = 44100.0, bool offerMap = true,
                         Start start = Start::activated);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    const LilvPlugin* plugin() const { return lilvPlugin; }
    LilvInstance* get() const { return instance; }
    uint32_t numPorts() const { return static_cast<uint32_t>(values.size()); }
    // Throws std::out_of_range for an unknown symbol.
    uint32_t index(const std::string& symbol) const;
    void set(const std::string& symbol, float value) { values[index(symbol)] = value; }
    float value(const std::string& symbol) const { return values[index(symbol)]; }
    float& port(uint32_t index) { return values[index]; }

    void connectControls();
    void activate();
    void deactivate();

    // Stereo in, stereo out (may be the same buffers), any number of frames.
    void run(const float* left, const float* right, float* outLeft, float* outRight, uint32_t frames);

    const LV2_State_Interface* state() const;
    // The bank through the state interface: what the plug-in stored, its
    // type URI and the status.
    struct Saved {
        LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
        std::string bytes;
        std::string type;
        uint32_t flags = 0;
        std::string key;
    };
    Saved save() const;
    // Offers the bytes under the plug-in's bank key with the given type, or
    // nothing at all when bytes is null.
    LV2_State_Status restoreBank(const std::string* bytes, const char* type) const;
    // The bank text without its zero byte.
    std::string bankText() const;

    // lilv's snapshot of the instance with its port values; the caller frees
    // it with lilv_state_free.
    LilvState* snapshot();
    // lilv restores a snapshot or preset: the state, then the port values.
    void restore(const LilvState* state);

private:
    std::string stateKey;
    const LilvPlugin* lilvPlugin;
    LilvInstance* instance = nullptr;
    std::vector<float> values;
    std::vector<std::string> symbols;
    bool active = false;
};
