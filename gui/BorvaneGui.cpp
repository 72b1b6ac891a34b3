/*
 * Draws an equaliser's response curves, handles and bypass bars, and turns mouse input into
 * parameter edits. Drawing works on a snapshot of the parameters, so one frame is consistent in
 * itself, while hit tests and drags read the live parameters. Dragging, wheel turning and resizing
 * are separate modes held in members, and starting one ends or excludes the others. Each edit
 * reaches the host as a begin, some changes and an end, and these must stay paired. Changes from
 * elsewhere arrive through listeners that only ask for a redraw.
 */
#include "gui/BorvaneGui.h"

#include "equaliser/Borvane.h"
#include "equaliser/FilterHelpers.h"
#include "equaliser/PeakingSection.h"
#include "framework/ParameterList.h"
#include "framework/ValueListener.h"
#include "gui/PixelImage.h"
#include "gui/StrokeFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Colours are a band's unit colour times a factor (0xRRGGBB before gamma).
constexpr uint32_t bandUnitColours[Borvane::numSections] = {0x020000, 0x020200, 0x000200, 0x000202, 0x000002};
// A unit colour has 2 in each lit channel, so 0x020200 times 96 is 0xC0C000. A factor above 127
// would carry into the next channel.
constexpr uint32_t curveFactor = 96;
constexpr uint32_t bypassedCurveFactor = 16;
constexpr uint32_t handleFactor = 112;
constexpr uint32_t bypassedHandleFactor = 16;
constexpr uint32_t barFactor = 64;
constexpr uint32_t bypassedBarFactor = 8;

constexpr uint32_t totalCurveColour = 0xFFFFFF;
constexpr uint32_t zeroDbLineColour = 0x808080;
constexpr uint32_t gridColour = 0x080808;

// In pixels of the 512 x 256 picture; scaled with the picture.
constexpr double handleOffset = 4.0;
constexpr double hitRadius = 6.0;
constexpr double barLeft = 10.0;
constexpr double barHeight = 10.0;
constexpr double barSpacing = 15.0;
constexpr double textHeight = 7.0;
constexpr double labelMargin = 3.0;

constexpr uint32_t labelColour = 0x303030;
constexpr uint32_t cornerColour = 0x505050;

// The wheel changes Q by a sixth of an octave per notch; its gesture ends
// this long after the last notch.
constexpr double wheelStepOctaves = 1.0 / 6.0;
constexpr uint64_t wheelGestureMilliseconds = 500;
// While Shift is held a drag moves the handle a tenth as far as the pointer.
constexpr double fineDragFactor = 0.1;

// A real pixel coordinate truncated toward zero. Values beyond any picture
// (and NaN) become a coordinate far outside, so that nothing drawn from them
// is visible and no integer arithmetic on them overflows.
int toPixel(double value)
{
    constexpr double farOutside = 1 << 24;
    // The negated comparison is also true for NaN, which fails each ordinary comparison.
    if (!(value > -farOutside))
        return -(1 << 24);
    if (value >= farOutside)
        return 1 << 24;
    return static_cast<int>(value);
}

// Below the minimum (or NaN) gives the minimum, above the maximum the maximum.
double clampToRange(double value, double min, double max)
{
    // Written as a negation so that NaN takes this branch too.
    if (!(value >= min))
        return min;
    if (value > max)
        return max;
    return value;
}

// 64 bits wide because toPixel may put a handle 2^24 pixels away, and the square of that is 2^48.
int64_t square(int64_t v)
{
    return v * v;
}

int scaled(double length, double scale)
{
    return static_cast<int>(std::lround(length * scale));
}

// A curve through its rows at columns 0..width: each segment is an
// anti-aliased span in the column on its left, halfWidth beyond both ends,
// steep ones drawn fainter.
void drawCurve(PixelImage& image, const std::vector<double>& rows, uint32_t colour, double halfWidth)
{
    // The rows at x - 1 and x bound one column, so width + 1 rows give width segments.
    for (size_t x = 1; x < rows.size(); ++x) {
        const double previousY = rows[x - 1];
        const double y = rows[x];
        const double dy = y - previousY;
        // A segment one column wide is sqrt(1 + dy * dy) long; dividing by that keeps the light
        // per unit of length even. A rise of 3 rows gives about 0.32.
        const float intensity = 1.0f / std::sqrt(static_cast<float>(1.0 + dy * dy));
        image.addVerticalSpan(static_cast<int32_t>(x) - 1, static_cast<float>(std::min(previousY, y) - halfWidth),
                              static_cast<float>(std::max(previousY, y) + halfWidth), colour, intensity);
    }
}

} // namespace

// Text into a fixed buffer, cut at its end: nothing allocates while a frame
// composes the readout.
class BorvaneGui::TextBuffer {
public:
    void append(std::string_view text)
    {
        // length never exceeds the array's size, so the subtraction cannot wrap; once the buffer
        // is full, n is 0.
        const size_t n = std::min(text.size(), sizeof(characters) - length);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), characters + length);
        length += n;
    }
    // The view points into this object and is good only as long as the buffer lives and is not
    // appended to.
    std::string_view view() const { return {characters, length}; }

private:
    char characters[128];
    size_t length = 0;
};

namespace {

// A frequency's display text and unit: "1.2k" and "Hz" give "1.2 kHz".
template <typename Text>
void appendWithUnit(Text& text, const std::string& display, const std::string& unit)
{
    // A trailing letter is taken for the unit's prefix and moved next to the unit, while "750"
    // simply becomes "750 Hz". isalpha needs the unsigned char cast for characters that would be
    // negative.
    const bool prefixed = !display.empty() && std::isalpha(static_cast<unsigned char>(display.back()));
    if (prefixed) {
        text.append(std::string_view(display).substr(0, display.size() - 1));
        text.append(" ");
        text.append(std::string_view(display).substr(display.size() - 1));
    } else {
        text.append(display);
        text.append(" ");
    }
    text.append(unit);
}

} // namespace

// The scale has to be initialised before the members computed from it. The :: prefix reaches the
// unscaled constants that share the members' names. The hit radius is kept squared, so it grows
// with the square of the scale: 36 at scale 1, 144 at scale 2. Lines stay at least one pixel
// thick.
BorvaneGui::Layout::Layout(int width)
    : scale(width / static_cast<double>(guiWidth)),
      lineWidth(std::max(1, scaled(1.0, scale))),
      handleOffset(scaled(::handleOffset, scale)),
      hitRadiusSquared(std::llround(hitRadius * hitRadius * scale * scale)),
      barLeft(scaled(::barLeft, scale)),
      barHeight(scaled(::barHeight, scale)),
      cornerSize(scaled(::barLeft, scale))
{
}

// Band 0 (A) is the top bar, band 4 (E) the bottom one, barSpacing apart.
int BorvaneGui::Layout::barTop(int band, int height) const
{
    // At scale 1 and height 256 the bars start at rows 181, 196, 211, 226 and 241; each is 10
    // high, leaving gaps of 5.
    return height - scaled(barSpacing * (Borvane::numSections - band), scale);
}

BorvaneGui::BorvaneGui(Borvane& plugin) : plugin(&plugin)
{
    setSize(guiWidth, guiHeight);

    // addValueListener calls the new listener at once, so onParameterChanged already runs during
    // construction and has to test callback before using it.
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

// The constructor's parameter type, a member function taking T, selects the matching overload of
// onParameterChanged; std::make_unique could not deduce it from the overloaded name. The listener
// keeps a plain pointer to this object.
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

void BorvaneGui::getSize(int& w, int& h) const
{
    w = width;
    h = height;
}

void BorvaneGui::constrainSize(int& w, int& h) const
{
    // Within the request: the smaller of the width and twice the height.
    const int64_t fitting = std::min<int64_t>(w, int64_t{h} * 2);
    // A request of 1001 x 500 gives min(1001, 1000) = 1000, so 1000 x 500. Clearing the lowest bit
    // keeps the height exactly half the width; guiWidth has to be even, or this would fall below
    // it. A request smaller than the minimum is answered with the minimum.
    const int64_t even = std::clamp<int64_t>(fitting, guiWidth, maxWidth) & ~int64_t{1};
    w = static_cast<int>(even);
    h = w / 2;
}

void BorvaneGui::setSize(int w, int h)
{
    constrainSize(w, h);
    width = w;
    height = h;
    // A size change allocates the curves' rows once; frames at the size then
    // allocate nothing.
    const size_t columns = static_cast<size_t>(width) + 1;
    totalRows.reserve(columns);
    for (std::vector<double>& rows : bandRows)
        rows.reserve(columns);
}

void BorvaneGui::setHostCanResize(bool canResize)
{
    hostCanResize = canResize;
}

bool BorvaneGui::showsCornerHandle() const
{
    // Both draw and mouseDown ask here, so the corner can be grabbed exactly when it is drawn.
    return hostCanResize && width > guiWidth;
}

void BorvaneGui::onParameterChanged(double)
{
    // The value itself is not needed, as the next frame captures the parameters afresh.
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

double BorvaneGui::xFromFrequency(double frequency, int w) const
{
    // Equal frequency ratios take equal distances: minFrequency falls on column 0, maxFrequency on
    // w - 1, and their geometric mean halfway between. The frequency must be above 0.
    return (w - 1) * (std::log(frequency / minFrequency) / std::log(maxFrequency / minFrequency));
}

double BorvaneGui::frequencyFromX(double x, int w) const
{
    // The inverse of xFromFrequency, to single precision. An x outside 0..w - 1 gives a frequency
    // beyond the ends, so the drag methods clamp the result to the parameter's bounds.
    const float base = static_cast<float>(maxFrequency / minFrequency);
    const float exponent = static_cast<float>(x) / static_cast<float>(w - 1);
    return minFrequency * static_cast<double>(std::pow(base, exponent));
}

double BorvaneGui::yFromGainDb(double gainDb, int h) const
{
    // Rows count downwards: maxGainDb is row 0 and minGainDb row h - 1. Levels outside are not
    // limited, and an infinite level gives an infinite row for toPixel to deal with.
    return (h - 1) * ((gainDb - maxGainDb) / (minGainDb - maxGainDb));
}

double BorvaneGui::gainDbFromY(double y, int h) const
{
    return maxGainDb + (minGainDb - maxGainDb) * (y / (h - 1));
}

BorvaneGui::Point BorvaneGui::gainHandlePosition(const BorvaneSnapshot::Band& band, int w, int h) const
{
    // Gains are factors: 2 is about +6.02 dB, and 1 is 0 dB.
    const double gainDb = 20.0 * std::log10(band.peakingGain);
    return {toPixel(xFromFrequency(band.centerFreq, w)), toPixel(yFromGainDb(gainDb, h))};
}

BorvaneGui::WidthHandles BorvaneGui::widthHandlePositions(const BorvaneSnapshot::Band& band, int w, int h) const
{
    const double centre = band.centerFreq;
    // One handle lies at the centre divided by the ratio, the other at the centre times it, which
    // on the logarithmic axis is equally far to either side.
    const double ratio = edgeRatioFromQ(band.Q);
    // The width handles sit at half the band's gain in decibels.
    const double halfGainDb = 10.0 * std::log10(band.peakingGain);
    return {toPixel(xFromFrequency(centre / ratio, w)), toPixel(xFromFrequency(centre * ratio, w)),
            toPixel(yFromGainDb(halfGainDb, h))};
}

void BorvaneGui::takeSnapshot()
{
    // Capturing ahead of draw fixes the values the next frame shows. The flag makes that draw use
    // them instead of capturing again.
    frame.capture(*plugin);
    frameFresh = true;
}

void BorvaneGui::draw(PixelImage& image)
{
    if (!frameFresh)
        frame.capture(*plugin);
    // A snapshot serves one frame only; the next draw without a takeSnapshot captures for itself.
    frameFresh = false;
    const int w = image.getWidth();
    const int h = image.getHeight();
    // Taken from the image's width, whereas handleAt uses the GUI's own size; the two must agree
    // for the pointer to meet what is drawn.
    const Layout layout(w);
    computeCurves(w, h);
    // The add calls below build on what the pixels already hold, so the previous frame has to be
    // cleared first.
    image.fill(0x000000);
    drawGrid(image, layout);
    if (w >= labelledWidth)
        drawLabels(image, layout);
    const double curveHalfWidth = 0.5 * layout.scale;
    drawCurve(image, totalRows, totalCurveColour, curveHalfWidth);
    for (int i = 0; i < Borvane::numSections; ++i) {
        const BorvaneSnapshot::Band& band = frame.bands[static_cast<size_t>(i)];
        const bool bypassed = band.bypass;
        const uint32_t unit = bandUnitColours[i];

        drawCurve(image, bandRows[static_cast<size_t>(i)], unit * (bypassed ? bypassedCurveFactor : curveFactor),
                  curveHalfWidth);

        const uint32_t handleColour = unit * (bypassed ? bypassedHandleFactor : handleFactor);
        const int offset = layout.handleOffset;
        // An odd size centres the square on its handle: an offset of 4 covers 9 pixels, from x - 4
        // to x + 4.
        const int size = 2 * offset + 1;
        const Point gain = gainHandlePosition(band, w, h);
        const WidthHandles widths = widthHandlePositions(band, w, h);
        image.addRectangle(gain.x - offset, gain.y - offset, size, size, handleColour);
        image.addRectangle(widths.upperX - offset, widths.y - offset, size, size, handleColour);
        image.addRectangle(widths.lowerX - offset, widths.y - offset, size, size, handleColour);

        image.addRectangle(layout.barLeft, layout.barTop(i, h), w - 2 * layout.barLeft, layout.barHeight,
                           unit * (bypassed ? bypassedBarFactor : barFactor));
    }
    if (showsCornerHandle())
        drawCornerHandle(image, layout);
    if (w >= labelledWidth)
        drawReadout(image, layout);
    // Gamma comes last because it converts the whole picture; anything drawn after it would keep
    // its uncorrected colour.
    image.applyGamma(2.2f, 2.0f, 2.4f);
}

void BorvaneGui::drawGrid(PixelImage& image, const Layout& layout) const
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    const int thickness = layout.lineWidth;
    // The extra rows are spread around the exact one: a thickness of 3 puts one before and one
    // after, a thickness of 2 only one after.
    const int before = (thickness - 1) / 2;
    // The level lines mark the total output including the master gain; the
    // curves are drawn without it. A master gain of 0 puts every line at an
    // infinite height above the picture, where toPixel keeps it.
    const double masterDb = 20.0 * std::log10(frame.masterGain);
    // With a master gain of 2 (+6.02 dB) the 0 dB line lies at the curves' -6.02 dB, since a curve
    // at that height leaves the plug-in at 0 dB.
    for (int g = -24; g <= 24; g += 6) {
        const int row = toPixel(yFromGainDb(g - masterDb, h));
        for (int i = 0; i < thickness; ++i)
            image.addHorizontalLine(0, row - before + i, w, g == 0 ? zeroDbLineColour : gridColour);
    }
    // Stopping at 9 matters: 10 times a decade is the next decade's first line, and drawing it
    // twice would add its colour twice. Frequencies beyond the axis give columns outside the
    // picture.
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const int column = toPixel(xFromFrequency(decade * multiple, w));
            for (int i = 0; i < thickness; ++i)
                image.addVerticalLine(column - before + i, 0, h, gridColour);
        }
}

// Frequencies along the top, right of their lines (the last one left of its
// line, at the picture's edge); levels at the left, above their lines, where
// they clear the frequencies and the bars.
void BorvaneGui::drawLabels(PixelImage& image, const Layout& layout) const
{
    struct FrequencyLabel {
        double frequency;
        const char* text;
    };
    static constexpr FrequencyLabel frequencyLabels[] = {
        {20, "20"},     {50, "50"},     {100, "100"},    {200, "200"},    {500, "500"},
        {1000, "1k"},   {2000, "2k"},   {5000, "5k"},    {10000, "10k"},  {20000, "20k"},
    };
    // These texts run parallel to the levels g = -24 + 6 * i below; a change of one needs the
    // other changed too.
    static constexpr const char* levelTexts[] = {"-24", "-18", "-12", "-6", "0", "+6", "+12", "+18", "+24"};

    const int w = image.getWidth();
    const int h = image.getHeight();
    const double s = layout.scale;
    const StrokeFont font(textHeight * s);
    const double gap = 2.0 * s;
    const double frequencyBaseline = (labelMargin + textHeight) * s;
    for (const FrequencyLabel& label : frequencyLabels) {
        const double column = toPixel(xFromFrequency(label.frequency, w));
        const double textWidth = font.textWidth(label.text);
        double x = column + layout.lineWidth + gap;
        // A label that would come closer than a gap to the right edge goes to the left of its line
        // instead.
        if (x + textWidth > w - gap)
            x = column - gap - textWidth;
        font.draw(image, x, frequencyBaseline, label.text, labelColour);
    }

    const double masterDb = 20.0 * std::log10(frame.masterGain);
    // The top of a level's text must stay a gap and one more capital height below the frequencies'
    // baseline.
    const double highest = frequencyBaseline + gap + font.getCapitalHeight();
    const double lowest = layout.barTop(0, h) - gap;
    for (int i = 0; i < 9; ++i) {
        const int g = -24 + 6 * i;
        const int row = toPixel(yFromGainDb(g - masterDb, h));
        const double baseline = row - (layout.lineWidth - 1) / 2 - gap;
        // Labels without room are left out, not moved. A master gain of 0 sends the rows far above
        // the picture, so none of the levels is labelled.
        if (baseline - font.getCapitalHeight() < highest || baseline > lowest)
            continue;
        font.draw(image, labelMargin * s + gap, baseline, levelTexts[i], labelColour);
    }
}

// "A   1.2 kHz   6.0 dB   Q 1.41   kestroB   bypassed", from the parameters'
// own display texts of the snapshot's values.
void BorvaneGui::composeReadout(int32_t shown, TextBuffer& text) const
{
    // The numbers come from the snapshot and only the formatting from the live parameters, so the
    // text agrees with the curves of the same frame.
    const BorvaneSnapshot::Band& values = frame.bands[static_cast<size_t>(shown)];
    const PeakingSection& band = plugin->getSection(shown);
    const char letter[] = {static_cast<char>('A' + shown), '\0'};
    text.append(letter);
    text.append("   ");
    appendWithUnit(text, band.centerFreq.getDisplay().format(values.centerFreq), band.centerFreq.getLabel());
    text.append("   ");
    text.append(band.peakingGain.getDisplay().format(values.peakingGain));
    text.append(" ");
    text.append(band.peakingGain.getLabel());
    text.append("   Q ");
    text.append(band.Q.getDisplay().format(values.Q));
    text.append("   ");
    text.append(band.type.getItemDisplayText(values.typePosition));
    if (values.bypass)
        text.append("   bypassed");
}

std::string BorvaneGui::getReadoutText() const
{
    const int32_t shown = getReadoutBand();
    // No band is being dragged, turned or pointed at.
    if (shown < 0)
        return std::string();
    TextBuffer text;
    composeReadout(shown, text);
    // The copy is needed because the buffer ends with this call.
    return std::string(text.view());
}

// At the top right, in the band's colour.
void BorvaneGui::drawReadout(PixelImage& image, const Layout& layout) const
{
    const int32_t shown = getReadoutBand();
    if (shown < 0)
        return;
    TextBuffer text;
    composeReadout(shown, text);
    const double s = layout.scale;
    const StrokeFont font(textHeight * s);
    // At scale 1 this is row 23; the text is 7 high and so starts at 16, below the frequency
    // labels whose baseline is row 10.
    const double baseline = (2.0 * labelMargin + 2.0 * textHeight + 3.0) * s;
    const double right = image.getWidth() - (labelMargin + 3.0) * s;
    font.draw(image, right - font.textWidth(text.view()), baseline, text.view(),
              bandUnitColours[shown] * handleFactor);
}

// Diagonal stripes in the bottom right corner, right of the bars' ends.
void BorvaneGui::drawCornerHandle(PixelImage& image, const Layout& layout) const
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    const int size = layout.cornerSize;
    // At least 1, because the stripe width is a divisor below.
    const int stripe = std::max(1, size / 5);
    for (int y = std::max(0, h - size); y < h; ++y)
        for (int x = std::max(0, w - size); x < w; ++x) {
            // Steps from the corner pixel along both axes, so equal distances form a diagonal.
            // With a size of 10 the stripes are 2 wide, and distances 2, 3, 6 and 7 are lit.
            const int distance = (w - 1 - x) + (h - 1 - y);
            if (distance < size && (distance / stripe) % 2 == 1) {
                uint32_t& pixel = image.pixelAt(x, y);
                pixel = PixelImage::addSaturated(pixel, cornerColour);
            }
        }
}

void BorvaneGui::computeCurves(int w, int h)
{
    const auto toRow = [this, h](std::pair<double, double> response) {
        // Ten times the logarithm of the squared magnitude equals twenty times that of the
        // magnitude and needs no square root.
        const double gainDb = 10.0 * std::log10(response.first * response.first + response.second * response.second);
        return yFromGainDb(gainDb, h);
    };
    // One more than the width, for the right end of the last column's segment. At the GUI's own
    // size this stays within what setSize reserved.
    const size_t columns = static_cast<size_t>(w) + 1;
    totalRows.resize(columns);
    for (std::vector<double>& rows : bandRows)
        rows.resize(columns);
    // Turns hertz into radians per sample: half the sample rate comes out at about pi.
    const double k = 6.283184 / frame.sampleRate;
    for (int x = 0; x <= w; ++x) {
        const double omega = frequencyFromX(x, w) * k;
        const double re = std::cos(omega);
        const double im = std::sin(omega);
        std::pair<double, double> total{1.0, 0.0};
        for (size_t i = 0; i < frame.bands.size(); ++i) {
            const BorvaneSnapshot::Band& band = frame.bands[i];
            const auto r = band.target.response(re, im);
            bandRows[i][static_cast<size_t>(x)] = toRow(r);
            // A bypassed band keeps its own curve, which draw shows fainter, but does not take
            // part in the total.
            if (band.bypass)
                continue;
            // Bands in series multiply their complex responses. Both parts are computed from the
            // old total before the assignment. With every band bypassed the total stays 1, a flat
            // line at 0 dB.
            total = {total.first * r.first - total.second * r.second,
                     total.first * r.second + total.second * r.first};
        }
        totalRows[static_cast<size_t>(x)] = toRow(total);
    }
}

int32_t BorvaneGui::handleAt(int x, int y) const
{
    // Handles are numbered by band, gain handles first and then the width handles: with five
    // bands, 2 is the gain handle of C and 7 its width handles. The nearest one within the radius
    // wins.
    const Layout layout(width);
    int32_t hit = -1;
    int64_t best = layout.hitRadiusSquared;
    for (int i = 0; i < Borvane::numSections && best > 0; ++i) {
        BorvaneSnapshot::Band band;
        band.capture(plugin->getSection(i));
        const Point gain = gainHandlePosition(band, width, height);
        int64_t d = square(int64_t{x} - gain.x) + square(int64_t{y} - gain.y);
        // Strictly less: a pointer exactly on the radius misses, and of equally near handles the
        // earlier band wins, with the gain handle before the width handles.
        if (d < best) {
            hit = i;
            best = d;
            if (d == 0)
                break;
        }
        const WidthHandles widths = widthHandlePositions(band, width, height);
        // Both width handles share a row, so only the nearer column matters.
        d = std::min(square(int64_t{x} - widths.upperX), square(int64_t{x} - widths.lowerX))
            + square(int64_t{y} - widths.y);
        if (d < best) {
            hit = Borvane::numSections + i;
            best = d;
        }
    }
    return hit;
}

int BorvaneGui::bandOfHandle(int32_t handle)
{
    // The remainder drops the kind of handle: with five bands both 2 and 7 give band 2.
    return handle < 0 ? -1 : handle % Borvane::numSections;
}

int32_t BorvaneGui::getReadoutBand() const
{
    // The band being changed comes before the one under the pointer, so the readout stays put when
    // a drag leaves its handle behind.
    if (dragHandle != -1)
        return bandOfHandle(dragHandle);
    if (wheelBand != -1)
        return wheelBand;
    return hoverBand;
}

void BorvaneGui::mouseDown(int x, int y)
{
    // A press without the release of the previous drag still ends it, so that
    // every beginEdit is matched.
    if (dragHandle != -1)
        endDrag();
    resizing = false;
    // An open wheel gesture has begun an edit of Q, which a drag of a width handle would begin a
    // second time.
    endWheel();

    // Handles are tested first, so one lying over a bar or the corner takes the click.
    const int32_t hit = handleAt(x, y);
    if (hit != -1) {
        if (modifiers & controlKey)
            resetGain(bandOfHandle(hit));
        else
            beginDrag(hit, x, y);
        return;
    }

    const Layout layout(width);
    if (showsCornerHandle() && x >= width - layout.cornerSize && y >= height - layout.cornerSize) {
        resizing = true;
        requestedWidth = width;
        // Keeping the pointer's distance to the corner prevents a jump: grabbed 5 pixels from the
        // edge, the width asked for is the pointer's x plus 5.
        resizeGrabX = width - x;
        resizeGrabY = height - y;
        return;
    }

    // The bypass bars: only the row counts, anywhere across the picture.
    for (int i = 0; i < Borvane::numSections; ++i) {
        const int barTop = layout.barTop(i, height);
        // Bars are visited from top to bottom, so a row above this bar lies above all of them or
        // in a gap, and no later bar can match.
        if (y < barTop)
            return;
        if (y < barTop + layout.barHeight) {
            OnOffParam& bypass = plugin->getSection(i).bypass;
            // A click is a whole gesture. The value is set before tellChanged, which reads the
            // normalized value from the parameter.
            tellBegin(bypass);
            bypass.setValue(!bypass.getValue());
            tellChanged(bypass);
            tellEnd(bypass);
            return;
        }
    }
}

void BorvaneGui::mouseUp(int, int)
{
    resizing = false;
    if (dragHandle != -1)
        endDrag();
}

void BorvaneGui::mouseMove(int x, int y)
{
    if (resizing) {
        int w = x + resizeGrabX;
        int h = y + resizeGrabY;
        constrainSize(w, h);
        const bool changed = w != width || h != height;
        // Only setSize changes the GUI's size, so width stays as it was until the request is
        // granted. requestedWidth keeps the same request from being repeated at each move
        // meanwhile.
        if (callback && changed && w != requestedWidth) {
            requestedWidth = w;
            callback->requestResize(w, h);
        }
        return;
    }
    if (dragHandle < 0) {
        const int32_t band = bandOfHandle(handleAt(x, y));
        // This has to come before setHover: while wheelBand is set it decides the readout, and
        // setHover would see no change to redraw for.
        if (wheelBand != -1 && band != wheelBand)
            endWheel();
        setHover(band);
        return;
    }
    const double factor = (modifiers & shiftKey) ? fineDragFactor : 1.0;
    // Adding up movements, instead of taking the pointer's position, lets Shift be pressed or
    // released during a drag without a jump. With Shift, 10 pixels move the handle by 1, and
    // fractions are kept.
    dragX += factor * (x - lastX);
    dragY += factor * (y - lastY);
    lastX = x;
    lastY = y;
    if (dragHandle < Borvane::numSections)
        dragGainHandle(dragHandle, dragX, dragY);
    else
        dragWidthHandle(dragHandle - Borvane::numSections, dragX, dragY);
}

void BorvaneGui::setHover(int32_t band)
{
    if (band == hoverBand)
        return;
    // Taken before the change, so that a redraw is asked for only when the readout really shows
    // another band.
    const int32_t before = getReadoutBand();
    hoverBand = band;
    if (callback && width >= labelledWidth && getReadoutBand() != before)
        callback->requestRedraw();
}

void BorvaneGui::mouseLeave()
{
    // Ends the wheel gesture but leaves a drag running, which goes on until the release.
    endWheel();
    setHover(-1);
}

void BorvaneGui::setModifiers(uint32_t newModifiers)
{
    modifiers = newModifiers;
}

void BorvaneGui::mouseWheel(int x, int y, int notches, uint64_t milliseconds)
{
    // During a drag or a resize the wheel is ignored, so no second edit of Q can open.
    if (dragHandle != -1 || resizing || notches == 0)
        return;
    const int32_t band = bandOfHandle(handleAt(x, y));
    if (wheelBand != -1 && band != wheelBand)
        endWheel();
    setHover(band);
    if (band < 0)
        return;
    RealParam& q = plugin->getSection(band).Q;
    // Only the first notch begins the edit; later ones on the same band extend it until idle, a
    // press or the pointer leaving the band ends it.
    if (wheelBand == -1) {
        wheelBand = band;
        tellBegin(q);
    }
    lastNotch = milliseconds;
    // One notch multiplies Q by 2^(1/6), about 1.122, and six in one direction double it. Negative
    // notches divide.
    setClamped(q, q.getValue() * std::exp2(wheelStepOctaves * notches));
}

void BorvaneGui::idle(uint64_t milliseconds)
{
    // The time must come from the same clock as in mouseWheel and not lie before the last notch,
    // as the unsigned difference would wrap. A notch at 1000 ends at the first call from 1500 on.
    if (wheelBand != -1 && milliseconds - lastNotch >= wheelGestureMilliseconds)
        endWheel();
}

void BorvaneGui::endWheel()
{
    if (wheelBand == -1)
        return;
    const int32_t band = wheelBand;
    // Cleared before the host is told, so that a call back into the GUI finds no open gesture.
    wheelBand = -1;
    tellEnd(plugin->getSection(band).Q);
}

// Ctrl with a click on a handle: the band's gain to 0 dB, as one gesture.
void BorvaneGui::resetGain(int band)
{
    RealParam& gain = plugin->getSection(band).peakingGain;
    tellBegin(gain);
    // A factor of 1 is 0 dB; where the bounds exclude it, the nearer bound is used.
    setClamped(gain, 1.0);
    tellEnd(gain);
}

void BorvaneGui::dragGainHandle(int band, double x, double y)
{
    PeakingSection& section = plugin->getSection(band);
    const double gainDb = gainDbFromY(y, height);
    const double frequency = frequencyFromX(x, width);
    // Both parameters are set at each move, but setClamped tells the host only of those that
    // changed.
    setClamped(section.centerFreq, frequency);
    setClamped(section.peakingGain, std::pow(10.0, gainDb / 20.0));
}

// The centre stays where it is and the pointer's distance from it sets Q. The level works back
// from widthHandlePositions: a handle at 3 dB gives 10^(3/10), a gain of about 2 or 6 dB.
void BorvaneGui::dragWidthHandle(int band, double x, double y)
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
    const double before = param.getValue();
    // RealParam::setValue throws outside the bounds, and pointers well beyond the picture do lead
    // there. A NaN becomes the minimum.
    param.setValue(clampToRange(value, param.getMin(), param.getMax()));
    if (param.getValue() != before)
        tellChanged(param);
}

int32_t BorvaneGui::indexOf(const Param& param) const
{
    const ParameterList& list = plugin->getParameters();
    // Compares addresses, since the host knows a parameter by its position in the list. For -1 the
    // tell methods stay silent.
    for (int32_t i = 0; i < list.size(); ++i)
        if (list.get(i) == &param)
            return i;
    return -1;
}

void BorvaneGui::tellBegin(const Param& param)
{
    const int32_t index = callback ? indexOf(param) : -1;
    if (index >= 0)
        callback->beginEdit(index);
}

void BorvaneGui::tellChanged(const Param& param)
{
    const int32_t index = callback ? indexOf(param) : -1;
    // Called after the change, because it is the parameter's present value that is sent, on the
    // host's 0..1 scale.
    if (index >= 0)
        callback->parameterChanged(index, static_cast<float>(param.getNormalized()));
}

void BorvaneGui::tellEnd(const Param& param)
{
    const int32_t index = callback ? indexOf(param) : -1;
    if (index >= 0)
        callback->endEdit(index);
}

// The parameters a handle moves: centre and gain, or Q and gain. The drag
// starts from the pointer, or, with Shift held, from the handle itself, so
// that a fine drag does not jump first.
void BorvaneGui::beginDrag(int32_t handle, int x, int y)
{
    dragHandle = handle;
    lastX = x;
    lastY = y;
    dragX = x;
    dragY = y;
    if (modifiers & shiftKey) {
        const PeakingSection& section = plugin->getSection(bandOfHandle(handle));
        const double centre = section.centerFreq.getValue();
        const double gain = section.peakingGain.getValue();
        if (handle < Borvane::numSections) {
            // The exact position, not the one toPixel truncates for drawing, so a fine drag starts
            // from the very values the band has.
            dragX = xFromFrequency(centre, width);
            dragY = yFromGainDb(20.0 * std::log10(gain), height);
        } else {
            const double ratio = edgeRatioFromQ(section.Q.getValue());
            const double upper = xFromFrequency(centre / ratio, width);
            const double lower = xFromFrequency(centre * ratio, width);
            // Both width handles share one number, so the press decides which side is dragged: the
            // one nearer to the pointer.
            dragX = std::abs(x - upper) <= std::abs(x - lower) ? upper : lower;
            dragY = yFromGainDb(10.0 * std::log10(gain), height);
        }
    }
    for (const Param* param : dragParameters(handle))
        tellBegin(*param);
}

void BorvaneGui::endDrag()
{
    const int32_t handle = dragHandle;
    // The handle is saved and cleared first. The saved number gives dragParameters the same pair
    // as in beginDrag, so each begin gets its end.
    dragHandle = -1;
    for (const Param* param : dragParameters(handle))
        tellEnd(*param);
}

std::array<const Param*, 2> BorvaneGui::dragParameters(int32_t handle) const
{
    // The handle must be a valid number and not -1. With five bands, 7 is no gain handle and leads
    // to band 2 with Q and gain.
    const bool gainHandle = handle < Borvane::numSections;
    const PeakingSection& band = plugin->getSection(gainHandle ? handle : handle - Borvane::numSections);
    if (gainHandle)
        return {&band.centerFreq, &band.peakingGain};
    return {&band.Q, &band.peakingGain};
}
