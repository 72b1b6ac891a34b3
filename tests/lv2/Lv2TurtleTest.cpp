// The bundle's Turtle as hosts read it through lilv: the plug-in, its ports
// in the parameters' order with their ranges and units, and its presets.
#include "ProductIdentity.h"
#include "equaliser/Borvane.h"
#include "tests/lv2/Lv2Checks.h"

#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A null on either side counts as different, so a name, unit or symbol lilv does not find fails
// its check instead of reaching strcmp.
bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

const LilvPlugin* borvane() { return Lv2World::get().plugin(thisProduct.lv2Uri); }

void identityAndFeatures(Checks& checks)
{
    const LilvPlugin* plugin = borvane();
    Lv2Node name(lilv_plugin_get_name(plugin));
    checks.expect(same(lilv_node_as_string(name.get()), "Borvane5"), "the name is %s", lilv_node_as_string(name.get()));
    Lv2Node author(lilv_plugin_get_author_name(plugin));
    checks.expect(same(lilv_node_as_string(author.get()), "Kestro @ Veltrimonics"), "the author is %s",
                  lilv_node_as_string(author.get()));
    const char* type = lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin)));
    checks.expect(same(type, LV2_CORE__EQPlugin), "the class is %s", type);
    // A plain host (lv2bench, lv2apply) offers nothing.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    // A host must refuse a plug-in that requires a feature it lacks, so even urid:map has to stay
    // optional; the state checks run an instance without it.
    checks.expect(lilv_nodes_size(required) == 0, "%u features required", lilv_nodes_size(required));
    lilv_nodes_free(required);
    checks.expect(lilv_plugin_has_extension_data(plugin, lv2Uri(LV2_STATE__interface).get()),
                  "no state interface announced");
    // 4 audio ports, 31 parameter inputs and the sampleRate output make 36; a new parameter
    // changes this number and the fixed index 35 below.
    checks.expect(lilv_plugin_get_num_ports(plugin) == 36, "%u ports", lilv_plugin_get_num_ports(plugin));
}

// Holds the ports, taken by index, against the parameter list of a Borvane made here. Hosts
// connect ports by index, so the order matters as much as the symbols.
void portsInTheParametersOrder(Checks& checks)
{
    const Borvane reference;
    const ParameterList& list = reference.getParameters();
    const LilvPlugin* plugin = borvane();
    const Lv2Node control = lv2Uri(LV2_CORE__ControlPort), input = lv2Uri(LV2_CORE__InputPort),
                  output = lv2Uri(LV2_CORE__OutputPort), audio = lv2Uri(LV2_CORE__AudioPort);
    for (uint32_t i = 0; i < 4; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        checks.expect(port && lilv_port_is_a(plugin, port, audio.get())
                          && lilv_port_is_a(plugin, port, (i < 2 ? input : output).get()),
                      "port %u is not an audio %s", i, i < 2 ? "input" : "output");
    }
    for (int32_t i = 0; i < list.size(); ++i) {
        // Parameters follow the four audio ports: parameter 0 is port 4 and parameter 30 is port
        // 34, just before the sample rate at 35.
        const uint32_t index = 4 + static_cast<uint32_t>(i);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        if (!checks.expect(port != nullptr, "no port %u", index))
            return;
        checks.expect(lilv_port_is_a(plugin, port, control.get()) && lilv_port_is_a(plugin, port, input.get()),
                      "port %u is not a control input", index);
        // LV2 symbols may hold only letters, digits and underscores, so the parameter's ID is
        // compared in the form symbolOf gives it, while the name below must match unchanged.
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        checks.expect(symbol == symbolOf(list.get(i)->getId()), "port %u is %s, not %s's", index, symbol.c_str(),
                      list.get(i)->getId().c_str());
        Lv2Node name(lilv_port_get_name(plugin, port));
        checks.expect(lilv_node_as_string(name.get()) == list.get(i)->getName(), "port %s is named %s",
                      symbol.c_str(), lilv_node_as_string(name.get()));
    }
    const LilvPort* rate = lilv_plugin_get_port_by_index(plugin, 35);
    checks.expect(rate && lilv_port_is_a(plugin, rate, control.get()) && lilv_port_is_a(plugin, rate, output.get())
                      && same(lilv_node_as_string(lilv_port_get_symbol(plugin, rate)), "sampleRate"),
                  "the last port is not the sampleRate control output");
}

// Checks a sample of the ports, masterGain and those of C, against one row of cases each; the
// labels of the type are then read from E.
void rangesDefaultsAndUnits(Checks& checks)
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
    const LilvPlugin* plugin = borvane();
    const Lv2Node unitUri = lv2Uri(LV2_UNITS__unit);
    for (const auto& c : cases) {
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, lv2String(c.symbol).get());
        if (!checks.expect(port != nullptr, "no port %s", c.symbol))
            continue;
        // lilv fills these as default, minimum, maximum, and the caller frees them; got holds
        // minimum, maximum, default, copied out before the nodes go.
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        const float got[3] = {lilv_node_as_float(min), lilv_node_as_float(max), lilv_node_as_float(def)};
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        // The limits are decimal text such as 12.0412, so they get a tolerance of 0.0001; the
        // defaults, such as 750, are held exactly by a float and must be equal.
        checks.expect(std::fabs(got[0] - c.minimum) < 1e-4f && std::fabs(got[1] - c.maximum) < 1e-4f
                          && got[2] == c.defaultValue,
                      "%s: range %g to %g, default %g", c.symbol, got[0], got[1], got[2]);
        LilvNodes* units = lilv_port_get_value(plugin, port, unitUri.get());
        if (c.unit)
            checks.expect(lilv_nodes_size(units) == 1 && same(lilv_node_as_uri(lilv_nodes_get_first(units)), c.unit),
                          "%s: not the one unit %s", c.symbol, c.unit);
        else
            checks.expect(lilv_nodes_size(units) == 0, "%s: a unit where none belongs", c.symbol);
        lilv_nodes_free(units);
        // A null property asks nothing of the port: it does not mean that the port has none.
        if (c.property)
            checks.expect(lilv_port_has_property(plugin, port, lv2Uri(c.property).get()), "%s: not %s", c.symbol,
                          c.property);
    }
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_symbol(plugin,
                                                                                               lv2String("E_type").get()));
    // Scale points come in no set order, so each label is put at the index of its value and
    // compared afterwards. A point missing from the Turtle leaves its string empty and fails the
    // comparison.
    std::string labels[3];
    LILV_FOREACH (scale_points, i, points) {
        const LilvScalePoint* p = lilv_scale_points_get(points, i);
        const int value = lilv_node_as_int(lilv_scale_point_get_value(p));
        // Keeps the index inside labels: a point at 3 or -1 is reported and skipped.
        if (checks.expect(value >= 0 && value < 3, "E_type: a scale point at %d", value))
            labels[value] = lilv_node_as_string(lilv_scale_point_get_label(p));
    }
    lilv_scale_points_free(points);
    checks.expect(labels[0] == "kestroA" && labels[1] == "kestroB" && labels[2] == "orfanidis",
                  "E_type's scale points are \"%s\", \"%s\", \"%s\"", labels[0].c_str(), labels[1].c_str(),
                  labels[2].c_str());
}

// Finds the preset as a host's menu would, then applies it to an instance moved off its defaults
// and compares that with one never touched.
void theBanksProgramIsAPreset(Checks& checks)
{
    Lv2World& world = Lv2World::get();
    LilvNodes* presets = lilv_plugin_get_related(borvane(), lv2Uri(LV2_PRESETS__Preset).get());
    if (!checks.expect(lilv_nodes_size(presets) == 1, "%u presets", lilv_nodes_size(presets))) {
        lilv_nodes_free(presets);
        return;
    }
    const LilvNode* preset = lilv_nodes_get_first(presets);
    // Finding the preset does not load its own data: the label and state may lie in a file it
    // points to, which has to be read into the world first.
    lilv_world_load_resource(world.world(), preset);
    Lv2Node label(
        lilv_world_get(world.world(), preset, lv2Uri("http://www.w3.org/2000/01/rdf-schema#label").get(), nullptr));
    checks.expect(same(lilv_node_as_string(label.get()), "Default"), "the preset is labelled %s",
                  lilv_node_as_string(label.get()));

    // Loading it gives the program exactly, ports and all.
    Lv2Instance p;
    // Starting from other values matters: on a new instance a restore that did nothing would match
    // fresh as well.
    setGolden(p);
    LilvState* state = lilv_state_new_from_world(world.world(), world.mapFeature(), preset);
    // The preset node belongs to this collection, which therefore stays until the state has been
    // read.
    lilv_nodes_free(presets);
    if (!checks.expect(state != nullptr, "lilv cannot read the preset"))
        return;
    p.restore(state);
    lilv_state_free(state);
    // Running a block makes the plug-in take in its ports, so a port value at odds with the
    // preset's bank text could show in the comparison.
    runBlock(p);
    const Lv2Instance fresh;
    checks.expect(p.bankText() == fresh.bankText(), "the preset does not restore the default bank");
    for (const PortSetting& setting : goldenSettings)
        checks.expect(p.value(setting.symbol) == fresh.value(setting.symbol), "the preset leaves %s at %g",
                      setting.symbol, p.value(setting.symbol));
}

} // namespace

// The zero in each entry is where the thread check passes lv2Threads; none of these checks starts
// a thread.
void addLv2TurtleChecks(std::vector<Lv2Check>& list)
{
    list.push_back({"identity-and-features", 0, identityAndFeatures});
    list.push_back({"ports-in-the-parameters-order", 0, portsInTheParametersOrder});
    list.push_back({"ranges-defaults-and-units", 0, rangesDefaultsAndUnits});
    list.push_back({"the-banks-program-is-a-preset", 0, theBanksProgramIsAPreset});
}
