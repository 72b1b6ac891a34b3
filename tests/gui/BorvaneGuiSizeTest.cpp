// The editor at sizes other than 512 x 256, its labels and readout, and the
// input that came with them: the wheel, Shift, Ctrl and the corner handle.
#include "gui/BorvaneGui.h"

#include "equaliser/Borvane.h"
#include "equaliser/FilterHelpers.h"
#include "framework/ParameterList.h"
#include "gui/PixelImage.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The value a lone grid line has in a finished picture. textPixelsAtTheTop() compares it exactly,
// so a new grid colour has to be entered here as well.
constexpr uint32_t gridShown = 0x352D3C;
// Where two grid lines cross.
const uint32_t crossingShown = shown(0x101010);

// Folds the picture into one number so that a test can pin every pixel with a constant. Pixels go
// in row by row through getPixel(), so padding between rows would not count; the width and height
// themselves are not hashed.
uint64_t hashOf(const PixelImage& image)
{
    // The start value, the multiplier and the byte order are all baked into the recorded hashes
    // below. Changing one of them means recording every hash again.
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint32_t p = image.getPixel(x, y);
            // XOR first, then multiply, once per byte from the lowest up. Taking bytes by shifting
            // makes the result the same on little-endian and big-endian machines.
            for (int b = 0; b < 4; ++b) {
                hash ^= (p >> (8 * b)) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

// Adds to GuiTest what the tests at other sizes share: an editor and picture that change size
// together, a setting with every band moved, and the handle mapping written out independently of
// the editor.
class SizedGuiTest : public GuiTest {
protected:
    // The picture is allocated at the requested size, while setSize() may round or clamp. Pass
    // even widths from 512 to 4096, otherwise the editor and the picture disagree.
    void resize(int width)
    {
        gui.setSize(width, width / 2);
        image.allocate(width, width / 2);
    }

    // Every band somewhere else, one bypassed, the master gain raised.
    void shape()
    {
        // Sets fixed values and undoes nothing, so repeated calls give the same state, but a test
        // that needs the defaults has to draw them before the first call.
        plugin.masterGain.setValue(2.0);
        const struct {
            double centre, gain, q;
        } bands[] = {{60, 3.0, 0.7}, {400, 0.3, 4}, {2500, 1.8, 1}, {7000, 0.5, 2}, {15000, 4.0, 0.3}};
        for (int i = 0; i < Borvane::numSections; ++i) {
            PeakingSection& band = plugin.getSection(i);
            band.centerFreq.setValue(bands[i].centre);
            band.peakingGain.setValue(bands[i].gain);
            band.Q.setValue(bands[i].q);
        }
        plugin.getSection(1).type.setValue(BiquadCoeffs::PeakingType::Orfanidis);
        plugin.getSection(2).bypass.setValue(true);
        plugin.getSection(3).useGainCompensation.setValue(false);
        plugin.getSection(4).type.setValue(BiquadCoeffs::PeakingType::KestroA);
    }

    // Where the mapping puts band A's gain handle at the current size.
    std::pair<int, int> gainHandleOfA() const
    {
        int w = 0, h = 0;
        gui.getSize(w, h);
        const PeakingSection& a = plugin.getSection(0);
        // Columns are logarithmic from 20 Hz to 20 kHz, a factor of 1000. At width 512, 1 kHz
        // gives 511 * ln 50 / ln 1000 = 289.4, and the cast below makes it column 289; at width
        // 1024 it is 579.
        const double x = (w - 1) * (std::log(a.centerFreq.getValue() / 20.0) / std::log(1000.0));
        // Rows run linearly from 18 dB at the top to -18 dB at the bottom. A gain of 2 is 6.02 dB,
        // so at height 256 the row is 255 * 11.98 / 36 = 84.8, truncated to 84.
        const double y = (h - 1) * ((20.0 * std::log10(a.peakingGain.getValue()) - 18.0) / -36.0);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // Pixels of the top strip that neither background nor grid explain.
    int textPixelsAtTheTop(int rows)
    {
        int count = 0;
        // A curve or handle reaching into these rows would be counted as text, so callers keep the
        // strip shallow and the bands below it.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixel(x, y) != 0 && image.getPixel(x, y) != gridShown
                    && image.getPixel(x, y) != crossingShown)
                    ++count;
        return count;
    }
};

} // namespace

// The result is always twice as wide as high, with an even width from 512 to 4096. setSize() has
// to apply the same rule as constrainSize(), so each case goes through both.
TEST_F(SizedGuiTest, TakesTheLargestSizeOfItsShapeWithinTheRequest)
{
    struct Case {
        int width, height, expectedWidth;
    };
    // 2000 x 301 is limited by its height to 2 * 301 = 602; 767 x 400 is limited by its width and
    // rounded down to the even 766. Requests below the minimum, negative ones included, give 512.
    // Doubling a height of INT_MAX would overflow an int, which the last case guards against.
    const Case cases[] = {
        {512, 256, 512},    {1024, 512, 1024},  {1025, 513, 1024}, {1000, 600, 1000},   {2000, 301, 602},
        {767, 400, 766},    {100, 50, 512},     {-5, 0, 512},      {9000, 9000, 4096},  {INT_MAX, INT_MAX, 4096},
    };
    for (const Case& c : cases) {
        // constrainSize() writes its result into its arguments, so each case starts from fresh
        // copies.
        int w = c.width, h = c.height;
        gui.constrainSize(w, h);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expectedWidth / 2) << c.width << "x" << c.height;
        gui.setSize(c.width, c.height);
        gui.getSize(w, h);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedWidth / 2);
    }
}

TEST_F(SizedGuiTest, PicturesKeepTheirHashesAtEverySize)
{
    // The 512 x 256 hashes are those of the fixed-size editor before sizes
    // came; each size is drawn after a larger one.
    struct Case {
        int width;
        bool shaped;
        uint64_t hash;
    };
    // The unshaped case has to come first, because shape() is not undone. The sizes then fall from
    // 2048 to 512, so anything kept from a larger picture would alter the hash of a smaller one.
    const Case cases[] = {
        {512, false, 0x50de31cd90af64b3ull},
        {2048, true, 0x1081a07659473bacull},
        {1024, true, 0xb4df9009a45cb851ull},
        {768, true, 0x01edc4c479085602ull},
        {512, true, 0x97a8d3a4fe8b14a7ull},
    };
    gui.setHostCanResize(true);
    for (const Case& c : cases) {
        if (c.shaped)
            shape();
        resize(c.width);
        // On a failure the message gives the new hash in hex, ready to be compared with the table.
        EXPECT_EQ(hashOf(drawn()), c.hash) << c.width << ": " << std::hex << hashOf(image);
    }
}

// The readout band is tracked at every size, but below 768 pixels, 1.5 times 512, it is neither
// drawn nor a reason to ask for a frame. 766 is the last valid width before that limit.
TEST_F(SizedGuiTest, LabelsAndTheReadoutAppearFromOneAndAHalfTimes)
{
    placeBandA();
    for (const int width : {512, 766, 768, 1024}) {
        SCOPED_TRACE(width);
        const bool labelled = width >= 768;
        // Ten rows at 512, scaled with the width: 14 at 766, 15 at 768 and 20 at 1024.
        const int labelRows = width * 10 / 512;
        resize(width);
        // The corner is away from every handle, so the first picture is drawn with no readout.
        gui.mouseMove(0, 0);
        drawn();
        EXPECT_EQ(textPixelsAtTheTop(labelRows) > 0, labelled);
        // The copy includes the whole stride, so it has the same length as the later one and the
        // two compare element by element.
        const std::vector<uint32_t> before(image.getPixels(), image.getPixels() + image.getStride() * image.getHeight());

        callback.redraws = 0;
        const auto [x, y] = gainHandleOfA();
        gui.mouseMove(x, y);
        EXPECT_EQ(gui.getReadoutBand(), 0);
        EXPECT_EQ(callback.redraws, labelled ? 1 : 0) << "a changed readout asks for a frame";
        // One pixel to the side is still over the same handle, so the readout band does not
        // change.
        gui.mouseMove(x + 1, y);
        EXPECT_EQ(callback.redraws, labelled ? 1 : 0) << "the same readout asks for none";
        drawn();
        const std::vector<uint32_t> hovered(image.getPixels(),
                                            image.getPixels() + image.getStride() * image.getHeight());
        EXPECT_EQ(hovered != before, labelled);
        gui.mouseMove(0, 0);
        EXPECT_EQ(gui.getReadoutBand(), -1);
        // Leaving the handle removes the readout, which is the second change and so the second
        // frame.
        EXPECT_EQ(callback.redraws, labelled ? 2 : 0);
    }
}

TEST_F(SizedGuiTest, TheReadoutShowsTheBandsDisplayTexts)
{
    placeBandA();
    resize(1024);
    const auto [x, y] = gainHandleOfA();
    // Both halves go through the same order: set the parameters, move the pointer onto the handle,
    // take the snapshot, then read the text.
    gui.mouseMove(x, y);
    gui.takeSnapshot();
    EXPECT_EQ(gui.getReadoutText(), "A   1 kHz   6.0 dB   Q 1   kestroB");

    PeakingSection& a = plugin.getSection(0);
    a.centerFreq.setValue(750.0);
    a.peakingGain.setValue(0.5);
    a.Q.setValue(4.0);
    a.type.setValue(BiquadCoeffs::PeakingType::Orfanidis);
    a.bypass.setValue(true);
    // The new frequency and gain have moved the handle, from (579, 170) to (536, 340), so the
    // pointer has to follow before band A can be read out again.
    gui.mouseMove(gainHandleOfA().first, gainHandleOfA().second);
    gui.takeSnapshot();
    EXPECT_EQ(gui.getReadoutText(), "A   750 Hz   -6.0 dB   Q 4   orfanidis   bypassed");
}

// Pixels are coarser at 512 than at 1024, so equal fractions round differently: 0.1 is column 51
// of 511 but 102 of 1023. Each rounding is off by at most half a pixel of its own size, together
// about three quarters of a pixel at 512, which stays within the one-pixel tolerance.
TEST_F(SizedGuiTest, DragsToTheSameFractionSetTheSameValuesAtEverySize)
{
    // Within what one column and one row of the 512 x 256 picture are worth.
    const double column = std::log(1000.0) / 511.0;
    const double row = 36.0 / 255.0;
    const struct {
        double fx, fy;
    } fractions[] = {{0.1, 0.2}, {0.5, 0.5}, {0.83, 0.9}, {1.0, 0.0}, {0.0, 1.0}};
    for (const auto& f : fractions) {
        double centre[2], gainDb[2], ratio[2];
        for (int i = 0; i < 2; ++i) {
            const int width = i == 0 ? 512 : 1024;
            resize(width);
            // Puts band A back after the previous fraction's drags, so that gainHandleOfA() and
            // the width handle start from 1 kHz, gain 2 and Q 1.
            placeBandA();
            const auto [hx, hy] = gainHandleOfA();
            const int x = static_cast<int>(std::lround(f.fx * (width - 1)));
            const int y = static_cast<int>(std::lround(f.fy * (width / 2 - 1)));
            gui.mouseDown(hx, hy);
            ASSERT_EQ(gui.getDragHandle(), 0) << width;
            gui.mouseMove(x, y);
            gui.mouseUp(x, y);
            PeakingSection& a = plugin.getSection(0);
            centre[i] = a.centerFreq.getValue();
            gainDb[i] = 20.0 * std::log10(a.peakingGain.getValue());

            // The lower width handle, dragged to the same column fraction.
            placeBandA();
            // The lower width handle sits at the centre times the edge ratio, 1000 * 0.618 = 618
            // Hz for Q 1. That is column 253 at width 512 and 508 at 1024.
            const double lower = (width - 1) * std::log(1000.0 * edgeRatioFromQ(1.0) / 20.0) / std::log(1000.0);
            // Width handles lie at half the band's level in dB, hence 10 * log10 where the gain
            // handle has 20 * log10. For gain 2 this is 3.01 dB, row 106 at height 256.
            const int handleRow = static_cast<int>((width / 2 - 1) * ((10.0 * std::log10(2.0) - 18.0) / -36.0));
            gui.mouseDown(static_cast<int>(lower), handleRow);
            // Handles 0 to 4 are the bands' gain handles and 5 to 9 their width handles, so 5 is
            // band A's.
            ASSERT_EQ(gui.getDragHandle(), 5) << width;
            // The factor 0.4 keeps the target left of the centre, which lies at 0.566 of the
            // width, so the edge ratio stays below 1.
            gui.mouseMove(static_cast<int>(std::lround(0.4 * f.fx * (width - 1))), handleRow);
            gui.mouseUp(0, 0);
            ratio[i] = edgeRatioFromQ(a.Q.getValue());
        }
        EXPECT_LE(std::abs(std::log(centre[1] / centre[0])), column) << f.fx << "," << f.fy;
        EXPECT_LE(std::abs(gainDb[1] - gainDb[0]), row) << f.fx << "," << f.fy;
        EXPECT_LE(std::abs(std::log(ratio[1] / ratio[0])), column) << f.fx;
    }
}

TEST_F(SizedGuiTest, HandlesAndBarsScaleForDrawingAndHitTests)
{
    placeBandA();
    resize(1024);
    const auto [x, y] = gainHandleOfA();
    struct Press {
        int dx, dy, handle;
    };
    // Within 12 pixels at twice the size.
    for (const Press p : {Press{11, 0, 0}, Press{12, 0, -1}, Press{0, -11, 0}, Press{8, 8, 0}, Press{9, 8, -1}}) {
        gui.mouseDown(x + p.dx, y + p.dy);
        EXPECT_EQ(gui.getDragHandle(), p.handle) << p.dx << "," << p.dy;
        gui.mouseUp(0, 0);
    }

    // The handle's box is 17 pixels wide; the bars 20 rows high, from
    // column 20, 30 rows apart.
    drawn();
    const uint32_t red = image.getPixel(x - 8, y - 8) & 0xFF0000;
    // Just the red byte is compared, so green and blue left by other things drawn at these pixels
    // do not matter.
    EXPECT_EQ(red, 0xF00000u & 0xFF0000) << std::hex << image.getPixel(x - 8, y - 8);
    EXPECT_EQ(image.getPixel(x + 8, y + 8) & 0xFF0000, red);
    EXPECT_NE(image.getPixel(x - 9, y - 8) & 0xFF0000, red);
    EXPECT_NE(image.getPixel(x + 9, y + 8) & 0xFF0000, red);
    // Twice the rows of the 256-pixel picture, where the bars start at 181 and then every 15 rows.
    const int tops[] = {362, 392, 422, 452, 482};
    for (int i = 0; i < Borvane::numSections; ++i) {
        const uint32_t bar = image.getPixel(20, tops[i]);
        EXPECT_NE(bar, 0u) << i;
        EXPECT_EQ(image.getPixel(1003, tops[i] + 19), bar) << i;
        EXPECT_EQ(image.getPixel(19, tops[i]), 0u) << i;
        EXPECT_EQ(image.getPixel(1004, tops[i]), 0u) << i;
        EXPECT_EQ(image.getPixel(20, tops[i] - 1), 0u) << i;
        EXPECT_EQ(image.getPixel(20, tops[i] + 20), 0u) << i;

        // The first and last row of a bar both toggle it. The bypass is cleared again so that the
        // check after the bar's end starts with no band bypassed.
        for (const int row : {tops[i], tops[i] + 19}) {
            gui.mouseDown(700, row);
            gui.mouseUp(700, row);
            EXPECT_TRUE(plugin.getSection(i).bypass.getValue()) << i << " at " << row;
            plugin.getSection(i).bypass.setValue(false);
        }
        // Ten rows separate one bar from the next, and a press there must toggle neither.
        gui.mouseDown(700, tops[i] + 20);
        gui.mouseUp(700, tops[i] + 20);
        for (int band = 0; band < Borvane::numSections; ++band)
            EXPECT_FALSE(plugin.getSection(band).bypass.getValue()) << "below bar " << i;
    }
}

// Turns over any handle of a band belong to one begin/end pair until 500 time units pass without a
// turn, the pointer leaves the band, or a press comes. A host thus sees one edit instead of one
// per step.
TEST_F(SizedGuiTest, TheWheelTurnsQAsOneGesturePerHandle)
{
    placeBandA();
    const int32_t aQ = indexOf(0, q);
    PeakingSection& a = plugin.getSection(0);
    ParameterList& list = plugin.getParameters();
    // Reads Q at the moment of the call, so it has to be compared before Q changes again.
    const auto changedQ = [&] { return Event{"changed", aQ, list.getNormalized(aQ)}; };

    gui.mouseWheel(289, 84, 1, 1000);
    // One step multiplies Q by 2^(1/6), so six steps double it. The two steps that follow bring
    // the total to 2^(3/6).
    EXPECT_NEAR(a.Q.getValue(), std::pow(2.0, 1.0 / 6.0), 1e-12);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aQ, 0}, changedQ()}));
    EXPECT_EQ(gui.getReadoutBand(), 0);
    callback.events.clear();
    gui.mouseWheel(289, 84, 2, 1300);
    EXPECT_NEAR(a.Q.getValue(), std::pow(2.0, 3.0 / 6.0), 1e-12);
    // The turn at 1300 restarts the wait. Counted from the first turn at 1000, the gesture would
    // already have ended at 1500.
    gui.idle(1799);
    EXPECT_EQ(callback.events, (std::vector<Event>{changedQ()}));
    callback.events.clear();
    gui.idle(1800);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"end", aQ, 0}}));
    callback.events.clear();

    // Towards the user over a width handle; the gesture ends when the
    // pointer leaves the band's handles.
    a.Q.setValue(1.0);
    gui.mouseWheel(324, 106, -3, 2000);
    EXPECT_NEAR(a.Q.getValue(), std::pow(2.0, -0.5), 1e-12);
    gui.mouseMove(290, 84);
    EXPECT_EQ(callback.events.size(), 2u) << "still over band A";
    gui.mouseMove(100, 20);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aQ, 0}, changedQ(), {"end", aQ, 0}}));
    callback.events.clear();

    // Over nothing, nothing; at the limit, no change to report.
    gui.mouseWheel(100, 20, 5, 3000);
    EXPECT_TRUE(callback.events.empty());
    gui.mouseWheel(289, 84, 100, 3000);
    EXPECT_EQ(a.Q.getValue(), a.Q.getMax());
    // Q already stands at its maximum, so this turn adds no \"changed\" event, though the gesture
    // goes on until the pointer leaves.
    gui.mouseWheel(289, 84, 1, 3100);
    gui.mouseLeave();
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aQ, 0}, changedQ(), {"end", aQ, 0}}));
    EXPECT_EQ(gui.getReadoutBand(), -1);
    callback.events.clear();

    // A press ends the gesture before its drag begins.
    gui.mouseWheel(289, 84, -1, 4000);
    gui.mouseDown(289, 84);
    gui.mouseWheel(289, 84, -1, 4100);
    EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aQ, 0},
                                                   changedQ(),
                                                   {"end", aQ, 0},
                                                   {"begin", indexOf(0, centre), 0},
                                                   {"begin", indexOf(0, gain), 0}}))
        << "and the wheel does nothing during a drag";
    gui.mouseUp(289, 84);
}

TEST_F(SizedGuiTest, ShiftMakesADragFineAndItsReleaseKeepsTheHandle)
{
    // Raises a float as the editor's mapping does; computed in double, the result would differ in
    // the last digits and the exact comparison below would fail.
    const auto frequencyAt = [](double x) { return 20.0 * std::pow(1000.0f, static_cast<float>(x) / 511.0f); };
    placeBandA();
    PeakingSection& a = plugin.getSection(0);
    gui.mouseDown(289, 84);
    gui.mouseMove(299, 84);
    EXPECT_EQ(a.centerFreq.getValue(), frequencyAt(299));
    gui.setModifiers(MusicPluginGui::shiftKey);
    gui.mouseMove(349, 84);
    // With Shift the handle moves a tenth as far as the pointer: 50 columns from 299 to 349 take
    // it to 304.
    EXPECT_DOUBLE_EQ(a.centerFreq.getValue(), frequencyAt(304));
    gui.setModifiers(0);
    gui.mouseMove(359, 94);
    // After Shift is released, movement counts in full again but from where the handle is: 10 more
    // columns give 314, although the pointer is at 359.
    EXPECT_DOUBLE_EQ(a.centerFreq.getValue(), frequencyAt(314)) << "no jump to the pointer";
    EXPECT_NEAR(20.0 * std::log10(a.peakingGain.getValue()), 18.0 - 36.0 * 94.0 / 255.0, 1e-9);
    gui.mouseUp(359, 94);

    // Pressed with Shift held, a few pixels beside the handle, the drag
    // starts from the handle itself.
    placeBandA();
    gui.setModifiers(MusicPluginGui::shiftKey);
    gui.mouseDown(292, 86);
    gui.mouseMove(292, 86);
    EXPECT_NEAR(a.centerFreq.getValue(), 1000.0, 1e-6);
    EXPECT_NEAR(a.peakingGain.getValue(), 2.0, 1e-9);
    gui.mouseMove(302, 86);
    EXPECT_NEAR(std::log(a.centerFreq.getValue() / 1000.0), std::log(1000.0) / 511.0, 1e-6) << "one column";
    gui.mouseUp(302, 86);
}

// A Ctrl press is one complete edit, with begin, change and end all sent from mouseDown(), and it
// leaves no drag running.
TEST_F(SizedGuiTest, ControlClickOnAHandleSetsTheGainToZeroDecibels)
{
    placeBandA();
    PeakingSection& a = plugin.getSection(0);
    ParameterList& list = plugin.getParameters();
    const int32_t aGain = indexOf(0, gain);
    gui.setModifiers(MusicPluginGui::controlKey);
    for (const auto& [x, y] : {std::pair<int, int>{289, 84}, {253, 106}}) {
        // The gain has to be 2 again before the second press, because at gain 1 the width handle
        // would lie on row 127 instead of 106.
        a.peakingGain.setValue(2.0);
        callback.events.clear();
        gui.mouseDown(x, y);
        EXPECT_EQ(a.peakingGain.getValue(), 1.0);
        EXPECT_EQ(gui.getDragHandle(), -1);
        EXPECT_EQ(callback.events, (std::vector<Event>{{"begin", aGain, 0},
                                                       {"changed", aGain, list.getNormalized(aGain)},
                                                       {"end", aGain, 0}}));
        gui.mouseMove(400, 10);
        gui.mouseUp(400, 10);
        EXPECT_EQ(a.peakingGain.getValue(), 1.0) << "no drag follows";
        EXPECT_DOUBLE_EQ(a.centerFreq.getValue(), 1000.0);
    }
    gui.mouseDown(5, 185);
    gui.mouseUp(5, 185);
    EXPECT_TRUE(a.bypass.getValue()) << "Ctrl changes nothing about the bars";
}

TEST_F(SizedGuiTest, TheCornerHandleResizesOnlyAboveOneTimesWhenTheHostCan)
{
    PeakingSection& e = plugin.getSection(4);
    // Presses, drags by (300, 200) and releases, then tells whether band E's bar took the press. A
    // press taken by the corner handle becomes a resize and leaves the bypass alone.
    const auto pressToggles = [&](int x, int y) {
        const bool before = e.bypass.getValue();
        gui.mouseDown(x, y);
        gui.mouseMove(x + 300, y + 200);
        gui.mouseUp(x + 300, y + 200);
        return e.bypass.getValue() != before;
    };

    // At 512 x 256 nothing is drawn for it and the bars reach the corner.
    gui.setHostCanResize(true);
    EXPECT_EQ(hashOf(drawn()), 0x50de31cd90af64b3ull);
    EXPECT_TRUE(pressToggles(511, 245));
    EXPECT_TRUE(callback.resizes.empty());

    resize(1024);
    gui.setHostCanResize(false);
    const uint64_t without = hashOf(drawn());
    EXPECT_TRUE(pressToggles(1020, 495)) << "no handle without a host that resizes";
    gui.setHostCanResize(true);
    EXPECT_NE(hashOf(drawn()), without);
    EXPECT_FALSE(pressToggles(1020, 495));
    EXPECT_TRUE(pressToggles(1000, 495)) << "left of the corner, the bar";
    ASSERT_FALSE(callback.resizes.empty());
    // The size at the press plus the movement, 1324 x 712, is cut to the editor's shape, which
    // gives 1324 x 662.
    EXPECT_EQ(callback.resizes.front(), (std::pair<int, int>{1324, 662})) << "the corner follows the pointer";

    callback.resizes.clear();
    gui.mouseDown(1020, 500);
    gui.mouseMove(1020, 500); // the same size
    // The callback just records requests, so the editor stays at 1024 x 512 and each move is
    // measured from there. This one asks for 5004 x 5012 and is clamped to 4096 x 2048; the move
    // to (0, 0) asks for 4 x 12 and gets the minimum.
    gui.mouseMove(5000, 5000);
    gui.mouseMove(5001, 5000); // the same request
    gui.mouseMove(0, 0);
    gui.mouseUp(0, 0);
    gui.mouseMove(700, 300);
    EXPECT_EQ(callback.resizes, (std::vector<std::pair<int, int>>{{4096, 2048}, {512, 256}}));
}
