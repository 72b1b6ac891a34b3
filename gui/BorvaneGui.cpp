/*
 * Draws the equaliser's response curves and turns mouse input into parameter edits. A change of a
 * watched parameter comes back through a listener as a redraw request, even when a drag made it,
 * so the mouse code never draws. A frame goes from the plug-in into a snapshot, then into rows of
 * curve points, then into the image. The same axis conversions place the handles for drawing and
 * for hit testing, and their inverses turn pointer positions back into values.
 */
#include "gui/BorvaneGui.h"

#include "equaliser/Borvane.h"
#include "equaliser/FilterHelpers.h"
#include "equaliser/PeakingSection.h"
#include "framework/ParameterList.h"
#include "framework/ValueListener.h"
#include "gui/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Colours are a band's unit colour times a factor (0xRRGGBB before gamma).
constexpr uint32_t bandUnitColours[Borvane::numSections] = {0x020000, 0x020200, 0x000200, 0x000202, 0x000002};
// A unit channel is 2, so factors up to 127 stay inside their channel: 2 * 112 is 224, while 2 *
// 128 would carry into the next one.
constexpr uint32_t curveFactor = 96;
constexpr uint32_t bypassedCurveFactor = 16;
constexpr uint32_t handleFactor = 112;
constexpr uint32_t bypassedHandleFactor = 16;
constexpr uint32_t barFactor = 64;
constexpr uint32_t bypassedBarFactor = 8;

constexpr uint32_t totalCurveColour = 0xFFFFFF;
constexpr uint32_t zeroDbLineColour = 0x808080;
constexpr uint32_t gridColour = 0x080808;

constexpr int handleSize = 9;
// The test against it is strict, so a press must land less than 6 pixels from a handle's centre.
constexpr int64_t hitRadiusSquared = 36;
constexpr int barLeft = 10;
constexpr int barHeight = 10;
constexpr int barSpacing = 15;

// A real pixel coordinate truncated toward zero. Values beyond any picture
// (and NaN) become a coordinate far outside, so that nothing drawn from them
// is visible and no integer arithmetic on them overflows.
int toPixel(double value)
{
    constexpr double farOutside = 1 << 24;
    if (!(value > -farOutside))
        return -(1 << 24);
    if (value >= farOutside)
        return 1 << 24;
    return static_cast<int>(value);
}

// Below the minimum (or NaN) gives the minimum, above the maximum the maximum.
double clampToRange(double value, double min, double max)
{
    if (!(value >= min))
        return min;
    if (value > max)
        return max;
    return value;
}

int64_t square(int64_t v)
{
    return v * v;
}

// A curve through its rows at columns 0..width: each segment is an
// anti-aliased span in the column on its left, steep ones drawn fainter.
void drawCurve(PixelImage& image, const std::vector<double>& rows, uint32_t colour)
{
    for (size_t x = 1; x < rows.size(); ++x) {
        const double previousY = rows[x - 1];
        const double y = rows[x];
        const double dy = y - previousY;
        // dy is the segment's height over one column: a flat one gets 1, one that climbs 3 rows
        // about 0.32. The half rows added at both ends make a flat segment exactly one row tall,
        // and an infinite row gives a span that addVerticalSpan skips.
        const float intensity = 1.0f / std::sqrt(static_cast<float>(1.0 + dy * dy));
        image.addVerticalSpan(static_cast<int32_t>(x) - 1, static_cast<float>(std::min(previousY, y) - 0.5),
                              static_cast<float>(std::max(previousY, y) + 0.5), colour, intensity);
    }
}

} // namespace

BorvaneGui::BorvaneGui(Borvane& plugin) : plugin(&plugin)
{
    totalRows.reserve(guiWidth + 1);
    for (std::vector<double>& rows : bandRows)
        rows.reserve(guiWidth + 1);

    // addValueListener calls the new listener at once, so onParameterChanged already runs here;
    // callback is still null, which makes those calls do nothing.
    plugin.masterGain.addValueListener(makeListener<double>());
    for (int i = 0; i < Borvane::numSections; ++i) {
        PeakingSection& band = plugin.getSection(i);
        band.bypass.addValueListener(makeListener<bool>());
        band.centerFreq.addValueListener(makeListener<double>());
        band.peakingGain.addValueListener(makeListener<double>());
        band.Q.addValueListener(makeListener<double>());
        band.type.addValueListener(makeListener<BiquadCoeffs::PeakingType>());
        band.useGainCompensation.addValueListener(makeListener<bool>());
    }
    // The curves depend on the rate.
    plugin.getSampleRate().addValueListener(makeListener<double>());
}

// T picks the onParameterChanged overload, since ObjectValueListener wants a member with exactly
// that argument type.
template <typename T>
std::unique_ptr<ValueListener<T>> BorvaneGui::makeListener()
{
    return std::unique_ptr<ValueListener<T>>(new ObjectValueListener<BorvaneGui, T>(this, &BorvaneGui::onParameterChanged));
}

// The listeners stay with the parameters: the GUI is destroyed only in the
// plug-in's teardown, after which no parameter changes.
BorvaneGui::~BorvaneGui() = default;

void BorvaneGui::setCallback(MusicPluginGuiCallback* newCallback)
{
    callback = newCallback;
}

void BorvaneGui::getSize(int& width, int& height) const
{
    width = guiWidth;
    height = guiHeight;
}

void BorvaneGui::onParameterChanged(double)
{
    if (callback)
        callback->requestRedraw();
}

void BorvaneGui::onParameterChanged(bool)
{
    if (callback)
        callback->requestRedraw();
}

void BorvaneGui::onParameterChanged(BiquadCoeffs::PeakingType)
{
    if (callback)
        callback->requestRedraw();
}

// Equal frequency ratios take equal distances: at width 512, 20 Hz gives 0, 20 kHz gives 511 and
// their geometric mean, about 632 Hz, gives 255.5.
double BorvaneGui::xFromFrequency(double frequency, int width) const
{
    return (width - 1) * (std::log(frequency / minFrequency) / std::log(maxFrequency / minFrequency));
}

// Inverse of xFromFrequency. x is not limited, so a pointer outside the picture gives a frequency
// off the axis, which setClamped later brings into the parameter's range.
double BorvaneGui::frequencyFromX(int x, int width) const
{
    const float base = static_cast<float>(maxFrequency / minFrequency);
    const float exponent = static_cast<float>(x) / static_cast<float>(width - 1);
    return minFrequency * static_cast<double>(std::pow(base, exponent));
}

// At height 256, +18 dB gives 0, 0 dB gives 127.5 and -18 dB gives 255; a gain of minus infinity
// gives plus infinity, below the picture.
double BorvaneGui::yFromGainDb(double gainDb, int height) const
{
    return (height - 1) * ((gainDb - maxGainDb) / (minGainDb - maxGainDb));
}

// Does not undo the truncation in toPixel: 0 dB is drawn at row 127, and row 127 reads back as
// about +0.07 dB.
double BorvaneGui::gainDbFromY(int y, int height) const
{
    return maxGainDb + (minGainDb - maxGainDb) * (static_cast<double>(y) / (height - 1));
}

BorvaneGui::Point BorvaneGui::gainHandlePosition(const BorvaneSnapshot::Band& band, int width, int height) const
{
    const double gainDb = 20.0 * std::log10(band.peakingGain);
    return {toPixel(xFromFrequency(band.centerFreq, width)), toPixel(yFromGainDb(gainDb, height))};
}

BorvaneGui::WidthHandles BorvaneGui::widthHandlePositions(const BorvaneSnapshot::Band& band, int width,
                                                          int height) const
{
    const double centre = band.centerFreq;
    const double ratio = edgeRatioFromQ(band.Q);
    // The width handles sit at half the band's gain in decibels.
    const double halfGainDb = 10.0 * std::log10(band.peakingGain);
    // The braces fill upperX, lowerX and y in that order, so upperX gets centre / ratio. Both lie
    // equally far from the centre on the logarithmic axis.
    return {toPixel(xFromFrequency(centre / ratio, width)), toPixel(xFromFrequency(centre * ratio, width)),
            toPixel(yFromGainDb(halfGainDb, height))};
}

void BorvaneGui::takeSnapshot()
{
    frame.capture(*plugin);
    frameFresh = true;
}

void BorvaneGui::draw(PixelImage& image)
{
    // Without a fresh snapshot, draw reads the plug-in itself. Clearing the flag makes each
    // snapshot serve one frame.
    if (!frameFresh)
        frame.capture(*plugin);
    frameFresh = false;
    // The size comes from the image, while the mouse handlers use guiWidth and guiHeight; handles
    // are hit where they are drawn only if the two agree.
    const int w = image.getWidth();
    const int h = image.getHeight();
    computeCurves(w, h);
    // The shapes below add to the pixels, so the image must start black, and the gamma must come
    // once, after the last addition.
    image.fill(0x000000);
    drawGrid(image);
    drawCurve(image, totalRows, totalCurveColour);
    for (int i = 0; i < Borvane::numSections; ++i) {
        const BorvaneSnapshot::Band& band = frame.bands[static_cast<size_t>(i)];
        const bool bypassed = band.bypass;
        const uint32_t unit = bandUnitColours[i];

        drawCurve(image, bandRows[static_cast<size_t>(i)], unit * (bypassed ? bypassedCurveFactor : curveFactor));

        const uint32_t handleColour = unit * (bypassed ? bypassedHandleFactor : handleFactor);
        const int offset = handleSize / 2;
        const Point gain = gainHandlePosition(band, w, h);
        const WidthHandles widths = widthHandlePositions(band, w, h);
        image.addRectangle(gain.x - offset, gain.y - offset, handleSize, handleSize, handleColour);
        image.addRectangle(widths.upperX - offset, widths.y - offset, handleSize, handleSize, handleColour);
        image.addRectangle(widths.lowerX - offset, widths.y - offset, handleSize, handleSize, handleColour);

        // At height 256 the bars start at rows 181, 196, 211, 226 and 241. mouseDown repeats this
        // formula, so change both together.
        const int barTop = h - barSpacing - barSpacing * (Borvane::numSections - 1 - i);
        image.addRectangle(barLeft, barTop, w - 2 * barLeft, barHeight,
                           unit * (bypassed ? bypassedBarFactor : barFactor));
    }
    image.applyGamma(2.2f, 2.0f, 2.4f);
}

void BorvaneGui::drawGrid(PixelImage& image) const
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    // The level lines mark the total output including the master gain; the
    // curves are drawn without it. A master gain of 0 puts every line at an
    // infinite height above the picture, where toPixel keeps it.
    const double masterDb = 20.0 * std::log10(frame.masterGain);
    // Line g sits at the row for g - masterDb: with a master gain of 2, about 6.02 dB, the 0 dB
    // line moves from row 127 to row 170.
    for (int g = -24; g <= 24; g += 6) {
        const int row = toPixel(yFromGainDb(g - masterDb, h));
        image.addHorizontalLine(0, row, w, g == 0 ? zeroDbLineColour : gridColour);
    }
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int multiple = 1; multiple <= 9; ++multiple)
            image.addVerticalLine(toPixel(xFromFrequency(decade * multiple, w)), 0, h, gridColour);
}

void BorvaneGui::computeCurves(int width, int height)
{
    const auto toRow = [this, height](std::pair<double, double> response) {
        const double gainDb = 10.0 * std::log10(response.first * response.first + response.second * response.second);
        return yFromGainDb(gainDb, height);
    };
    // One more than the width, because drawCurve needs both ends of each column's segment.
    const size_t columns = static_cast<size_t>(width) + 1;
    totalRows.resize(columns);
    for (std::vector<double>& rows : bandRows)
        rows.resize(columns);
    const double k = 6.283184 / frame.sampleRate;
    for (int x = 0; x <= width; ++x) {
        const double omega = frequencyFromX(x, width) * k;
        const double re = std::cos(omega);
        const double im = std::sin(omega);
        // Starts at 1, so with every band bypassed the total is a flat 0 dB.
        std::pair<double, double> total{1.0, 0.0};
        for (size_t i = 0; i < frame.bands.size(); ++i) {
            const BorvaneSnapshot::Band& band = frame.bands[i];
            const auto r = band.target.response(re, im);
            bandRows[i][static_cast<size_t>(x)] = toRow(r);
            // The band's own row is already stored, so a bypassed band keeps its curve and is only
            // left out of the product.
            if (band.bypass)
                continue;
            total = {total.first * r.first - total.second * r.second,
                     total.first * r.second + total.second * r.first};
        }
        totalRows[static_cast<size_t>(x)] = toRow(total);
    }
}

void BorvaneGui::mouseDown(int x, int y)
{
    // A press without the release of the previous drag still ends it, so that
    // every beginEdit is matched.
    if (dragHandle != -1)
        endDrag();

    int32_t hit = -1;
    int64_t best = hitRadiusSquared;
    for (int i = 0; i < Borvane::numSections && best > 0; ++i) {
        // The handles where the plug-in's values put them now.
        BorvaneSnapshot::Band band;
        band.capture(plugin->getSection(i));
        const Point gain = gainHandlePosition(band, guiWidth, guiHeight);
        int64_t d = square(int64_t{x} - gain.x) + square(int64_t{y} - gain.y);
        // Strict, so on a tie the handle tested first wins: the lower band, and within a band the
        // gain handle.
        if (d < best) {
            hit = i;
            best = d;
            if (d == 0)
                break;
        }
        const WidthHandles widths = widthHandlePositions(band, guiWidth, guiHeight);
        // Both width handles share a row and a handle number, so the nearer one decides and the
        // drag does not record which was taken.
        d = std::min(square(int64_t{x} - widths.upperX), square(int64_t{x} - widths.lowerX))
            + square(int64_t{y} - widths.y);
        if (d < best) {
            hit = Borvane::numSections + i;
            best = d;
        }
    }
    if (hit != -1) {
        beginDrag(hit);
        return;
    }

    // The bypass bars: only the row counts, anywhere across the picture.
    for (int i = 0; i < Borvane::numSections; ++i) {
        const int barTop = guiHeight - barSpacing - barSpacing * (Borvane::numSections - 1 - i);
        // Bars are tested from the top down, so a row above this one is in a gap or above them
        // all: 193 passes band 0 (181 to 190) and ends here at band 1.
        if (y < barTop)
            return;
        if (y < barTop + barHeight) {
            OnOffParam& bypass = plugin->getSection(i).bypass;
            const int32_t index = indexOf(bypass);
            if (callback && index >= 0)
                callback->beginEdit(index);
            // beginEdit comes before the change and parameterChanged after it, so that the
            // reported value is the new one. A parameter missing from the list is still flipped,
            // only without a report.
            bypass.setValue(!bypass.getValue());
            if (callback && index >= 0) {
                callback->parameterChanged(index, static_cast<float>(bypass.getNormalized()));
                callback->endEdit(index);
            }
            return;
        }
    }
}

void BorvaneGui::mouseUp(int, int)
{
    if (dragHandle != -1)
        endDrag();
}

void BorvaneGui::mouseMove(int x, int y)
{
    if (dragHandle < 0)
        return;
    if (dragHandle < Borvane::numSections)
        dragGainHandle(dragHandle, guiWidth, guiHeight, x, y);
    else
        dragWidthHandle(dragHandle - Borvane::numSections, guiWidth, guiHeight, x, y);
}

void BorvaneGui::dragGainHandle(int band, int width, int height, int x, int y)
{
    PeakingSection& section = plugin->getSection(band);
    const double gainDb = gainDbFromY(y, height);
    const double frequency = frequencyFromX(x, width);
    setClamped(section.centerFreq, frequency);
    setClamped(section.peakingGain, std::pow(10.0, gainDb / 20.0));
}

void BorvaneGui::dragWidthHandle(int band, int width, int height, int x, int y)
{
    PeakingSection& section = plugin->getSection(band);
    const double gainDb = gainDbFromY(y, height);
    const double frequency = frequencyFromX(x, width);
    // Onto the centre the ratio is 1 and Q infinite, which the clamp turns
    // into the maximum.
    const double ratio = frequency / section.centerFreq.getValue();
    setClamped(section.Q, qFromEdgeRatio(ratio));
    // Twice the handle's level, as the width handles sit at half the gain.
    setClamped(section.peakingGain, std::pow(10.0, gainDb / 10.0));
}

void BorvaneGui::setClamped(RealParam& param, double value)
{
    // Comparing the stored value before and after keeps repeated moves beyond a limit from being
    // reported again and again.
    const double before = param.getValue();
    param.setValue(clampToRange(value, param.getMin(), param.getMax()));
    if (callback && param.getValue() != before) {
        const int32_t index = indexOf(param);
        if (index >= 0)
            callback->parameterChanged(index, static_cast<float>(param.getNormalized()));
    }
}

// Found by address, not by id; -1 when the parameter is not in the list, which the callers take as
// nothing to report.
int32_t BorvaneGui::indexOf(const Param& param) const
{
    const ParameterList& list = plugin->getParameters();
    for (int32_t i = 0; i < list.size(); ++i)
        if (list.get(i) == &param)
            return i;
    return -1;
}

// The parameters a handle moves: centre and gain, or Q and gain.
void BorvaneGui::beginDrag(int32_t handle)
{
    dragHandle = handle;
    if (!callback)
        return;
    for (const Param* param : dragParameters(handle)) {
        const int32_t index = indexOf(*param);
        if (index >= 0)
            callback->beginEdit(index);
    }
}

void BorvaneGui::endDrag()
{
    // Cleared before the callbacks run, so one that calls back into mouseUp finds no drag and
    // cannot end the edits twice.
    const int32_t handle = dragHandle;
    dragHandle = -1;
    if (!callback)
        return;
    for (const Param* param : dragParameters(handle)) {
        const int32_t index = indexOf(*param);
        if (index >= 0)
            callback->endEdit(index);
    }
}

// beginDrag and endDrag both take their parameters from here, which lets their beginEdit and
// endEdit calls pair up. handle must be 0 to 9, not the -1 of no drag.
std::array<const Param*, 2> BorvaneGui::dragParameters(int32_t handle) const
{
    const bool gainHandle = handle < Borvane::numSections;
    const PeakingSection& band = plugin->getSection(gainHandle ? handle : handle - Borvane::numSections);
    if (gainHandle)
        return {&band.centerFreq, &band.peakingGain};
    return {&band.Q, &band.peakingGain};
}
