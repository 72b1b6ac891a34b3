// What a product supplies to the format entries, once per library: its
// plug-in and its editor. The entries know a product only through these and
// its ProductIdentity.h.
#pragma once

#include <memory>

class MusicPlugin;
class MusicPluginGui;

// A new instance holding its defaults.
std::unique_ptr<MusicPlugin> makePlugin();
// The editor of a plug-in that makePlugin made (the live one or a mirror);
// null for a product without an editor.
std::unique_ptr<MusicPluginGui> makeEditor(MusicPlugin& plugin);
