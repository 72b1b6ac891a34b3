// Borvane5 as the formats see it: the equaliser and its editor.
#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "instance/ProductFactory.h"

std::unique_ptr<MusicPlugin> makePlugin() { return std::make_unique<Borvane>(); }

std::unique_ptr<MusicPluginGui> makeEditor(MusicPlugin& plugin)
{
    return std::make_unique<BorvaneGui>(static_cast<Borvane&>(plugin));
}
