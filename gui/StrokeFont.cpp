/*
 * Draws and measures text from a table of stroke glyphs. For each character, draw looks up the
 * glyph, decodes its digit string into line segments, scales these to pixels and shades the pixels
 * around them by their distance to the nearest segment. Measuring and drawing take their advance
 * from the same widths and spacing, so a measured text fits what is drawn. Decoding uses a fixed
 * array on the stack, and no state changes between calls.
 */
#include "gui/StrokeFont.h"

#include "gui/PixelImage.h"

#include <algorithm>
#include <cmath>

namespace {

// A glyph's strokes are polylines separated by spaces; each point is two
// grid digits (0-9, a-g for 10-16), x to the right and y downwards from the
// capitals' top: the baseline is y 12, lower case rises to y 4 and descends
// to y 16.
struct Glyph {
    char character;
    // In grid units, without the glyphSpacing that is added after it.
    int width;
    const char* strokes;
};

// The digits of each polyline must be even in number, because segmentsOf reads them in pairs
// without checking.
constexpr Glyph glyphs[] = {
    {'0', 6, "2040626a4c2c0a0220"},
    {'1', 6, "12303c 1c5c"},
    {'2', 6, "02204062640c6c"},
    {'3', 6, "02204062644626 46686a4c2c0a"},
    {'4', 6, "5c500868"},
    {'5', 6, "60000545676a4c1c0b"},
    {'6', 6, "5020020a2c4c6a684606"},
    {'7', 6, "00602c"},
    {'8', 6, "204062644626040220 26080a2c4c6a6846"},
    {'9', 6, "1c4c6a62402002042666"},
    {'.', 2, "1b1c"},
    {',', 2, "1b0e"},
    {':', 2, "1516 1b1c"},
    {'+', 6, "0666 3339"},
    {'-', 4, "0646"},
    {'/', 6, "0c60"},
    {'%', 8, "0c80 0020220200 6a8a8c6c6a"},
    {'A', 6, "0c306c 1858"},
    {'B', 6, "004062644606 46686a4c0c00"},
    {'C', 6, "624020020a2c4c6a"},
    {'D', 6, "003063693c0c00"},
    {'E', 6, "60000c6c 0646"},
    {'F', 6, "60000c 0646"},
    {'G', 6, "624020020a2c4c6a6737"},
    {'H', 6, "000c 606c 0666"},
    {'I', 4, "202c 0040 0c4c"},
    {'J', 6, "606a4c2c0a"},
    {'K', 6, "000c 6006 246c"},
    {'L', 6, "000c6c"},
    {'M', 8, "0c0046808c"},
    {'N', 6, "0c006c60"},
    {'O', 6, "2040626a4c2c0a0220"},
    {'P', 6, "0c004062644606"},
    {'Q', 6, "2040626a4c2c0a0220 497d"},
    {'R', 6, "0c004062644606 366c"},
    {'S', 6, "62402002042646686a4c2c0a"},
    {'T', 6, "0060 303c"},
    {'U', 6, "000a2c4c6a60"},
    {'V', 6, "003c60"},
    {'W', 8, "002c466c80"},
    {'X', 6, "006c 0c60"},
    {'Y', 6, "003660 363c"},
    {'Z', 6, "00600c6c"},
    {'a', 6, "646c 664424060a2c4c6a"},
    {'b', 6, "000c 062444666a4c2c0a"},
    {'c', 6, "655424060a2c5c6b"},
    {'d', 6, "606c 664424060a2c4c6a"},
    {'e', 6, "0868664424060a2c5c6b"},
    {'f', 5, "514030212c 0444"},
    {'g', 6, "646e4g1g0f 664424060a2c4c6a"},
    {'h', 6, "000c 062444666c"},
    {'i', 2, "1112 141c"},
    {'j', 3, "2122 242e0g"},
    {'k', 6, "000c 640a 286c"},
    {'l', 3, "101b2c"},
    {'m', 8, "040c 0624464c 4664868c"},
    {'n', 6, "040c 062444666c"},
    {'o', 6, "2444666a4c2c0a0624"},
    {'p', 6, "040g 062444666a4c2c0a"},
    {'q', 6, "646g 664424060a2c4c6a"},
    {'r', 5, "040c 073454"},
    {'s', 6, "65541405071858696b5c1c0b"},
    {'t', 5, "313b4c5c 1454"},
    {'u', 6, "040a2c4c6a 646c"},
    {'v', 6, "043c64"},
    {'w', 8, "042c466c84"},
    {'x', 6, "046c 0c64"},
    {'y', 6, "043c 642f1g0g"},
    {'z', 6, "04640c6c"},
};

constexpr int spaceWidth = 4;
constexpr int glyphSpacing = 2;
constexpr double descent = 4.0;
// Enough for the glyph with the most strokes.
constexpr int maxSegments = 24;

// A linear, case-sensitive search. Null stands for the space as well as for characters without a
// glyph, and both callers handle it.
const Glyph* glyphOf(char c)
{
    for (const Glyph& glyph : glyphs)
        if (glyph.character == c)
            return &glyph;
    return nullptr;
}

int widthOf(char c)
{
    const Glyph* glyph = glyphOf(c);
    return glyph ? glyph->width : spaceWidth;
}

// Relies on the digits sorting before the letters, as in ASCII: '7' gives 7 and 'c' gives 12.
// Other characters are not rejected.
double gridValue(char digit)
{
    return digit <= '9' ? digit - '0' : digit - 'a' + 10;
}

struct Segment {
    double x0, y0, x1, y1;
};

// The glyph's segments in grid units; gives their number.
int segmentsOf(const char* strokes, Segment (&segments)[maxSegments])
{
    // The first point of a polyline only sets the pen; each later one adds a segment from the
    // previous point. "000c6c" gives (0,0) to (0,12) and (0,12) to (6,12). A space ends the
    // polyline, so nothing joins it to the next.
    int count = 0;
    const char* p = strokes;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        double x = gridValue(p[0]);
        double y = gridValue(p[1]);
        p += 2;
        // Once the array is full no more segments are stored, but the outer loop still consumes
        // the remaining points and ends.
        while (*p && *p != ' ' && count < maxSegments) {
            const double nextX = gridValue(p[0]);
            const double nextY = gridValue(p[1]);
            p += 2;
            segments[count++] = {x, y, nextX, nextY};
            x = nextX;
            y = nextY;
        }
    }
    return count;
}

double distanceToSegment(double px, double py, const Segment& s)
{
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the place along the segment closest to the point, clamped to its ends, which makes the
    // strokes' ends round. For (0,0) to (4,0) and the point (6,0), t is 24/16, clamped to 1, and
    // the distance is 2. A segment of no length keeps t at 0 and acts as a dot, avoiding a
    // division by zero.
    double t = 0.0;
    if (lengthSquared > 0.0)
        t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared, 0.0, 1.0);
    const double ex = px - (s.x0 + t * dx);
    const double ey = py - (s.y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

// The half width never falls below half a pixel, so strokes of small text stay at least one pixel
// wide; the minimum applies below a height of about 7.7. A height of 24 gives a unit of 2 and a
// half width of 1.56.
StrokeFont::StrokeFont(double capitalHeight)
    : unit(capitalHeight / gridHeight), strokeHalfWidth(std::max(0.5, capitalHeight * 0.065))
{
}

double StrokeFont::textWidth(std::string_view text) const
{
    // Without this, removing the last spacing below would give a negative width.
    if (text.empty())
        return 0.0;
    int units = 0;
    for (char c : text)
        units += widthOf(c) + glyphSpacing;
    // No spacing follows the last glyph: two glyphs of width 6 take 8 + 8 - 2 = 14 units.
    return (units - glyphSpacing) * unit;
}

void StrokeFont::draw(PixelImage& image, double x, double y, std::string_view text, uint32_t colour) const
{
    const double top = y - gridHeight * unit;
    // Coverage falls from 1 to 0 over one pixel centred on the stroke's edge, so pixels are
    // touched up to half a pixel beyond the half width.
    const double reach = strokeHalfWidth + 0.5;
    double left = x;
    for (char c : text) {
        const Glyph* glyph = glyphOf(c);
        if (glyph) {
            Segment segments[maxSegments];
            const int count = segmentsOf(glyph->strokes, segments);
            for (int i = 0; i < count; ++i) {
                Segment& s = segments[i];
                s = {left + s.x0 * unit, top + s.y0 * unit, left + s.x1 * unit, top + s.y1 * unit};
            }
            // The box is widened by reach, since strokes on the glyph's border spill over it, and
            // then cut to the image. pixelAt is unchecked, so this clipping keeps the writes
            // inside; a glyph wholly outside gives empty loops.
            const int x0 = std::max(0, static_cast<int>(std::floor(left - reach)));
            const int x1 = std::min(image.getWidth() - 1, static_cast<int>(std::ceil(left + glyph->width * unit + reach)));
            const int y0 = std::max(0, static_cast<int>(std::floor(top - reach)));
            const int y1 = std::min(image.getHeight() - 1, static_cast<int>(std::ceil(y + descent * unit + reach)));
            for (int py = y0; py <= y1; ++py) {
                const double cy = py + 0.5;
                for (int px = x0; px <= x1; ++px) {
                    const double cx = px + 0.5;
                    // Starting at reach means zero coverage unless some segment is closer. Taking
                    // the minimum over all segments blends each pixel once per glyph, so joints
                    // and crossings do not add up brighter.
                    double nearest = reach;
                    for (int i = 0; i < count; ++i) {
                        const Segment& s = segments[i];
                        // Skips segments whose box, widened by reach, excludes the pixel centre;
                        // they could not lower nearest, so this only saves the square root.
                        if (cx < std::min(s.x0, s.x1) - reach || cx > std::max(s.x0, s.x1) + reach
                            || cy < std::min(s.y0, s.y1) - reach || cy > std::max(s.y0, s.y1) + reach)
                            continue;
                        nearest = std::min(nearest, distanceToSegment(cx, cy, s));
                    }
                    const double coverage = reach - nearest;
                    if (coverage <= 0.0)
                        continue;
                    // Full coverage gives 256, the factor that leaves the colour unchanged in
                    // scaleColour; a coverage of 0.75 gives 192.
                    const auto k = static_cast<uint32_t>(std::lround(std::min(coverage, 1.0) * 256.0));
                    uint32_t& pixel = image.pixelAt(px, py);
                    pixel = PixelImage::addSaturated(pixel, PixelImage::scaleColour(colour, k));
                }
            }
        }
        left += (widthOf(c) + glyphSpacing) * unit;
    }
}
