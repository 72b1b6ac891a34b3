// The control ports: port values become the normalised values the
// parameters' own mappings give, with the master gain's finite floor meaning
// silence; the ports follow the parameters' host view; the sample-rate port
// shows the rate of instantiation.
#include "ProductIdentity.h"
#include "equaliser/Borvane.h"
#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/UnitParams.h"
#include "lv2/ControlPorts.h"
#include "tests/lv2/Lv2Checks.h"

#include <algorithm>
#include <cmath>

namespace {

// LV2 symbols allow only letters, digits and underscores, and no digit in front. So ':', ' ' and
// '-' each become '_', "9 lives-x" gains a leading '_', and an empty id still yields one
// character.
void symbolsFromIds(Checks& checks)
{
    const struct {
        const char* id;
        const char* symbol;
    } cases[] = {{"masterGain", "masterGain"}, {"A:centerFreq", "A_centerFreq"}, {"9 lives-x", "_9_lives_x"}, {"", "_"}};
    for (const auto& c : cases)
        checks.expect(portSymbol(c.id) == c.symbol, "\"%s\" has the symbol %s", c.id, portSymbol(c.id).c_str());
}

// Each row takes a port value through the normalised value into the parameter and compares the
// text shown. Values out of range are held at the ends: 100 dB shows 12.0 and 5 Hz shows 20. On
// the master gain -89 is still a level, while silenceDb and anything below it show -oo. A toggle
// is on for 0.25 already, and the list rounds 1.4 to item 1, kestroB.
void valuesShownAsHostsShowThem(Checks& checks)
{
    Borvane plugin;
    ParameterList& list = plugin.getParameters();
    const std::vector<ControlPort> ports = describeControlPorts(list);
    // masterGain, A:centerFreq, A:peakingGain, A:Q, A:bypass, A:useGainCompensation, A:type
    const struct {
        // The position in the parameter list, which is also the position in ports.
        int32_t index;
        float port;
        const char* display;
    } cases[] = {
        {0, 6.0f, "6.0"},       {0, silenceDb, "-oo"}, {0, -1000.0f, "-oo"}, {0, -89.0f, "-89.0"},
        {0, 100.0f, "12.0"},    {1, 1500.0f, "1.5k"},  {1, 5.0f, "20"},      {2, -12.0f, "-12.0"},
        {2, 30.0f, "18.1"},     {3, 4.0f, "4"},        {4, 1.0f, "on"},      {4, 0.25f, "on"},
        {4, 0.0f, "off"},       {5, 0.0f, "off"},      {6, 0.0f, "kestroA"}, {6, 1.4f, "kestroB"},
        {6, 2.0f, "orfanidis"}, {6, 9.0f, "orfanidis"},
    };
    for (const auto& c : cases) {
        float n = -1.0f;
        if (!checks.expect(ports[static_cast<size_t>(c.index)].normalizedFromPort(c.port, n),
                           "parameter %d: the port value %g means nothing", c.index, c.port))
            continue;
        list.setNormalized(c.index, n);
        const std::string shown = list.getDisplayString(c.index);
        checks.expect(shown == c.display, "parameter %d at the port value %g shows \"%s\", not \"%s\"", c.index,
                      c.port, shown.c_str(), c.display);
    }
}

// A round trip for every parameter: normalised value to port value and back, at both ends and
// between them.
void portValuesLeadBackToTheParameters(Checks& checks)
{
    Borvane plugin;
    ParameterList& list = plugin.getParameters();
    const std::vector<ControlPort> ports = describeControlPorts(list);
    for (int32_t i = 0; i < list.size(); ++i) {
        const ControlPort& port = ports[static_cast<size_t>(i)];
        for (float n : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f}) {
            list.setNormalized(i, n);
            // Read back instead of using n, because a parameter that holds only certain values may
            // keep another one than it was given.
            const float expected = list.getNormalized(i);
            float back = -1.0f;
            checks.expect(port.normalizedFromPort(port.portValue(), back)
                              && std::fabs(back - expected) <= 2e-6f,
                          "%s at %g: its port value leads to %.9g", port.symbol.c_str(), n, back);
        }
        // Relies on the loop above ending with 1.0, which leaves the parameter at its top. The
        // comparison is exact, so rounding must not push the port value past the maximum.
        checks.expect(port.portValue() == port.maximum, "%s at the top is not the port's maximum",
                      port.symbol.c_str());
    }
    // NaN means nothing, and leaves the value alone.
    for (const ControlPort& port : ports) {
        float n = 0.25f;
        checks.expect(!port.normalizedFromPort(std::nanf(""), n) && n == 0.25f, "%s takes NaN", port.symbol.c_str());
    }
}

// Every kind of parameter has a port: whole numbers, other units, lists of
// any item type, in the units of the parameter's host view.
void everyParameterKindHasAPort(Checks& checks)
{
    // The parameters join the list as they are constructed, so their order here is the order of
    // the ports and of the expected rows.
    ParameterList list;
    PercentParam mix(&list, "mix", "mix", 0.5, 0.0, 1.0);
    TimeParam attack(&list, "attack", "attack", 0.01, 0.0001, 1.0);
    IntegerParam voices(&list, "voices", "voices", "", 2, 1, 8);
    YesNoParam invert(&list, "invert", "invert", false);
    ListParam<char> shape(&list, "shape", "shape");
    shape.addItem('s', "sine", "Sine");
    shape.addItem('q', "square", "Square");

    const std::vector<ControlPort> ports = describeControlPorts(list);
    // The last two columns are a port value and what it must become. 25 percent is 0.25; 2 s is
    // held at the maximum of 1 s, so 1.0; 4.4 voices round to 4, and (4 - 1) / (8 - 1) is 3/7; 0.1
    // already switches the toggle on; 0.7 rounds to the second of two items, 1.0.
    const struct {
        HostKind kind;
        const char* unit;
        float minimum, maximum, defaultValue, port;
        float normalized;
    } expected[] = {
        {HostKind::continuous, "pc", 0.0f, 100.0f, 50.0f, 25.0f, 0.25f},
        {HostKind::continuous, "s", 0.0001f, 1.0f, 0.01f, 2.0f, 1.0f},
        {HostKind::stepped, "", 1.0f, 8.0f, 2.0f, 4.4f, 3.0f / 7.0f},
        {HostKind::toggle, "", 0.0f, 1.0f, 0.0f, 0.1f, 1.0f},
        {HostKind::list, "", 0.0f, 1.0f, 0.0f, 0.7f, 1.0f},
    };
    // The loop below indexes the expected rows by port, so a wrong count ends the check here.
    if (!checks.expect(ports.size() == 5, "%zu ports for 5 parameters", ports.size()))
        return;
    // The tolerance is absolute up to 1 and relative above it: 1e-6 around 0.01, but 1e-4 around
    // 100.
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b)); };
    for (size_t i = 0; i < ports.size(); ++i) {
        const ControlPort& port = ports[i];
        const auto& e = expected[i];
        const char* symbol = port.symbol.c_str();
        checks.expect(port.kind == e.kind && port.unit == e.unit, "%s: kind %d, unit \"%s\"", symbol,
                      static_cast<int>(port.kind), port.unit.c_str());
        checks.expect(near(port.minimum, e.minimum) && near(port.maximum, e.maximum)
                          && near(port.defaultValue, e.defaultValue),
                      "%s: range %g to %g, default %g", symbol, port.minimum, port.maximum, port.defaultValue);
        checks.expect(!port.logarithmic && !port.silenceAtMinimum, "%s: logarithmic or silent at its minimum", symbol);
        // Outside 0 to 1, so a conversion that claims success without writing a value is caught.
        float n = -1.0f;
        if (!checks.expect(port.normalizedFromPort(e.port, n) && near(n, e.normalized), "%s: %g at the port is %g",
                           symbol, e.port, n))
            continue;
        // Starts from the converted value, so a port value between steps has already been rounded:
        // 4.4 voices were stored as 4, which must lead to 3/7 again.
        list.setNormalized(static_cast<int32_t>(i), n);
        float back = -1.0f;
        checks.expect(port.normalizedFromPort(port.portValue(), back)
                          && std::fabs(back - n) <= 1e-6f,
                      "%s: %g leads back to %g", symbol, n, back);
    }
}

// The port is read only after a block, once the plug-in has had a run in which to write it.
void sampleRateFromInstantiation(Checks& checks)
{
    Lv2Instance p(48000);
    runBlock(p);
    checks.expect(p.value("sampleRate") == 48000.0f, "the sampleRate port shows %g", p.value("sampleRate"));
    // Zero, negative, far too high and NaN: each must be refused with a null instance.
    for (double rate : {0.0, -44100.0, 2e6, std::nan("")}) {
        // Asks lilv directly, because Lv2Instance turns a refusal into an exception.
        LilvInstance* refused = lilv_plugin_instantiate(Lv2World::get().plugin(thisProduct.lv2Uri), rate, nullptr);
        checks.expect(refused == nullptr, "instantiated at %g Hz", rate);
        if (refused)
            lilv_instance_free(refused);
    }
}

} // namespace

// The names are what --list prints; tag 0 marks checks that do not need several threads.
void addLv2PortChecks(std::vector<Lv2Check>& list)
{
    list.push_back({"symbols-from-ids", 0, symbolsFromIds});
    list.push_back({"values-shown-as-hosts-show-them", 0, valuesShownAsHostsShowThem});
    list.push_back({"port-values-lead-back-to-the-parameters", 0, portValuesLeadBackToTheParameters});
    list.push_back({"every-parameter-kind-has-a-port", 0, everyParameterKindHasAPort});
    list.push_back({"sample-rate-from-instantiation", 0, sampleRateFromInstantiation});
}
