// The live plug-in of one instance, whatever the format: the plug-in that
// processes audio, the one lock that serialises everything that touches it,
// and the one capture and restore of its state.
//
// Every format stores the bank text (PresetText: "presetList" ...), with
// the live values first stored into the current program. Restoring gives one
// answer per case in every format:
// - a text without a "presetList" field (empty, a program text, garbage)
//   changes nothing;
// - a bank shorter than the present one is padded with "Default" programs,
//   so that program numbers the host knows stay valid; a longer one makes
//   the bank longer;
// - the current program of the restored bank is loaded into the parameters.
// Texts are parsed without the lock; only the exchange holds it, and it is
// done before the restoring call returns.
#pragma once

#include "framework/ParameterList.h"
#include "platform/Mutex.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MusicPlugin;

class PluginInstance {
public:
    explicit PluginInstance(std::unique_ptr<MusicPlugin> plugin);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Every access to the plug-in holds this lock (MutexLock).
    Mutex& getMutex() { return mutex; }
    MusicPlugin& getPlugin() { return *plugin; }
    const MusicPlugin& getPlugin() const { return *plugin; }
    // Destroys the plug-in under the lock; nothing may use it afterwards.
    void destroyPlugin();

    // The bank's programs read from a stored text, or nullopt when the text
    // holds no "presetList" field. Pure: no lock, no plug-in.
    static std::optional<std::vector<Preset>> parseBank(const std::string& text);

    // The bank text after storing the live values into program `current`.
    // captureBank takes the lock; the Locked forms expect the caller to hold it.
    std::string captureBank(size_t current = 0);
    std::string captureBankLocked(size_t current);
    // The program text of program `current`, after storing the live values.
    std::string captureProgramLocked(size_t current);

    // Swaps a parsed bank in, padded to the present size, and loads program
    // `current` (which a bank never loses, as it never gets shorter).
    void restoreBank(std::vector<Preset> bank, size_t current = 0);
    void restoreBankLocked(std::vector<Preset> bank, size_t current);
    // Reads a program text into program `current` and loads it; any text is
    // a program (fields it lacks take their defaults).
    void restoreProgramLocked(const std::string& text, size_t current);
    // One "Default" program holding every default: what a host's missing
    // state means where the format asks for that (LV2).
    void restoreDefaults();

private:
    Mutex mutex;
    std::unique_ptr<MusicPlugin> plugin;
};
