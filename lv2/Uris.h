// The URIs by which hosts and saved sessions know Borvane5 in LV2. Released
// URIs never change: sessions and presets refer to them.
#pragma once

#define BORVANE_LV2_URI "urn:veltrimonics:borvane5"
// The UI of the plug-in.
#define BORVANE_LV2_UI_URI BORVANE_LV2_URI ":ui"
// The state property that holds the bank text.
#define BORVANE_LV2_BANK_URI BORVANE_LV2_URI ":bank"
