// Port values become the normalised values the parameters' own mappings
// give, with the master gain's finite floor meaning silence.
#include "equaliser/Borvane.h"
#include "lv2/ControlPorts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The members are built in this order: list refers into plugin and ports is described from list,
// so reordering them would read unbuilt objects. Each test gets a fresh fixture with default
// values.
struct Ports : ::testing::Test {
    Borvane plugin;
    ParameterList& list = plugin.getParameters();
    std::vector<ControlPort> ports = describeControlPorts(list);

    // The port value through the port's conversion into the parameter.
    void apply(int32_t index, float portValue)
    {
        float n = -1.0f;
        // A failed ASSERT leaves just this helper; the calling test goes on with the parameter
        // unchanged.
        ASSERT_TRUE(ports[static_cast<size_t>(index)].normalizedFromPort(portValue, n));
        list.setNormalized(index, n);
    }
};

} // namespace

TEST(PortSymbol, ValidStableSymbolsFromIds)
{
    EXPECT_EQ(portSymbol("masterGain"), "masterGain");
    EXPECT_EQ(portSymbol("A:centerFreq"), "A_centerFreq");
    // A leading digit gets an underscore in front, and the space and the hyphen each become one.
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
    // Values outside a port's range are expected at its nearest end, so 5 Hz shows as 20, and list
    // values at the nearest entry, so 1.4 shows entry 1.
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
            // Read back instead of using n, since a parameter with few steps may hold another
            // value than it was given.
            const float expected = list.getNormalized(i);
            float back = -1.0f;
            ASSERT_TRUE(port.normalizedFromPort(port.portFromParam(*list.get(i)), back));
            EXPECT_NEAR(back, expected, 2e-6f) << list.get(i)->getId() << " at " << n;
        }
        // The last n was 1, so the parameter stands at its top and the port must give its maximum
        // exactly.
        EXPECT_EQ(port.portFromParam(*list.get(i)), port.maximum);
    }
}

TEST_F(Ports, NotANumberMeansNothing)
{
    float n = 0.25f;
    for (const ControlPort& port : ports)
        EXPECT_FALSE(port.normalizedFromPort(std::nanf(""), n));
    // A refused value must also leave the caller's variable untouched.
    EXPECT_EQ(n, 0.25f);
}
