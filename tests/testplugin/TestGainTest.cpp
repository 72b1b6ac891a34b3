// TestGain through every format, each built from its own description and
// loaded as its hosts load it: the parameters and their texts, audio, and
// the state round trip. One bank text, set up through the VST 2 form, is the
// state of every form.
#include "ProductIdentity.h"
#include "framework/StateHeader.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/reliability/PluginHost.h"
#include "tests/vst3/Vst3Host.h"
#include "vst3/Vst3Text.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// In parameter order, which has to be the same in all four formats, as each test indexes this by
// its own parameter or port number.
const char* const names[] = {"Gain", "Bypass", "Channels"};

// Gain x0.5 (0.5 normalised: the mapping is square), bypass off, right
// channel only, in VST 2 normalised values. The bank text of that setting.
std::string settingText()
{
    // Library and instance last only for this call; the text is returned as a string of its own,
    // so the other formats load it without a VST 2 instance alive.
    PluginLibrary library(TESTGAIN_VST2);
    Instance vst(library);
    vst.setParameter(0, 0.5f);
    vst.setParameter(2, 1.0f);
    return vst.getChunk(false);
}

// The form in which the VST 3 and CLAP tests store the bank: a header made from the text's length,
// then the text. VST 2 and LV2 carry the text bare.
std::string headed(const std::string& text)
{
    const auto header = StateHeader::make(static_cast<uint32_t>(text.size()));
    return std::string(header.data(), header.size()) + text;
}

} // namespace

TEST(TestGain, Vst2)
{
    PluginLibrary library(TESTGAIN_VST2);
    Instance vst(library);
    vst.setUp(48000, 64);
    ASSERT_EQ(vst.numParams(), 3);
    // The four characters of the identifier given to TestGain's constructor, the first in the
    // highest byte.
    EXPECT_EQ(vst.get()->uniqueID, ('T' << 24) | ('g' << 16) | ('N' << 8) | '1');
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vst.parameterText(effGetParamName, i), names[i]);
    vst.setParameter(0, 0.5f);
    // The square mapping takes 0.5 to 2 * 0.5 * 0.5 = 0.5, and 20 * log10(0.5) = -6.02 shows as
    // -6.0.
    EXPECT_EQ(vst.parameterText(effGetParamDisplay, 0), "-6.0");
    vst.setParameter(2, 1.0f);
    EXPECT_EQ(vst.parameterText(effGetParamDisplay, 2), "right");

    std::vector<float> left(64, 1.0f), right(64, 1.0f), outLeft(64), outRight(64);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    // The input is 1 throughout, so any sample shows its channel's factor: 1 on the left, which
    // the list leaves out, and 0.5 on the right.
    vst.processReplacing(in, out, 64);
    EXPECT_EQ(outLeft[10], 1.0f);
    EXPECT_EQ(outRight[10], 0.5f);
    // Bypass brings the right channel back to its input although the gain is still 0.5.
    vst.setParameter(1, 1.0f);
    vst.processReplacing(in, out, 64);
    EXPECT_EQ(outRight[10], 1.0f);

    const std::string text = vst.getChunk(false);
    // A fresh instance has bypass off by default, so reading 1 from it below proves that the value
    // came through the chunk.
    Instance again(library);
    again.setChunk(text, false);
    EXPECT_EQ(again.getChunk(false), text);
    EXPECT_EQ(again.getParameter(1), 1.0f);
}

TEST(TestGain, Vst3)
{
    const std::string text = settingText();
    Vst3Module module(TESTGAIN_VST3);
    // The class id as four 32-bit words, taken from the same product description that the build
    // uses.
    const uint32_t* cid = thisProduct.vst3ClassId;
    Vst3Instance instance(module, vst3::Uid(cid[0], cid[1], cid[2], cid[3]));
    ASSERT_EQ(instance.controller->getParameterCount(), 3);
    // A VST 3 step count is the number of values less one: 0 for the continuous gain, 1 for the
    // switch, 2 for the list of three.
    const int32_t steps[] = {0, 1, 2};
    for (int32_t i = 0; i < 3; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(instance.controller->getParameterInfo(i, info), vst3::kResultOk);
        EXPECT_EQ(utf16ToUtf8(info.title, 128), names[i]);
        EXPECT_EQ(info.stepCount, steps[i]);
    }
    vst3::String128 shown{};
    // Of the three entries at 0, 0.5 and 1, the middle one.
    ASSERT_EQ(instance.controller->getParamStringByValue(2, 0.5, shown), vst3::kResultOk);
    EXPECT_EQ(utf16ToUtf8(shown, 128), "left");

    MemoryStream stored(headed(text));
    ASSERT_EQ(instance.component->setState(&stored), vst3::kResultOk);
    MemoryStream saved;
    ASSERT_EQ(instance.component->getState(&saved), vst3::kResultOk);
    // Compared byte for byte with the header, so a saved state has to equal the one loaded.
    EXPECT_EQ(saved.data, headed(text));
    // Only the component was given the state, yet the controller must already show the third list
    // entry.
    EXPECT_EQ(instance.controller->getParamNormalized(2), 1.0);
}

TEST(TestGain, Clap)
{
    const std::string text = settingText();
    ClapLibrary library(TESTGAIN_CLAP);
    ClapFactory factory(library);
    // Index 0: the plug-in is expected as the first of its factory.
    const clap_plugin_descriptor* descriptor = factory.get()->get_plugin_descriptor(factory.get(), 0);
    ASSERT_TRUE(descriptor);
    EXPECT_STREQ(descriptor->id, thisProduct.clapId);
    EXPECT_STREQ(descriptor->name, "TestGain");
    TestHost host;
    ClapInstance instance(factory.get(), host);
    ASSERT_EQ(instance.params->count(instance.plugin()), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(instance.info(i).name), names[i]);
    // CLAP values are plain, not normalised: 1 is on, 2 is the list value for right, and the gain
    // below is in dB.
    EXPECT_EQ(instance.text(1, 1.0), "on");
    EXPECT_EQ(instance.text(2, 2.0), "right");
    // No editor: no gui extension.
    EXPECT_EQ(instance.extension<void>(CLAP_EXT_GUI), nullptr);

    ASSERT_TRUE(instance.load(headed(text)));
    EXPECT_EQ(instance.save(), headed(text));
    EXPECT_EQ(instance.value(2), 2.0);
    // The factor 0.5 from the bank is 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR(instance.value(0), -6.02, 0.01);
}

TEST(TestGain, Lv2)
{
    const std::string text = settingText();
    const std::string bundle = TESTGAIN_LV2;
    // The directory that holds the bundle, then the system's, where the LV2 specification bundles
    // lie. For a bundle /b/x.lv2 the first part is /b; a slash at the end of the macro would leave
    // the bundle itself instead.
    const std::string path = bundle.substr(0, bundle.rfind('/')) + ":/usr/lib/lv2:/usr/lib/" BORVANE_MULTIARCH "/lv2";
    // Has to be set before the world loads its bundles, as lilv reads the path then. The 1
    // replaces a value already in the environment.
    setenv("LV2_PATH", path.c_str(), 1);
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, thisProduct.lv2Uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    ASSERT_TRUE(plugin);
    // Four audio ports, a control port per parameter, the sample rate.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 8u);
    const char* symbols[] = {"gain", "bypass", "channels"};
    for (uint32_t i = 0; i < 3; ++i) {
        // The four audio ports come first, so the parameters are ports 4 to 6 and port 7 is the
        // sample rate.
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, 4 + i);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), symbols[i]);
        // This node is a new one that the caller frees; the symbol's node above belongs to the
        // port and must not be freed.
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), names[i]);
        lilv_node_free(name);
    }
    // No UI may be answered as null or as an empty collection; both count as 0.
    EXPECT_EQ(lilv_plugin_get_uis(plugin) ? lilv_uis_size(lilv_plugin_get_uis(plugin)) : 0u, 0u);

    // The URID map a host offers.
    static std::vector<std::string> mapped;
    // A lambda used as a C function pointer cannot capture, so the table is static. Ids are index
    // + 1, as 0 is no valid URID, and a URI asked for again gets its first id.
    LV2_URID_Map map{nullptr, [](LV2_URID_Map_Handle, const char* u) -> LV2_URID {
                         for (size_t i = 0; i < mapped.size(); ++i)
                             if (mapped[i] == u)
                                 return static_cast<LV2_URID>(i + 1);
                         mapped.emplace_back(u);
                         return static_cast<LV2_URID>(mapped.size());
                     }};
    const LV2_Feature mapFeature = {LV2_URID__map, &map};
    // LV2 feature lists end with a null pointer.
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000, features);
    ASSERT_TRUE(instance);
    std::vector<float> left(64, 1.0f), right(64, 1.0f), outLeft(64), outRight(64);
    // In port order from 4: -6.0206 dB is the factor 0.5, bypass off, list value 2 for the right
    // channel, and the last for port 7.
    float controls[4] = {-6.0206f, 0.0f, 2.0f, 0.0f};
    lilv_instance_connect_port(instance, 0, left.data());
    lilv_instance_connect_port(instance, 1, right.data());
    lilv_instance_connect_port(instance, 2, outLeft.data());
    lilv_instance_connect_port(instance, 3, outRight.data());
    for (uint32_t i = 0; i < 4; ++i)
        lilv_instance_connect_port(instance, 4 + i, &controls[i]);
    lilv_instance_activate(instance);
    lilv_instance_run(instance, 64);
    EXPECT_EQ(outLeft[10], 1.0f);
    // Near and not equal, because the dB value is rounded before it is turned back into a factor.
    EXPECT_NEAR(outRight[10], 0.5f, 1e-4f);

    // The bank through the state interface, as the VST 2 form's chunk.
    const auto* state =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    ASSERT_TRUE(state);
    // Serves both callbacks: restore reads offered, save fills saved. The key and type come from
    // the same map that the plug-in was given, so the ids agree.
    struct Store {
        const std::string* offered;
        std::string saved;
        LV2_URID key;
        LV2_URID type;
    } store{&text, "", map.map(nullptr, thisProduct.lv2StateUri), map.map(nullptr, LV2_ATOM__String)};
    auto retrieve = [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
        const Store& s = *static_cast<const Store*>(h);
        // Null tells the plug-in that nothing is stored under that key.
        if (key != s.key)
            return nullptr;
        *size = s.offered->size() + 1;
        *type = s.type;
        *flags = LV2_STATE_IS_POD;
        return s.offered->c_str();
    };
    auto save = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
        Store& s = *static_cast<Store*>(h);
        // Drops the closing zero again. A size of 0 is caught first, since size - 1 would wrap to
        // a huge length. Other keys are accepted but not kept.
        if (key == s.key)
            s.saved.assign(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
        return LV2_STATE_SUCCESS;
    };
    LV2_Handle handle = lilv_instance_get_handle(instance);
    EXPECT_EQ(state->restore(handle, retrieve, &store, 0, nullptr), LV2_STATE_SUCCESS);
    EXPECT_EQ(state->save(handle, save, &store, 0, nullptr), LV2_STATE_SUCCESS);
    // The text has passed through restore and save, so the bank must survive the round trip
    // unchanged.
    EXPECT_EQ(store.saved, text);

    // Deactivated, then freed, and the world goes last because the plug-in and its data belong to
    // it.
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    lilv_node_free(uri);
    lilv_world_free(world);
}
