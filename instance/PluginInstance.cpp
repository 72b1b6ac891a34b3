/*
 * Guards one plug-in with a mutex and moves its programs to and from text. A capture first stores
 * the live parameter values into the chosen program, then writes text; a restore replaces
 * programs, then loads the chosen one into the parameters. The Locked methods take no lock
 * themselves.
 */
#include "instance/PluginInstance.h"

#include "framework/MusicPlugin.h"
#include "framework/PresetText.h"

#include <stdexcept>

PluginInstance::PluginInstance(std::unique_ptr<MusicPlugin> plugin) : plugin(std::move(plugin))
{
    // The parameter hides the member of the same name and is null after the move, so the check
    // needs this.
    if (!this->plugin)
        throw std::invalid_argument("PluginInstance without a plug-in");
}

PluginInstance::~PluginInstance() { destroyPlugin(); }

void PluginInstance::destroyPlugin()
{
    MutexLock lock(mutex);
    plugin.reset();
}

std::optional<std::vector<Preset>> PluginInstance::parseBank(const std::string& text)
{
    std::vector<Preset> bank;
    try {
        readBank(bank, text);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    return bank;
}

std::string PluginInstance::captureBank(size_t current)
{
    std::vector<Preset> bank;
    {
        MutexLock lock(mutex);
        std::vector<Preset>& presets = plugin->getPresets();
        plugin->getParameters().storeValues(presets.at(current));
        bank = presets;
    }
    // Written without the lock: audio waits only for the copy.
    return bankToText(bank);
}

std::string PluginInstance::captureBankLocked(size_t current)
{
    std::vector<Preset>& presets = plugin->getPresets();
    plugin->getParameters().storeValues(presets.at(current));
    return bankToText(presets);
}

std::string PluginInstance::captureProgramLocked(size_t current)
{
    Preset& program = plugin->getPresets().at(current);
    plugin->getParameters().storeValues(program);
    return presetToText(program);
}

void PluginInstance::restoreBank(std::vector<Preset> bank, size_t current)
{
    MutexLock lock(mutex);
    restoreBankLocked(std::move(bank), current);
}

void PluginInstance::restoreBankLocked(std::vector<Preset> bank, size_t current)
{
    std::vector<Preset>& presets = plugin->getPresets();
    // Padding must come before the swap, while presets still has the old size: three programs
    // restored over eight become eight.
    padBank(bank, presets.size());
    presets.swap(bank);
    plugin->getParameters().loadValues(presets.at(current));
}

void PluginInstance::restoreProgramLocked(const std::string& text, size_t current)
{
    Preset& program = plugin->getPresets().at(current);
    // Reading into a copy leaves the stored program unchanged if readPreset throws.
    Preset read = program;
    readPreset(read, text);
    program = std::move(read);
    plugin->getParameters().loadValues(program);
}

void PluginInstance::restoreDefaults()
{
    // Declared before the lock, so the old programs swapped into it are freed after the lock is
    // released.
    std::vector<Preset> bank(1, Preset{"Default", {}});
    MutexLock lock(mutex);
    plugin->getPresets().swap(bank);
    plugin->getParameters().loadValues(plugin->getPresets().front());
}
