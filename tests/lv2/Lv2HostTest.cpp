// Borvane5.lv2 loaded through lilv by its URI, as LV2 hosts load it, and
// compared with the VST 2 library of the same build.
#include "equaliser/Borvane.h"
#include "ProductIdentity.h"
#include "tests/lv2/GoldenPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/reliability/PluginHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
    explicit Node(LilvNode* node) : node(node) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    LilvNode* node;
};

Node uri(const char* text) { return Node(lilv_new_uri(Lv2World::get().world(), text)); }

// A stereo test signal, deterministic.
struct Signal {
    explicit Signal(size_t frames, uint32_t seed = 1000) : left(frames), right(frames), outLeft(frames), outRight(frames)
    {
        goldenNoise(seed, left.data(), right.data(), frames);
    }
    std::vector<float> left, right, outLeft, outRight;
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A block through the instance, so that it applies its ports.
void runBlock(Lv2Instance& p, uint32_t frames = 64)
{
    Signal s(frames);
    p.run(s.left.data(), s.right.data(), s.outLeft.data(), s.outRight.data(), frames);
}

// The golden settings on the ports, applied.
void setGolden(Lv2Instance& p)
{
    for (const PortSetting& s : goldenSettings)
        p.set(s.symbol, s.value);
    runBlock(p);
}

class VstLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = std::make_unique<PluginLibrary>(BORVANE_VST_LIBRARY); }
    static void TearDownTestSuite() { library.reset(); }
    static std::unique_ptr<PluginLibrary> library;
};
std::unique_ptr<PluginLibrary> VstLibrary::library;

} // namespace

TEST(Lv2Bundle, IdentityAndFeatures)
{
    const LilvPlugin* plugin = Lv2World::get().plugin(thisProduct.lv2Uri);
    Node name(lilv_plugin_get_name(plugin));
    EXPECT_STREQ(lilv_node_as_string(name.node), "Borvane5");
    Node author(lilv_plugin_get_author_name(plugin));
    EXPECT_STREQ(lilv_node_as_string(author.node), "Kestro @ Veltrimonics");
    const LilvPluginClass* cls = lilv_plugin_get_class(plugin);
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(cls)), LV2_CORE__EQPlugin);
    // A plain host (lv2bench, lv2apply) offers nothing.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, uri(LV2_STATE__interface).node));
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 36u);
}

TEST(Lv2Bundle, OneControlPortPerParameterInListOrder)
{
    Borvane reference;
    const ParameterList& list = reference.getParameters();
    const LilvPlugin* plugin = Lv2World::get().plugin(thisProduct.lv2Uri);
    Node control = uri(LV2_CORE__ControlPort), input = uri(LV2_CORE__InputPort), output = uri(LV2_CORE__OutputPort),
         audio = uri(LV2_CORE__AudioPort);
    for (uint32_t i = 0; i < 4; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, audio.node));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, i < 2 ? input.node : output.node));
    }
    for (int32_t i = 0; i < list.size(); ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, 4 + static_cast<uint32_t>(i));
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, control.node) && lilv_port_is_a(plugin, port, input.node));
        EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), symbolOf(list.get(i)->getId()));
        Node name(lilv_port_get_name(plugin, port));
        EXPECT_EQ(lilv_node_as_string(name.node), list.get(i)->getName());
    }
    const LilvPort* rate = lilv_plugin_get_port_by_index(plugin, 35);
    EXPECT_TRUE(lilv_port_is_a(plugin, rate, control.node) && lilv_port_is_a(plugin, rate, output.node));
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, rate)), "sampleRate");
}

TEST(Lv2Bundle, RangesDefaultsAndUnitsAsHostsShowThem)
{
    const struct {
        const char* symbol;
        float minimum, maximum, defaultValue;
        const char* unit;
        const char* property; // one property the port must have, if any
    } cases[] = {
        {"masterGain", -90.0f, 12.0412f, 0.0f, LV2_UNITS__db, nullptr},
        {"C_centerFreq", 20.0f, 20000.0f, 750.0f, LV2_UNITS__hz, "http://lv2plug.in/ns/ext/port-props#logarithmic"},
        {"C_peakingGain", -18.0618f, 18.0618f, 0.0f, LV2_UNITS__db, nullptr},
        {"C_Q", 0.0625f, 32.0f, 1.0f, nullptr, "http://lv2plug.in/ns/ext/port-props#logarithmic"},
        {"C_bypass", 0.0f, 1.0f, 0.0f, nullptr, LV2_CORE__toggled},
        {"C_useGainCompensation", 0.0f, 1.0f, 1.0f, nullptr, LV2_CORE__toggled},
        {"C_type", 0.0f, 2.0f, 1.0f, nullptr, LV2_CORE__enumeration},
    };
    const LilvPlugin* plugin = Lv2World::get().plugin(thisProduct.lv2Uri);
    Node unitUri = uri(LV2_UNITS__unit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Node symbol(lilv_new_string(Lv2World::get().world(), c.symbol));
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol.node);
        ASSERT_NE(port, nullptr);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        EXPECT_NEAR(lilv_node_as_float(min), c.minimum, 1e-4);
        EXPECT_NEAR(lilv_node_as_float(max), c.maximum, 1e-4);
        EXPECT_EQ(lilv_node_as_float(def), c.defaultValue);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        LilvNodes* units = lilv_port_get_value(plugin, port, unitUri.node);
        if (c.unit) {
            ASSERT_EQ(lilv_nodes_size(units), 1u);
            EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(units)), c.unit);
        } else {
            EXPECT_EQ(lilv_nodes_size(units), 0u);
        }
        lilv_nodes_free(units);
        if (c.property) {
            EXPECT_TRUE(lilv_port_has_property(plugin, port, uri(c.property).node));
        }
    }
    Node type(lilv_new_string(Lv2World::get().world(), "E_type"));
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_symbol(plugin, type.node));
    std::vector<std::string> labels(3);
    LILV_FOREACH (scale_points, i, points) {
        const LilvScalePoint* p = lilv_scale_points_get(points, i);
        const int value = lilv_node_as_int(lilv_scale_point_get_value(p));
        ASSERT_TRUE(value >= 0 && value < 3);
        labels[static_cast<size_t>(value)] = lilv_node_as_string(lilv_scale_point_get_label(p));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(labels, (std::vector<std::string>{"kestroA", "kestroB", "orfanidis"}));
}

TEST(Lv2Instance, SampleRateFromInstantiation)
{
    Lv2Instance p(48000);
    Signal s(64);
    p.run(s.left.data(), s.right.data(), s.outLeft.data(), s.outRight.data(), 64);
    EXPECT_EQ(p.value("sampleRate"), 48000.0f);
    for (double rate : {0.0, -44100.0, 2e6, std::nan("")})
        EXPECT_EQ(lilv_plugin_instantiate(Lv2World::get().plugin(thisProduct.lv2Uri), rate, nullptr), nullptr) << rate;
}

TEST_F(VstLibrary, GoldenScenarioThroughThePortsGivesTheVst2LibrarysBits)
{
    Lv2Instance lv2;
    Instance vst(*library);
    vst.setUp(44100, 512);
    VstPortSide vstSide(vst);
    for (const PortSetting& s : goldenSettings) {
        lv2.set(s.symbol, s.value);
        ASSERT_TRUE(vstSide.set(s));
    }
    for (int round = 0; round < 8; ++round) {
        if (round == 3) {
            for (const PortSetting& s : goldenChanges) {
                lv2.set(s.symbol, s.value);
                ASSERT_TRUE(vstSide.set(s));
            }
        }
        Signal a(512, 1000 + round), b(512, 1000 + round);
        lv2.run(a.left.data(), a.right.data(), a.outLeft.data(), a.outRight.data(), 512);
        float* in[2] = {b.left.data(), b.right.data()};
        float* out[2] = {b.outLeft.data(), b.outRight.data()};
        vst.processReplacing(in, out, 512);
        ASSERT_TRUE(sameBits(a.outLeft, b.outLeft) && sameBits(a.outRight, b.outRight)) << "round " << round;
    }
    // The state is the VST 2 form's bank chunk.
    const Lv2Instance::Saved saved = lv2.save();
    EXPECT_EQ(saved.status, LV2_STATE_SUCCESS);
    EXPECT_EQ(saved.key, thisProduct.lv2StateUri);
    EXPECT_EQ(saved.type, LV2_ATOM__String);
    EXPECT_EQ(saved.flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(saved.bytes, vst.getChunk(false) + '\0');
}

TEST(Lv2State, RoundTripThroughLilvRestoresTextAndPorts)
{
    Lv2World& world = Lv2World::get();
    Lv2Instance a;
    setGolden(a);

    LilvState* state = a.snapshot();
    ASSERT_NE(state, nullptr);
    LV2_URID_Unmap unmap = {&world, [](LV2_URID_Unmap_Handle h, LV2_URID u) {
                                return static_cast<Lv2World*>(h)->unmap(u);
                            }};
    char* text = lilv_state_to_string(world.world(), world.mapFeature(), &unmap, state, "urn:test:state", nullptr);
    lilv_state_free(state);
    ASSERT_NE(text, nullptr);
    LilvState* loaded = lilv_state_new_from_string(world.world(), world.mapFeature(), text);
    lilv_free(text);
    ASSERT_NE(loaded, nullptr);

    Lv2Instance b;
    b.restore(loaded);
    lilv_state_free(loaded);
    EXPECT_EQ(b.bankText(), a.bankText());
    // lilv also gave the ports their saved values.
    for (const PortSetting& s : goldenSettings)
        EXPECT_EQ(b.value(s.symbol), s.value) << s.symbol;
}

TEST(Lv2State, RestoredValuesStandUntilTheHostChangesAPort)
{
    Lv2Instance source;
    setGolden(source);
    const std::string bank = source.bankText();

    // The ports stay at their defaults: the host restores state alone.
    Lv2Instance p;
    const std::string stored = bank + '\0';
    EXPECT_EQ(p.restoreBank(&stored, nullptr), LV2_STATE_SUCCESS);
    runBlock(p);
    EXPECT_EQ(p.bankText(), bank);

    // A port the host moves then counts, the others keep the restored values.
    p.set("A_Q", 3.0f);
    runBlock(p);
    source.set("A_Q", 3.0f);
    runBlock(source);
    EXPECT_EQ(p.bankText(), source.bankText());
}

// The gain in dB of a 240 Hz sine through the instance, over the middle of
// a second of it, well after every glide.
double gainAt240Hz(Lv2Instance& p)
{
    constexpr uint32_t frames = 44100, block = 512;
    std::vector<float> in(frames), outLeft(frames), outRight(frames);
    for (uint32_t i = 0; i < frames; ++i)
        in[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * 240.0 * i / 44100.0));
    for (uint32_t at = 0; at < frames; at += block) {
        const uint32_t n = std::min(block, frames - at);
        p.run(in.data() + at, in.data() + at, outLeft.data() + at, outRight.data() + at, n);
    }
    double inPower = 0, outPower = 0;
    for (uint32_t i = frames / 4; i < 3 * frames / 4; ++i) {
        inPower += double(in[i]) * in[i];
        outPower += double(outLeft[i]) * outLeft[i];
    }
    return 10 * std::log10(outPower / inPower);
}

// The orders in which hosts restore state, set and connect the control
// ports, activate and run. Every row ends with band A at 240 Hz, +12 dB,
// compensation off, and must sound so and save so.
TEST(Lv2State, PortsSetAroundActivationAndRestoreApplyAtTheNextRun)
{
    const std::vector<PortSetting> lift = {
        {"A_centerFreq", 240.0f}, {"A_peakingGain", 12.0f}, {"A_useGainCompensation", 0.0f}};
    const auto setPorts = [](Lv2Instance& p, const std::vector<PortSetting>& settings) {
        for (const PortSetting& s : settings)
            p.set(s.symbol, s.value);
    };
    Lv2Instance expected;
    setPorts(expected, lift);
    runBlock(expected);

    // A bank with band A's centre and gain lifted, compensation still on.
    Lv2Instance source;
    setPorts(source, {lift[0], lift[1]});
    runBlock(source);
    const std::string liftedBank = source.bankText() + '\0';
    Lv2World& world = Lv2World::get();

    using Start = Lv2Instance::Start;
    const struct {
        const char* name;
        Start start;
        std::function<void(Lv2Instance&)> steps;
    } orders[] = {
        {"ports set before activate", Start::bare,
         [&](Lv2Instance& p) {
             p.connectControls();
             setPorts(p, lift);
             p.activate();
         }},
        {"ports set between activate and the first run", Start::bare,
         [&](Lv2Instance& p) {
             p.connectControls();
             p.activate();
             setPorts(p, lift);
         }},
        {"ports set after deactivate and a new activate", Start::activated,
         [&](Lv2Instance& p) {
             runBlock(p);
             p.deactivate();
             p.activate();
             setPorts(p, lift);
         }},
        // jalv: the plug-in's default state through lilv (no properties,
        // the ports' defaults), then its command line, then the ports
        // connected and the instance activated.
        {"default state restored, then ports set and connected", Start::bare,
         [&](Lv2Instance& p) {
             LilvState* defaults = lilv_state_new_from_world(world.world(), world.mapFeature(),
                                                             lilv_plugin_get_uri(p.plugin()));
             ASSERT_NE(defaults, nullptr);
             p.restore(defaults);
             lilv_state_free(defaults);
             setPorts(p, lift);
             p.connectControls();
             p.activate();
         }},
        {"empty state restored on connected ports, then ports set", Start::activated,
         [&](Lv2Instance& p) {
             runBlock(p);
             EXPECT_EQ(p.restoreBank(nullptr, nullptr), LV2_STATE_SUCCESS);
             setPorts(p, lift);
         }},
        // The ports the host leaves alone keep the bank's centre and gain.
        {"a bank restored, then one port set", Start::activated,
         [&](Lv2Instance& p) {
             EXPECT_EQ(p.restoreBank(&liftedBank, nullptr), LV2_STATE_SUCCESS);
             setPorts(p, {lift[2]});
         }},
        {"a session restored by lilv, bank and ports, then one port set", Start::activated,
         [&](Lv2Instance& p) {
             LilvState* session = source.snapshot();
             ASSERT_NE(session, nullptr);
             p.restore(session);
             lilv_state_free(session);
             setPorts(p, {lift[2]});
         }},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        Lv2Instance p(44100, true, order.start);
        order.steps(p);
        EXPECT_NEAR(gainAt240Hz(p), 12.0, 0.05);
        EXPECT_EQ(p.bankText(), expected.bankText());
    }
}

TEST(Lv2State, RejectedOrMissingState)
{
    Lv2Instance p;
    setGolden(p);
    const std::string before = p.bankText();

    // Texts the reader rejects and values of another type change nothing.
    const std::string notABank = std::string("Name\n\tNot a bank") + '\0';
    EXPECT_NE(p.restoreBank(&notABank, nullptr), LV2_STATE_SUCCESS);
    const std::string bank = before + '\0';
    EXPECT_EQ(p.restoreBank(&bank, LV2_ATOM__Int), LV2_STATE_ERR_BAD_TYPE);
    runBlock(p);
    EXPECT_EQ(p.bankText(), before);

    // A bank without its zero byte, or with bytes after it, reads the same.
    const std::string trailing = before + std::string("\0junk", 5);
    for (const std::string* text : {&before, &trailing}) {
        Lv2Instance q;
        EXPECT_EQ(q.restoreBank(text, nullptr), LV2_STATE_SUCCESS);
        EXPECT_EQ(q.bankText(), before);
    }

    // Empty state: the host resets the instance.
    EXPECT_EQ(p.restoreBank(nullptr, nullptr), LV2_STATE_SUCCESS);
    EXPECT_EQ(p.bankText(), Lv2Instance().bankText());
}

TEST(Lv2State, WithoutUridMapTheInstanceRunsWithoutState)
{
    Lv2Instance p(44100, false);
    p.set("A_peakingGain", 6.0f);
    Signal s(256);
    p.run(s.left.data(), s.right.data(), s.outLeft.data(), s.outRight.data(), 256);
    EXPECT_EQ(p.save().status, LV2_STATE_ERR_NO_FEATURE);
    EXPECT_NE(s.outLeft[255], 0.0f);
}

TEST(Lv2Presets, TheBanksProgramsArePresets)
{
    Lv2World& world = Lv2World::get();
    const LilvPlugin* plugin = world.plugin(thisProduct.lv2Uri);
    LilvNodes* presets = lilv_plugin_get_related(plugin, uri(LV2_PRESETS__Preset).node);
    ASSERT_EQ(lilv_nodes_size(presets), 1u);
    const LilvNode* preset = lilv_nodes_get_first(presets);
    lilv_world_load_resource(world.world(), preset);
    Node label(lilv_world_get(world.world(), preset, uri("http://www.w3.org/2000/01/rdf-schema#label").node, nullptr));
    EXPECT_STREQ(lilv_node_as_string(label.node), "Default");

    // Loading it gives the program exactly, ports and all.
    Lv2Instance p;
    setGolden(p);
    LilvState* state = lilv_state_new_from_world(world.world(), world.mapFeature(), preset);
    lilv_nodes_free(presets);
    ASSERT_NE(state, nullptr);
    p.restore(state);
    lilv_state_free(state);
    runBlock(p);
    const Lv2Instance fresh;
    EXPECT_EQ(p.bankText(), fresh.bankText());
    for (const PortSetting& setting : goldenSettings)
        EXPECT_EQ(p.value(setting.symbol), fresh.value(setting.symbol)) << setting.symbol;
}
