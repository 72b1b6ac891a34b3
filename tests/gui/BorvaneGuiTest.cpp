/*
 * Checks the editor at 512 x 256 by reading single pixels back from drawn pictures and by sending
 * it mouse input. The drawing tests set parameters, draw, and compare grid, curves, handle boxes
 * and bypass bars with rows and columns worked out by hand. The input tests press, move and
 * release, then look at the parameters and at the callback, which records redraw requests and the
 * begin, changed and end events meant for the host. The expected positions assume 20 Hz to 20 kHz
 * across 511 column steps and 18 to -18 dB down 255 row steps, with fractions cut off, so a change
 * to that mapping affects nearly every number here.
 */
#include "gui/BorvaneGui.h"

#include "equaliser/Borvane.h"
#include "framework/ParameterList.h"
#include "gui/PixelImage.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Colours as they read back from the finished picture. The 0 dB line is lighter than the other
// level lines so that it can be told apart.
constexpr uint32_t gridShown = 0x352D3C;
constexpr uint32_t zeroDbShown = 0xBAB5BF;

class BorvaneGuiTest : public GuiTest {
protected:
    // Bypassing touches neither gain nor frequency, so the handles stay where they were while the
    // bands drop out of the total curve.
    void bypassAll()
    {
        for (int i = 0; i < Borvane::numSections; ++i)
            plugin.getSection(i).bypass.setValue(true);
    }
};

} // namespace

TEST_F(BorvaneGuiTest, ReportsTheFixedSize)
{
    int width = 0;
    int height = 0;
    gui.getSize(width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
}

// Built without the fixture, because the editor must first live without a callback. Changes made
// in that time are not saved up: setting the callback brings no late redraw, and the next real
// change brings exactly one.
TEST(BorvaneGuiRedraw, NothingIsRequestedBeforeTheCallbackIsSet)
{
    Borvane plugin;
    BorvaneGui gui(plugin);
    plugin.masterGain.setValue(2.0);
    plugin.getSection(2).bypass.setValue(true);
    RecordingCallback callback;
    gui.setCallback(&callback);
    EXPECT_EQ(callback.redraws, 0);
    plugin.masterGain.setValue(1.0);
    EXPECT_EQ(callback.redraws, 1);
}

// Covers each parameter a host can reach, so one that is not wired to the editor's redraw shows up
// by its id.
TEST_F(BorvaneGuiTest, EveryParameterChangeRequestsOneRedraw)
{
    ParameterList& list = plugin.getParameters();
    // A new parameter has to be counted here.
    ASSERT_EQ(list.size(), 31);
    for (int32_t i = 0; i < list.size(); ++i) {
        const float before = list.getNormalized(i);
        // Jumps to the end of the range farther from the current value, so the first call is a
        // real change even for a parameter with two states. The second call then repeats the same
        // value.
        const float changed = before > 0.5f ? 0.0f : 1.0f;
        callback.redraws = 0;
        list.setNormalized(i, changed);
        EXPECT_EQ(callback.redraws, 1) << list.get(i)->getId();
        list.setNormalized(i, changed);
        EXPECT_EQ(callback.redraws, 1) << "unchanged value of " << list.get(i)->getId();
    }
    EXPECT_TRUE(callback.events.empty()) << "host changes are not the editor's edits";
}

// A redraw request alone would not prove that the curves were recalculated, so the picture is
// compared with one from an editor whose equaliser had the new rate before the editor existed.
TEST_F(BorvaneGuiTest, SampleRateChangeRedrawsTheCurvesForTheNewRate)
{
    placeBandA();
    drawn();
    const std::vector<uint32_t> at44100(image.getPixels(), image.getPixels() + 512 * 256);
    callback.redraws = 0;
    plugin.getSampleRate().setValue(22050.0);
    EXPECT_EQ(callback.redraws, 1);

    // The same band on an equaliser that ran at 22050 Hz from the start.
    Borvane other;
    other.getSampleRate().setValue(22050.0);
    PeakingSection& a = other.getSection(0);
    // These values have to match what placeBandA() sets, or the two pictures differ for reasons
    // other than the sample rate.
    a.centerFreq.setValue(1000.0);
    a.peakingGain.setValue(2.0);
    a.Q.setValue(1.0);
    BorvaneGui otherGui(other);
    PixelImage expected(512, 256);
    otherGui.draw(expected);

    drawn();
    const std::vector<uint32_t> at22050(image.getPixels(), image.getPixels() + 512 * 256);
    // Guards the next comparison: if the rate made no visible difference, equal pictures would
    // prove nothing.
    EXPECT_NE(at22050, at44100);
    EXPECT_EQ(at22050, std::vector<uint32_t>(expected.getPixels(), expected.getPixels() + 512 * 256));
}

// The lines mark levels after the master gain, 6 dB apart. With a master gain of 2, or 6.02 dB,
// output is at 0 dB where the curves show -6.02 dB, so the line moves down to 255 * 24.02 / 36 =
// 170.1, row 170.
TEST_F(BorvaneGuiTest, GridRowsFollowTheMasterGain)
{
    struct Case
    {
        double masterGain;
        std::vector<int> ordinaryRows;
        int zeroDbRow;
    };
    const Case cases[] = {
        {1.0, {0, 42, 85, 170, 212, 255}, 127},
        {2.0, {0, 42, 85, 127, 212, 255}, 170},
    };
    // Column 5 carries no vertical line, bar or handle; the flat curves lie on
    // row 127.
    for (const Case& c : cases) {
        plugin.masterGain.setValue(c.masterGain);
        drawn();
        for (int y = 0; y < 256; ++y) {
            // The order of these tests is the order of painting: the 0 dB line over the ordinary
            // lines and the white curve over both. With a master gain of 1 the curve therefore
            // hides the 0 dB line on row 127, and the line's own colour is seen in the second
            // case.
            uint32_t expected = 0;
            for (int row : c.ordinaryRows)
                if (y == row)
                    expected = gridShown;
            if (y == c.zeroDbRow)
                expected = zeroDbShown;
            if (y == 127)
                expected = 0xFFFFFF;
            EXPECT_EQ(image.getPixel(5, y), expected) << "master gain " << c.masterGain << ", row " << y;
        }
    }
}

// A gain of zero has no finite level in dB, so there is nowhere to put the lines. The curve stays
// on row 127 because it leaves the master gain out.
TEST_F(BorvaneGuiTest, NoLevelLinesWhenTheMasterGainIsZero)
{
    plugin.masterGain.setValue(0.0);
    drawn();
    for (int y = 0; y < 256; ++y)
        EXPECT_EQ(image.getPixel(5, y), y == 127 ? 0xFFFFFFu : 0u) << y;
}

// Row 20 lies between the level lines on rows 0 and 42 and far above the flat curves, so whatever
// is lit there is a vertical line.
TEST_F(BorvaneGuiTest, VerticalGridLinesMarkTheFrequencies)
{
    drawn();
    std::vector<int> lit;
    for (int x = 0; x < 512; ++x) {
        const uint32_t p = image.getPixel(x, 20);
        if (p != 0) {
            EXPECT_EQ(p, gridShown) << x;
            lit.push_back(x);
        }
    }
    // 20-90 Hz, 100-900 Hz, 1-9 kHz, 10 and 20 kHz; 10 Hz and 30 kHz up are
    // outside.
    EXPECT_EQ(lit.size(), 28u);
    // The columns of 20 Hz, 100 Hz, 1 kHz, 10 kHz and 20 kHz. For 100 Hz, 511 * ln 5 / ln 1000 =
    // 119.06.
    for (int column : {0, 119, 289, 459, 511})
        EXPECT_NE(std::find(lit.begin(), lit.end(), column), lit.end()) << column;
}

TEST_F(BorvaneGuiTest, TotalCurveOfBypassedBandsIsOneRow)
{
    bypassAll();
    drawn();
    // Columns clear of grid lines and handles.
    for (int x : {5, 150, 350, 400, 420, 500}) {
        // Rows 100 to 159 lie between the level lines on 85 and 170 and above the bars, so nothing
        // but the curve may light them. 0 dB is at 127.5, drawn on row 127.
        for (int y = 100; y < 160; ++y)
            EXPECT_EQ(image.getPixel(x, y), y == 127 ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

// Two equal bands multiply their gains, which doubles the level in dB. The master gain of 4 would
// lift the curve by another 12 dB, about 85 rows, if it were counted by mistake.
TEST_F(BorvaneGuiTest, TotalCurveMultipliesTheActiveBandsWithoutTheMasterGain)
{
    PeakingSection& a = plugin.getSection(0);
    PeakingSection& b = plugin.getSection(1);
    for (PeakingSection* band : {&a, &b}) {
        band->centerFreq.setValue(1000.0);
        band->peakingGain.setValue(2.0);
        band->useGainCompensation.setValue(false);
    }
    plugin.masterGain.setValue(4.0);

    // Band A's level in dB at the sample of column 300.
    const double f = 20.0 * std::pow(1000.0f, 300.0f / 511.0f);
    const double w = f * 6.283184 / 44100.0;
    const auto h = a.getTarget().response(std::cos(w), std::sin(w));
    // The response is a real and an imaginary part. Ten times the logarithm of the squared
    // magnitude equals twenty times that of the magnitude, without a square root.
    const double bandDb = 10.0 * std::log10(h.first * h.first + h.second * h.second);
    const auto rowOf = [](double db) { return static_cast<int>(255.0 * ((db - 18.0) / -36.0)); };

    // Blue comes only from the white total curve there (and the grid lines,
    // whose blue is 0x3C).
    const auto whiteRows = [&] {
        drawn();
        std::vector<int> rows;
        for (int y = 0; y < 120; ++y)
            if ((image.getPixel(300, y) & 0xFF) > 0x80)
                rows.push_back(y);
        return rows;
    };
    const std::vector<int> both = whiteRows();
    ASSERT_FALSE(both.empty());
    // front() is the highest white row, the top edge of the stroke; one row of tolerance allows
    // for its thickness and smoothing.
    EXPECT_LE(std::abs(both.front() - rowOf(2 * bandDb)), 1) << both.front();

    b.bypass.setValue(true);
    const std::vector<int> onlyA = whiteRows();
    ASSERT_FALSE(onlyA.empty());
    EXPECT_LE(std::abs(onlyA.front() - rowOf(bandDb)), 1) << onlyA.front();
}

// A box is 9 pixels wide and reaches 4 to each side of its handle, so the gain handle at (289, 84)
// gives a corner at (285, 80). The width handles are at columns 324 and 253, on row 106, half of
// band A's level in dB.
TEST_F(BorvaneGuiTest, HandleBoxesSitAtTheBandsPositions)
{
    placeBandA();
    struct Box
    {
        int left, top;
    };
    // Column 289 carries the 1 kHz grid line, so corners avoid it.
    for (const bool bypassed : {false, true}) {
        plugin.getSection(0).bypass.setValue(bypassed);
        drawn();
        const uint32_t colour = shown(bypassed ? 0x200000 : 0xE00000);
        for (const Box box : {Box{285, 80}, Box{320, 102}, Box{249, 102}}) {
            const int right = box.left + 8;
            const int bottom = box.top + 8;
            EXPECT_EQ(image.getPixel(box.left, box.top), colour) << box.left << "," << box.top;
            EXPECT_EQ(image.getPixel(right, box.top), colour) << box.left << "," << box.top;
            // Outside the box a curve or line may be drawn, so the neighbouring pixels need only
            // differ in red, the box's own channel.
            EXPECT_NE(image.getPixel(box.left - 1, box.top) & 0xFF0000, colour & 0xFF0000) << box.left;
            EXPECT_NE(image.getPixel(right + 1, box.top) & 0xFF0000, colour & 0xFF0000) << box.left;
            EXPECT_NE(image.getPixel(box.left, box.top - 1) & 0xFF0000, colour & 0xFF0000) << box.left;
            EXPECT_EQ(image.getPixel(box.left, bottom) & 0xFF0000, colour & 0xFF0000) << box.left;
        }
    }
}

// Bars are 10 rows high, 15 rows apart, and span columns 10 to 501. A bypassed band keeps its hue
// at an eighth of the brightness, 0x10 instead of 0x80, before shown() turns it into the value
// read back.
TEST_F(BorvaneGuiTest, BypassBarsShowEachBandsState)
{
    const uint32_t active[] = {0x800000, 0x808000, 0x008000, 0x008080, 0x000080};
    const uint32_t bypassed[] = {0x100000, 0x101000, 0x001000, 0x001010, 0x000010};
    const int tops[] = {181, 196, 211, 226, 241};
    for (const bool isBypassed : {false, true}) {
        if (isBypassed)
            bypassAll();
        drawn();
        for (int i = 0; i < Borvane::numSections; ++i) {
            const uint32_t colour = shown(isBypassed ? bypassed[i] : active[i]);
            // The first and last row at both end columns, with the pixels just outside them, pin
            // all four edges of the bar.
            for (int y : {tops[i], tops[i] + 9}) {
                EXPECT_EQ(image.getPixel(10, y), colour) << "band " << i << " row " << y;
                EXPECT_EQ(image.getPixel(501, y), colour) << "band " << i << " row " << y;
                EXPECT_EQ(image.getPixel(9, y), 0u);
                EXPECT_EQ(image.getPixel(502, y), 0u);
            }
            EXPECT_EQ(image.getPixel(15, tops[i] - 1), 0u);
            EXPECT_EQ(image.getPixel(15, tops[i] + 10), 0u);
        }
    }
}

// Distance is measured from the handle's truncated pixel and must be less than 6: column 294 is 5
// away from 289 and hits, 295 is 6 away and misses. Handles 0 to 4 belong to the gains of bands A
// to E, 5 to 9 to their widths; both width handles of a band share one number.
TEST_F(BorvaneGuiTest, PressPicksTheNearestHandleWithinSixPixels)
{
    placeBandA();
    // Bands B to E stay at their defaults (750 Hz, gain 1, Q 1): gain handles
    // at (268, 127), width handles at columns 303 and 232 on row 127.
    struct Case
    {
        int x, y, expected;
    };
    const Case cases[] = {
        {289, 84, 0},  {294, 84, 0},  {295, 84, -1}, {289, 79, 0},  {289, 78, -1}, {289, 90, -1},
        {324, 106, 5}, {253, 106, 5}, {329, 106, 5}, {324, 112, -1}, {248, 106, 5},
        {268, 127, 1}, // bands B to E coincide: the first wins
        {303, 127, 6}, {232, 131, 6}, {272, 125, 1},
    };
    // No move comes between press and release, so no band shifts and the cases stay independent of
    // each other.
    for (const Case& c : cases) {
        gui.mouseDown(c.x, c.y);
        EXPECT_EQ(gui.getDragHandle(), c.expected) << c.x << "," << c.y;
        gui.mouseUp(c.x, c.y);
        EXPECT_EQ(gui.getDragHandle(), -1);
    }
    for (int i = 0; i < Borvane::numSections; ++i)
        EXPECT_FALSE(plugin.getSection(i).bypass.getValue()) << "a handle press toggles no bar";
}

// Just the row decides, so presses at the edge or outside the picture, such as columns -50 and
// 700, still count although the bar is drawn from 10 to 501. The five rows between bars toggle
// nothing.
TEST_F(BorvaneGuiTest, PressOnABarRowTogglesThatBand)
{
    struct Case
    {
        int x, y, band; // band -1: nothing toggles
    };
    const Case cases[] = {
        {0, 185, 0},   {300, 181, 0}, {300, 190, 0},  {300, 191, -1}, {300, 180, -1}, {300, 196, 1},
        {511, 211, 2}, {-50, 230, 3}, {700, 250, 4},  {300, 251, -1}, {300, 255, -1}, {300, 240, -1},
    };
    for (const Case& c : cases) {
        bool before[Borvane::numSections];
        // Toggles add up from case to case, so each one is compared with the state just before its
        // press and not with the defaults.
        for (int i = 0; i < Borvane::numSections; ++i)
            before[i] = plugin.getSection(i).bypass.getValue();
        gui.mouseDown(c.x, c.y);
        EXPECT_EQ(gui.getDragHandle(), -1);
        gui.mouseUp(c.x, c.y);
        // Comparing two booleans with != flips the old state for the expected band and keeps it
        // for the others; with band -1 no index matches and nothing may change.
        for (int i = 0; i < Borvane::numSections; ++i)
            EXPECT_EQ(plugin.getSection(i).bypass.getValue(), before[i] != (i == c.band)) << c.x << "," << c.y;
    }
}

// The pointer itself is not held inside the picture; the parameter's range does the limiting. Row
// 0 gives 18 dB, a gain of 7.94, while a row above the picture reaches the maximum of 8.
TEST_F(BorvaneGuiTest, GainDragFollowsThePointerAndClampsToTheRanges)
{
    placeBandA();
    PeakingSection& a = plugin.getSection(0);
    gui.mouseDown(289, 84);
    ASSERT_EQ(gui.getDragHandle(), 0);

    struct Case
    {
        int x, y;
        double frequency, gain;
    };
    const Case cases[] = {
        {0, 255, 20.0, std::pow(10.0, -18.0 / 20.0)},
        {511, 0, 20000.0, std::pow(10.0, 18.0 / 20.0)},
        {-100, 400, 20.0, 0.125},
        {2000, -300, 20000.0, 8.0},
        {-32768, 32767, 20.0, 0.125},
        {255, 127, 20.0 * std::pow(1000.0f, 255.0f / 511.0f), std::pow(10.0, (18.0 - 36.0 * 127.0 / 255.0) / 20.0)},
    };
    for (const Case& c : cases) {
        gui.mouseMove(c.x, c.y);
        EXPECT_NEAR(a.centerFreq.getValue(), c.frequency, c.frequency * 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(a.peakingGain.getValue(), c.gain, c.gain * 1e-9) << c.x << "," << c.y;
    }

    gui.mouseUp(600, 600);
    const double frequency = a.centerFreq.getValue();
    gui.mouseMove(10, 10);
    EXPECT_EQ(a.centerFreq.getValue(), frequency) << "moves after the release change nothing";
}

// A width handle is drawn at half the band's level in dB, so dragging it to a row sets the gain to
// twice that row's level. Row 106 stands for 3.04 dB and sets 6.07 dB.
TEST_F(BorvaneGuiTest, WidthDragSetsQAndTwiceTheHandlesLevel)
{
    placeBandA();
    PeakingSection& a = plugin.getSection(0);
    gui.mouseDown(324, 106);
    ASSERT_EQ(gui.getDragHandle(), 5);

    gui.mouseMove(324, 106); // the handle's column is truncated from 324.99
    // Column 324 is almost a whole column nearer to the centre than the handle's true place, which
    // makes Q about 1.03 instead of 1.
    EXPECT_NEAR(a.Q.getValue(), 1.0, 0.05);
    EXPECT_NEAR(a.peakingGain.getValue(), std::pow(10.0, (18.0 - 36.0 * 106.0 / 255.0) / 10.0), 1e-9);
    EXPECT_DOUBLE_EQ(a.centerFreq.getValue(), 1000.0) << "a width drag keeps the centre";

    gui.mouseMove(-5000, 5000);
    EXPECT_EQ(a.Q.getValue(), a.Q.getMin());
    EXPECT_EQ(a.peakingGain.getValue(), a.peakingGain.getMin());
    gui.mouseMove(5000, -5000);
    // Far to the right Q is at its minimum just as far to the left: what counts is the distance
    // from the centre, in either direction.
    EXPECT_EQ(a.Q.getValue(), a.Q.getMin());
    EXPECT_EQ(a.peakingGain.getValue(), a.peakingGain.getMax());
    gui.mouseUp(0, 0);
}

// Q follows from the ratio t of the handle's frequency to the centre as 1 / |t - 1/t|, which is
// the same for t and 1/t. Forty columns to either side give t = 1.717 and Q = 0.88. The centre has
// to lie exactly on a column, or the two distances would differ by a fraction of one.
TEST_F(BorvaneGuiTest, UpperAndLowerWidthHandlesGiveTheSameQAtTheSameRatio)
{
    PeakingSection& a = plugin.getSection(0);
    const auto frequencyAt = [](int x) { return 20.0 * std::pow(1000.0f, static_cast<float>(x) / 511.0f); };
    a.centerFreq.setValue(frequencyAt(300)); // the centre exactly on column 300
    a.peakingGain.setValue(2.0);
    const int row = 106;

    const auto dragWidth = [&](int from, int to) {
        // Both drags have to start from Q 1, since the first one leaves the handles 40 columns out
        // instead of 35.
        a.Q.setValue(1.0);
        gui.mouseDown(from, row);
        EXPECT_EQ(gui.getDragHandle(), 5) << from;
        gui.mouseMove(to, row);
        gui.mouseUp(to, row);
        return a.Q.getValue();
    };
    // Q 1 puts the handles 0.618 and 1 / 0.618 from the centre: 35.4 columns.
    const double upperQ = dragWidth(335, 340);
    const double lowerQ = dragWidth(265, 260);
    const double t = frequencyAt(340) / frequencyAt(300);
    EXPECT_NEAR(upperQ, 1.0 / std::abs(t - 1.0 / t), upperQ * 1e-6);
    EXPECT_NEAR(lowerQ, upperQ, upperQ * 1e-5);
}

// On the centre itself the ratio is 1 and 1 / |t - 1/t| would divide by zero; the result has to be
// the maximum of the range.
TEST_F(BorvaneGuiTest, WidthDragOntoTheCentreGivesTheLargestQ)
{
    PeakingSection& c = plugin.getSection(2);
    // Put band C's centre exactly on column 400 by dragging its gain handle there.
    for (int i : {0, 1, 3, 4})
        plugin.getSection(i).bypass.setValue(true);
    c.centerFreq.setValue(100.0);
    gui.mouseDown(119, 127);
    ASSERT_EQ(gui.getDragHandle(), 2);
    gui.mouseMove(400, 60);
    gui.mouseUp(400, 60);
    // Compared exactly, since a centre even slightly off column 400 would give a large but finite
    // Q and not test the division.
    ASSERT_EQ(c.centerFreq.getValue(), 20.0 * std::pow(1000.0f, 400.0f / 511.0f));

    const double r = 0.618034; // edge ratio of Q 1
    // The upper handle is at the centre divided by the edge ratio, 35.6 columns to the right, so
    // the press goes to column 435. For Q 1 the ratio fits because 1 / 0.618 - 0.618 = 1.
    const double upper = 511.0 * std::log(c.centerFreq.getValue() / r / 20.0) / std::log(1000.0);
    const int halfRow = static_cast<int>(255.0 * ((10.0 * std::log10(c.peakingGain.getValue()) - 18.0) / -36.0));
    gui.mouseDown(static_cast<int>(upper), halfRow);
    // Five plus the band's index: band C is 2, so its width handle is 7.
    ASSERT_EQ(gui.getDragHandle(), 7);
    gui.mouseMove(400, halfRow);
    EXPECT_EQ(c.Q.getValue(), c.Q.getMax());
    gui.mouseUp(400, halfRow);
}

// Redraws count changed parameters, not mouse moves: a step that changes centre and gain asks
// twice, and one that lands on the same values asks for nothing.
TEST_F(BorvaneGuiTest, DragStepsRequestRedraws)
{
    placeBandA();
    callback.redraws = 0;
    gui.mouseDown(289, 84);
    EXPECT_EQ(callback.redraws, 0) << "a press alone changes nothing";
    gui.mouseMove(300, 60);
    EXPECT_EQ(callback.redraws, 2) << "centre and gain";
    gui.mouseMove(300, 60);
    EXPECT_EQ(callback.redraws, 2) << "no change, no redraw";
    gui.mouseMove(300, 70);
    EXPECT_EQ(callback.redraws, 3) << "only the gain moved";
    gui.mouseUp(300, 70);
    gui.mouseMove(100, 100);
    EXPECT_EQ(callback.redraws, 3);
}

// A drag opens an edit for both of its parameters at the press and closes both at the release, in
// the same order; between them just those whose value changed are reported.
TEST_F(BorvaneGuiTest, EditsAreReportedWithHostIndices)
{
    placeBandA();
    ParameterList& list = plugin.getParameters();
    const int32_t aCentre = indexOf(0, centre);
    const int32_t aGain = indexOf(0, gain);

    gui.mouseDown(289, 84);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aCentre, 0}, {"begin", aGain, 0}}));
    callback.events.clear();
    gui.mouseMove(300, 60);
    EXPECT_EQ(callback.events,
              (std::vector<Event>{{"changed", aCentre, list.getNormalized(aCentre)},
                                  {"changed", aGain, list.getNormalized(aGain)}}));
    callback.events.clear();
    gui.mouseMove(300, 60);
    gui.mouseMove(300, 70);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"changed", aGain, list.getNormalized(aGain)}}));
    callback.events.clear();
    gui.mouseUp(300, 70);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"end", aCentre, 0}, {"end", aGain, 0}}));
    callback.events.clear();

    // Band C's width handles at columns 303 and 232 on row 127 (defaults).
    plugin.getSection(1).bypass.setValue(true);
    // Moves band B out of the way. Bands C, D and E still share one place, and the lowest of them
    // takes the press.
    plugin.getSection(1).centerFreq.setValue(5000.0);
    gui.mouseDown(303, 127);
    ASSERT_EQ(gui.getDragHandle(), 7);
    // The row stays at 127, yet the gain changes too: the handle's true place is 127.5, so row 127
    // means 0.07 dB and sets the gain to 0.14 dB.
    gui.mouseMove(330, 127);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", indexOf(2, q), 0},
                                                   {"begin", indexOf(2, gain), 0},
                                                   {"changed", indexOf(2, q), list.getNormalized(indexOf(2, q))},
                                                   {"changed", indexOf(2, gain), list.getNormalized(indexOf(2, gain))}}));
    callback.events.clear();

    // A new press without a release first ends the running drag.
    gui.mouseDown(0, 245);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"end", indexOf(2, q), 0},
                                                   {"end", indexOf(2, gain), 0},
                                                   {"begin", indexOf(4, bypass), 0},
                                                   {"changed", indexOf(4, bypass), 1.0f},
                                                   {"end", indexOf(4, bypass), 0}}));
    callback.events.clear();
    gui.mouseUp(0, 245);
    EXPECT_TRUE(callback.events.empty());
}
