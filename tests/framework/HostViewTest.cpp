// The host's view of each parameter kind: its answers agree with what the
// parameter itself does and shows, and asking changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/HostDecibels.h"
#include "tests/framework/ParamKinds.h"
#include "tests/framework/RecordingListener.h"

namespace {

// ParamKinds, a second switch, a whole number whose range starts below 0,
// and a list without items.
struct Parameters : ParamKinds {
    YesNoParam compensate{nullptr, "A:useGainCompensation", "A:compensate gain", true};
    IntegerParam offset{nullptr, "offset", "B:offset", "st", 1, -2, 3};
    ListParam<int> empty{nullptr, "empty", "empty"};

    std::vector<Param*> all()
    {
        return {&master, &gain, &frequency, &q, &bypass, &compensate, &type, &percent, &time, &steps, &offset, &empty};
    }
};

double db(double gain) { return 20.0 * std::log10(gain); }

} // namespace

TEST(HostView, KindsRangesAndDefaults)
{
    Parameters p;
    const struct {
        const Param& param;
        HostKind kind;
        int32_t steps;
        double min, max, defaultPlain, defaultNormalized;
        bool logarithmic, silence;
        const char* group;
    } cases[] = {
        {p.master, HostKind::continuous, 0, HostDecibels::silenceDb, db(4.0), 0.0, 0.5, false, true, ""},
        {p.gain, HostKind::continuous, 0, db(0.125), db(8.0), 0.0, 0.5, false, false, "A"},
        {p.frequency, HostKind::continuous, 0, 20.0, 20000.0, 750.0, std::log(37.5) / std::log(1000.0), true, false,
         "A"},
        {p.q, HostKind::continuous, 0, 0.0625, 32.0, 1.0, 4.0 / 9.0, true, false, "A"},
        {p.bypass, HostKind::toggle, 1, 0.0, 1.0, 0.0, 0.0, false, false, "A"},
        {p.compensate, HostKind::toggle, 1, 0.0, 1.0, 1.0, 1.0, false, false, "A"},
        {p.type, HostKind::list, 2, 0.0, 2.0, 1.0, 0.5, false, false, "A"},
        {p.percent, HostKind::continuous, 0, 0.0, 100.0, 50.0, 0.5, false, false, ""},
        {p.time, HostKind::continuous, 0, 0.0001, 1.0, 0.01, (std::pow(0.01, 0.25) - 0.1) / 0.9, false, false, ""},
        {p.steps, HostKind::stepped, 3, 0.0, 3.0, 1.0, 1.0 / 3.0, false, false, ""},
        {p.offset, HostKind::stepped, 5, -2.0, 3.0, 1.0, 0.6, false, false, "B"},
        {p.empty, HostKind::list, 0, 0.0, 0.0, 0.0, 0.5, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param.getId());
        EXPECT_EQ(c.param.getHostKind(), c.kind);
        EXPECT_EQ(c.param.getStepCount(), c.steps);
        EXPECT_NEAR(c.param.getPlainMin(), c.min, 1e-12);
        EXPECT_NEAR(c.param.getPlainMax(), c.max, 1e-12);
        EXPECT_NEAR(c.param.getPlainDefault(), c.defaultPlain, 1e-12);
        EXPECT_NEAR(c.param.getDefaultNormalized(), c.defaultNormalized, 1e-12);
        EXPECT_EQ(c.param.isLogarithmic(), c.logarithmic);
        EXPECT_EQ(c.param.minimumIsSilence(), c.silence);
        EXPECT_EQ(c.param.isDecibels(), &c.param == &p.master || &c.param == &p.gain);
        EXPECT_EQ(c.param.getGroup(), c.group);
    }
}

// What the view says a normalised value gives is what the parameter then
// holds and shows; the view's own questions notify nobody.
TEST(HostView, AnswersMatchTheParameterWithoutChangingIt)
{
    std::vector<std::string> log;  // outlives the listeners, which log their end
    Parameters p;
    for (Param* param : p.all())
        param->addListener(recorder<double>(log, param->getId()));
    log.clear();

    for (Param* param : p.all()) {
        for (double n : {0.0, 0.1, 0.2499, 0.25, 0.5, 0.77, 0.999, 1.0}) {
            SCOPED_TRACE(param->getId() + " at " + std::to_string(n));
            const double before = param->getNormalized();
            const std::string text = param->textOfNormalized(n);
            const double plain = param->plainOfNormalized(n);
            EXPECT_EQ(param->getNormalized(), before);
            ASSERT_TRUE(log.empty());

            param->setNormalized(n);
            log.clear();
            EXPECT_EQ(param->getDisplayString(), text);
            EXPECT_EQ(param->getPlainValue(), plain);
            EXPECT_EQ(param->textOfPlain(plain), text);
            EXPECT_EQ(param->valueTextOfPlain(plain), param->getValueString());
            // Back from plain to the same normalised value: exactly for the
            // steps, within rounding for continuous values.
            if (param->getHostKind() == HostKind::continuous)
                EXPECT_NEAR(param->normalizedOfPlain(plain), param->getNormalized(), 1e-12);
            else
                EXPECT_EQ(param->normalizedOfPlain(plain), param->getNormalized());
        }
    }
}

TEST(HostView, PlainValuesBeyondTheRangeAreLimited)
{
    Parameters p;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const Param& param;
        double plain, normalized;
    } cases[] = {
        // At and below the silence floor: a gain of 0; a range without
        // silence stops at its own minimum.
        {p.master, HostDecibels::silenceDb, 0.0}, {p.master, -1000.0, 0.0},      {p.master, 100.0, 1.0},
        {p.master, nan, 0.0},                     {p.gain, HostDecibels::silenceDb, 0.0},
        {p.frequency, 5.0, 0.0},                  {p.frequency, 1e9, 1.0},       {p.bypass, 0.49, 0.0},
        {p.bypass, 0.5, 1.0},                     {p.type, 1.4, 0.5},            {p.type, 9.0, 1.0},
        {p.type, -3.0, 0.0},                      {p.type, nan, 0.0},            {p.offset, 0.6, 0.6},
        {p.offset, -40.0, 0.0},                    {p.empty, 3.0, 0.5},           {p.percent, 25.0, 0.25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.param.normalizedOfPlain(c.plain), c.normalized) << c.param.getId() << " at " << c.plain;
    EXPECT_EQ(p.frequency.textOfNormalized(nan), "20");
    EXPECT_EQ(p.type.textOfNormalized(-1.0), "kestroA");
    EXPECT_EQ(p.empty.textOfNormalized(0.7), "");
}

// Texts of plain values come from the plain value itself: 1000 Hz is
// "1 kHz", where a trip through the normalised scale would give 999.99...
TEST(HostView, LabelledTextsOfPlainValues)
{
    Parameters p;
    const struct {
        const Param& param;
        double plain;
        const char* text;
    } cases[] = {
        {p.frequency, 1000.0, "1 kHz"},  {p.frequency, 1500.0, "1.5 kHz"}, {p.frequency, 20.0, "20 Hz"},
        {p.master, 6.0, "6.0 dB"},       {p.master, -95.0, "-oo dB"},       {p.gain, -90.0, "-18.1 dB"},
        {p.q, 4.0, "4"},                 {p.percent, 25.0, "25 %"},         {p.time, 0.002, "2 ms"},
        {p.offset, 2.4, "2 st"},          {p.bypass, 1.0, "on"},             {p.compensate, 0.0, "no"},
        {p.type, 2.0, "orfanidis"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.param.labelledTextOfPlain(c.plain), c.text) << c.param.getId() << " at " << c.plain;
}

TEST(HostView, TypedTextsAsPlainValues)
{
    Parameters p;
    const struct {
        const Param& param;
        const char* text;
        std::optional<double> plain;
    } cases[] = {
        {p.master, "-inf", HostDecibels::silenceDb}, {p.master, "+6 dB", 6.0},  {p.master, "2x", db(2.0)},
        {p.master, "30", db(4.0)},                   {p.frequency, "1.5k", 1500.0}, {p.frequency, "9 GHz", 20000.0},
        {p.percent, "20", 20.0},                     {p.offset, "2.6 st", 3.0},  {p.bypass, "ON", 1.0},
        {p.type, "kestro b", 1.0},                   {p.type, "kestro c", std::nullopt},
        {p.q, "  ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param.getId() + " <- \"" + c.text + "\"");
        const std::optional<double> plain = c.param.plainOfText(c.text);
        ASSERT_EQ(plain.has_value(), c.plain.has_value());
        if (!plain)
            continue;
        EXPECT_NEAR(*plain, *c.plain, 1e-9);
        EXPECT_DOUBLE_EQ(*c.param.normalizedOfText(c.text), c.param.normalizedOfPlain(*plain));
    }
}

// A stored value copies exactly into another instance's parameter, whatever
// the kind; one beyond the bounds is refused and changes nothing.
TEST(HostView, StoredValuesCopyExactly)
{
    Parameters from;
    Parameters to;
    const std::vector<Param*> sources = from.all();
    const std::vector<Param*> targets = to.all();
    for (size_t i = 0; i < sources.size(); ++i) {
        Param& source = *sources[i];
        Param& target = *targets[i];
        SCOPED_TRACE(source.getId());
        source.setNormalized(0.77);
        target.setStoredValue(source.getStoredValue());
        EXPECT_EQ(target.getStoredValue(), source.getStoredValue());
        EXPECT_EQ(target.getNormalized(), source.getNormalized());
        EXPECT_EQ(target.getValueString(), source.getValueString());
        if (target.getHostKind() == HostKind::toggle || &target == &to.empty)
            continue;  // any number is on or off; a list without items ignores it
        const std::string before = target.getValueString();
        EXPECT_THROW(target.setStoredValue(target.getStoredMax() + 1.0), std::out_of_range);
        EXPECT_THROW(target.setStoredValue(std::nan("")), std::out_of_range);
        EXPECT_EQ(target.getValueString(), before);
    }
    // The exact value, where a trip through the normalised scale is not.
    from.frequency.setValue(1000.0);
    to.frequency.setStoredValue(from.frequency.getStoredValue());
    EXPECT_EQ(to.frequency.getValue(), 1000.0);
}
