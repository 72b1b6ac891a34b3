// A product's description and its plug-in must tell hosts the same identity:
// the VST 2 form and the tool announce what the plug-in says, the other
// formats what the description says.
#include "ProductIdentity.h"
#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Product, DescriptionAndPluginAgreeOnTheIdentity)
{
    const std::unique_ptr<MusicPlugin> plugin = makePlugin();
    EXPECT_EQ(plugin->getEffectName(), thisProduct.name);
    EXPECT_EQ(plugin->getVendorString(), thisProduct.vendor);
    const std::string id = thisProduct.vst2Id;
    int32_t packed = 0;
    for (char c : id)
        packed = static_cast<int32_t>((static_cast<uint32_t>(packed) << 8) | static_cast<unsigned char>(c));
    EXPECT_EQ(plugin->getUniqueId(), packed);
    EXPECT_EQ(plugin->getNumInputs(), thisProduct.inputs);
    EXPECT_EQ(plugin->getNumOutputs(), thisProduct.outputs);
}

TEST(Product, EditorIsMadeForThePluginItsFactoryMakes)
{
    const std::unique_ptr<MusicPlugin> plugin = makePlugin();
    const std::unique_ptr<MusicPluginGui> editor = makeEditor(*plugin);
    EXPECT_EQ(editor != nullptr, BORVANE_PRODUCT_HAS_EDITOR);
}
