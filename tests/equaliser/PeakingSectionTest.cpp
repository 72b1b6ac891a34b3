/*
 * Exercises one peaking band through its public parameters and compares the coefficients it aims
 * for, the ones in use and the samples it returns. Setting a parameter moves the target at once,
 * while the active coefficients glide towards it one step per processed frame. Tests that look at
 * the final response therefore run the glide out first, and those about the glide or the history
 * stop in the middle of it.
 */
#include "equaliser/PeakingSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "equaliser/FilterHelpers.h"
#include "framework/ParameterList.h"

namespace {

using Type = BiquadCoeffs::PeakingType;

// Compares the bytes, not the numbers: 0.0 and -0.0 count as different, which a comparison with ==
// would miss.
bool sameBits(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A band as the plug-in sets it up: registered in a list, told the rate.
struct Band {
    // Must stay ahead of the section, which takes its address on construction. Members are
    // destroyed in reverse order, so the list also outlives the section.
    ParameterList list;
    PeakingSection section{&list, "C:", "C:"};
    explicit Band(double sampleRate = 44100) { section.sampleRateChanged(sampleRate); }

    // Feeds silence until the glide has no steps left. The band must not be bypassed: bypass holds
    // the step count, and the loop would never end.
    void settle()
    {
        double l = 0, r = 0;
        while (section.getInterpolator().getRemaining() > 0)
            section.processFrame(l, r);
    }
};

TEST(PeakingSection, RegistersSixParametersUnderItsPrefix)
{
    Band band;
    // The order matters as well as the text, since the list is read by index.
    const char* ids[] = {"C:centerFreq", "C:peakingGain", "C:Q", "C:bypass", "C:useGainCompensation",
                         "C:type"};
    const char* names[] = {"C:center freq", "C:gain", "C:Q", "C:bypass", "C:compensate gain",
                           "C:type"};
    ASSERT_EQ(band.list.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(band.list.get(i)->getId(), ids[i]);
        EXPECT_EQ(band.list.get(i)->getName(), names[i]);
    }
    const PeakingSection& s = band.section;
    EXPECT_EQ(s.centerFreq.getValue(), 750.0);
    EXPECT_EQ(s.peakingGain.getValue(), 1.0);
    EXPECT_EQ(s.Q.getValue(), 1.0);
    EXPECT_FALSE(s.bypass.getValue());
    EXPECT_TRUE(s.useGainCompensation.getValue());
    EXPECT_EQ(s.type.getDisplayString(), "kestroB");
    EXPECT_EQ(s.type.getValueString(), "Kestro B");

    // Moves off the default first, so that the reset has something to change.
    band.section.type.setValue(Type::Orfanidis);
    band.section.type.resetToDefault();
    EXPECT_EQ(s.type.getValue(), Type::KestroB);
    band.section.type.setValueString("Kestro A");
    EXPECT_EQ(s.type.getValue(), Type::KestroA);
}

TEST(PeakingSection, LoudnessCompensationScalesOnlyTheGain)
{
    struct Case {
        double centre, Q, gain, factor;
    };
    // Factor is the expected compensated b0 over the plain one. Boosts are turned down, as
    // 0.319806 for gain 8 at 1 kHz, and the cut to 0.125 is turned up, by 1.152182.
    for (const Case& c : {Case{1000, 1, 8, 0.319806}, Case{20, 0.0625, 8, 0.194913},
                          Case{15000, 0.25, 0.125, 1.152182}, Case{3000, 0.5, 1.0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.centre << " Hz, Q " << c.Q << ", gain " << c.gain);
        Band band;
        PeakingSection& s = band.section;
        s.centerFreq.setValue(c.centre);
        s.Q.setValue(c.Q);
        s.peakingGain.setValue(c.gain);
        s.type.setValue(Type::Orfanidis);

        BiquadCoeffs plain;
        plain.setPeaking(c.centre / 44100, octavesFromQ(c.Q), c.gain, Type::Orfanidis);
        const BiquadCoeffs compensated = s.getTarget();
        EXPECT_NEAR(compensated.b0 / plain.b0, c.factor, 2e-6);
        // Equal feedback and feedforward terms mean that poles and zeros stay put and only the
        // overall level moves.
        EXPECT_EQ(compensated.feedback1, plain.feedback1);
        EXPECT_EQ(compensated.feedforward2, plain.feedforward2);
        if (c.gain == 1.0) {
            EXPECT_EQ(compensated.b0, plain.b0) << "exactly 1 at unity gain";
        }

        s.useGainCompensation.setValue(false);
        EXPECT_TRUE(sameBits(s.getTarget(), plain));
    }
}

TEST(PeakingSection, GlidesOverTwentyMillisecondsAtEveryRate)
{
    struct Case {
        double sampleRate;
        int32_t steps;
    };
    // Steps are 0.02 times the rate: 44100 gives 882. At 40 Hz the product is 0.8, and one step is
    // still expected.
    for (const Case& c : {Case{44100, 882}, Case{48000, 960}, Case{96000, 1920}, Case{8000, 160},
                          Case{40, 1}}) {
        SCOPED_TRACE(c.sampleRate);
        Band band(c.sampleRate);
        EXPECT_EQ(band.section.getSampleRate(), c.sampleRate);
        // Telling the band its rate already starts a glide, before any parameter is touched.
        EXPECT_EQ(band.section.getInterpolator().getRemaining(), c.steps);

        // Ends that first glide, so the full count seen next can only come from the gain change.
        band.settle();
        band.section.peakingGain.setValue(3.0);
        EXPECT_EQ(band.section.getInterpolator().getRemaining(), c.steps);
        double l = 0.5, r = -0.5;
        BiquadCoeffs previous = band.section.getActive();
        for (int32_t i = 0; i < c.steps; ++i) {
            band.section.processFrame(l, r);
            // Every step has to move the coefficients, the last one included; the extra frame
            // after the loop must leave them alone.
            EXPECT_FALSE(sameBits(band.section.getActive(), previous)) << "step " << i;
            previous = band.section.getActive();
        }
        band.section.processFrame(l, r);
        EXPECT_TRUE(sameBits(band.section.getActive(), previous));
    }
}

TEST(PeakingSection, SampleRateChangeClearsHistoryAndRedesigns)
{
    Band band;
    band.section.centerFreq.setValue(2000);
    double l = 1, r = 1;
    // Fills the history with non-zero values, so that the zeros expected below show it was
    // cleared.
    for (int i = 0; i < 100; ++i)
        band.section.processFrame(l, r);

    band.section.sampleRateChanged(48000);
    EXPECT_EQ(band.section.getState(), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(band.section.getInterpolator().getRemaining(), 960);
    BiquadCoeffs expected;
    // Uses 2000 / 48000; a target still designed for 44100 would have another feedback1.
    expected.setPeaking(2000 / 48000.0, octavesFromQ(1), 1.0, Type::KestroB);
    EXPECT_EQ(band.section.getTarget().feedback1, expected.feedback1);
}

TEST(PeakingSection, BypassLeavesSamplesGlideAndHistoryUntouched)
{
    Band band;
    band.section.peakingGain.setValue(4);
    double l = 0.25, r = -0.75;
    // Stops inside the glide, with 782 of the 882 steps left, so that a bypassed frame that
    // advanced it would be noticed.
    for (int i = 0; i < 100; ++i)
        band.section.processFrame(l, r);

    const BiquadCoeffs active = band.section.getActive();
    const auto state = band.section.getState();
    const int32_t remaining = band.section.getInterpolator().getRemaining();
    band.section.bypass.setValue(true);
    // 1e-30 has no exact float equal, so even a detour through single precision would alter it.
    // 3.0e38 is close to the largest float.
    for (double x : {0.5, -1.0, 1e-30, 3.0e38}) {
        double a = x, b = -x;
        band.section.processFrame(a, b);
        EXPECT_EQ(a, x);
        EXPECT_EQ(b, -x);
    }
    EXPECT_TRUE(sameBits(band.section.getActive(), active));
    EXPECT_EQ(band.section.getState(), state);
    EXPECT_EQ(band.section.getInterpolator().getRemaining(), remaining);

    band.section.bypass.setValue(false);
    // The glide resumes where it stopped: 782 steps become 781.
    band.section.processFrame(l, r);
    EXPECT_EQ(band.section.getInterpolator().getRemaining(), remaining - 1);
}

TEST(PeakingSection, FiltersBothChannelsWithTheDesignedResponse)
{
    const double sr = 44100, fc = 1000;
    for (Type type : {Type::KestroA, Type::KestroB, Type::Orfanidis}) {
        Band band;
        band.section.centerFreq.setValue(fc);
        band.section.peakingGain.setValue(4);
        band.section.type.setValue(type);
        band.settle();
        const BiquadCoeffs& c = band.section.getActive();

        for (double f : {fc, 250.0, 5000.0}) {
            const double w = 6.283185307179586 * f / sr;
            // The gain at angle w is the length of the complex response. Taken from the active
            // coefficients, it includes the loudness compensation, which is on by default.
            const auto h = c.response(std::cos(w), std::sin(w));
            const double expected = std::hypot(h.first, h.second);
            double peakL = 0, peakR = 0;
            for (int i = 0; i < 20000; ++i) {
                // The right channel is inverted and at half level, so swapped or mixed channels
                // would give wrong peaks.
                double l = std::sin(w * i), r = -0.5 * std::sin(w * i);
                band.section.processFrame(l, r);
                // The first 15000 frames let the transient, and what is left of the previous
                // frequency, die away. The sampled maximum comes close to the true peak because
                // the phases spread finely: at 1 kHz a period is 44.1 samples, giving 441 distinct
                // phases.
                if (i >= 15000) {
                    peakL = std::max(peakL, std::fabs(l));
                    peakR = std::max(peakR, std::fabs(r));
                }
            }
            EXPECT_NEAR(peakL, expected, 2e-3 * expected) << int(type) << " at " << f << " Hz";
            EXPECT_NEAR(peakR, 0.5 * expected, 1e-3 * expected);
        }
    }
}

// With zero history and zero input each product is zero whatever the coefficients, so the
// comparison can be exact even with a gain change pending.
TEST(PeakingSection, SilenceFromAClearedStateIsExactlySilent)
{
    Band band;
    band.section.peakingGain.setValue(8);
    band.section.reset();
    for (int i = 0; i < 1000; ++i) {
        double l = 0, r = 0;
        band.section.processFrame(l, r);
        ASSERT_EQ(l, 0.0);
        ASSERT_EQ(r, 0.0);
    }
}

}  // namespace
