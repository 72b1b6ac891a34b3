// Port values become the normalised values the parameters' own mappings
// give, with the master gain's finite floor meaning silence; the ports
// follow the parameters' host view.
#include "equaliser/Borvane.h"
#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/UnitParams.h"
#include "lv2/ControlPorts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The members depend on each other in this order: the list belongs to the equaliser, and the ports
// are described from the list. A port and its parameter share the same index.
struct Ports : ::testing::Test {
    Borvane plugin;
    ParameterList& list = plugin.getParameters();
    std::vector<ControlPort> ports = describeControlPorts(list);

    // The port value through the port's conversion into the parameter.
    void apply(int32_t index, float portValue)
    {
        // Lies outside 0 to 1, so it cannot pass for a converted value.
        float n = -1.0f;
        ASSERT_TRUE(ports[static_cast<size_t>(index)].normalizedFromPort(portValue, n));
        list.setNormalized(index, n);
    }
};

} // namespace

// An LV2 symbol may hold only letters, digits and underscores and must not begin with a digit.
// Other characters become underscores, a leading digit gets one in front, and an empty id still
// yields a symbol.
TEST(PortSymbol, ValidStableSymbolsFromIds)
{
    EXPECT_EQ(portSymbol("masterGain"), "masterGain");
    EXPECT_EQ(portSymbol("A:centerFreq"), "A_centerFreq");
    EXPECT_EQ(portSymbol("9 lives-x"), "_9_lives_x");
    EXPECT_EQ(portSymbol(""), "_");
}

TEST_F(Ports, ValuesShownAsHostsShowThem)
{
    // masterGain, A:centerFreq, A:peakingGain, A:Q, A:bypass, A:useGainCompensation, A:type
    const struct {
        int32_t index;
        float port;
        const char* display;
    } cases[] = {
        {0, 6.0f, "6.0"},      {0, silenceDb, "-oo"}, {0, -1000.0f, "-oo"},  {0, -89.0f, "-89.0"},
        {0, 100.0f, "12.0"},   {1, 1500.0f, "1.5k"},  {1, 5.0f, "20"},       {2, -12.0f, "-12.0"},
        {2, 30.0f, "18.1"},    {3, 4.0f, "4"},        {4, 1.0f, "on"},       {4, 0.25f, "on"},
        {4, 0.0f, "off"},      {5, 0.0f, "off"},      {6, 0.0f, "kestroA"},  {6, 1.4f, "kestroB"},
        {6, 2.0f, "orfanidis"}, {6, 9.0f, "orfanidis"},
    };
    for (const auto& c : cases) {
        apply(c.index, c.port);
        EXPECT_EQ(list.getDisplayString(c.index), c.display) << c.index << " at " << c.port;
    }
}

TEST_F(Ports, PortValueOfAParameterLeadsBackToItsNormalisedValue)
{
    for (int32_t i = 0; i < list.size(); ++i) {
        const ControlPort& port = ports[static_cast<size_t>(i)];
        for (float n : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f}) {
            list.setNormalized(i, n);
            // Read back because a switch or a list moves to its nearest step: 0.2 on a switch
            // cannot stay 0.2, and the port can only return what the parameter holds.
            const float expected = list.getNormalized(i);
            float back = -1.0f;
            ASSERT_TRUE(port.normalizedFromPort(port.portFromParam(*list.get(i)), back));
            EXPECT_NEAR(back, expected, 2e-6f) << list.get(i)->getId() << " at " << n;
        }
        // The loop ended with 1.0, so the parameter is at its top and must give the port's maximum
        // exactly. Changing the last value in that loop would break this check.
        EXPECT_EQ(port.portFromParam(*list.get(i)), port.maximum);
    }
}

TEST_F(Ports, NotANumberMeansNothing)
{
    // One variable serves all ports, so the check after the loop shows that no refusal wrote to
    // it.
    float n = 0.25f;
    for (const ControlPort& port : ports)
        EXPECT_FALSE(port.normalizedFromPort(std::nanf(""), n));
    EXPECT_EQ(n, 0.25f);
}

// Every kind of parameter has a port: whole numbers, other units, lists of
// any item type, in the units of the parameter's host view.
TEST(ControlPorts, EveryParameterKindHasAPort)
{
    // The parameters register themselves in this list as they are constructed, so their order
    // below is the order of the ports and of the expected rows.
    ParameterList list;
    PercentParam mix(&list, "mix", "mix", 0.5, 0.0, 1.0);
    TimeParam attack(&list, "attack", "attack", 0.01, 0.0001, 1.0);
    IntegerParam voices(&list, "voices", "voices", "", 2, 1, 8);
    YesNoParam invert(&list, "invert", "invert", false);
    ListParam<char> shape(&list, "shape", "shape");
    shape.addItem('s', "sine", "Sine");
    shape.addItem('q', "square", "Square");

    const std::vector<ControlPort> ports = describeControlPorts(list);
    // Must hold before the loop, which uses the same index for the expected rows.
    ASSERT_EQ(ports.size(), 5u);
    // Here port is a value to try and normalized what it must become. For voices, 4.4 rounds to 4,
    // and (4 - 1) / (8 - 1) gives 3/7. For attack, 2 s lies above the maximum of 1 s and becomes
    // 1.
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
    for (size_t i = 0; i < ports.size(); ++i) {
        const ControlPort& port = ports[i];
        const auto& e = expected[i];
        SCOPED_TRACE(port.symbol);
        EXPECT_EQ(port.kind, e.kind);
        EXPECT_EQ(port.unit, e.unit);
        EXPECT_FLOAT_EQ(port.minimum, e.minimum);
        EXPECT_FLOAT_EQ(port.maximum, e.maximum);
        EXPECT_FLOAT_EQ(port.defaultValue, e.defaultValue);
        EXPECT_FALSE(port.logarithmic);
        EXPECT_FALSE(port.silenceAtMinimum);
        float n = -1.0f;
        ASSERT_TRUE(port.normalizedFromPort(e.port, n));
        EXPECT_FLOAT_EQ(n, e.normalized);
        list.setNormalized(static_cast<int32_t>(i), n);
        float back = -1.0f;
        ASSERT_TRUE(port.normalizedFromPort(port.portFromParam(*list.get(static_cast<int32_t>(i))), back));
        EXPECT_NEAR(back, n, 1e-6f);
    }
}
