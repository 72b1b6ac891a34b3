/*
 * Paints into an array of 32-bit pixels that it owns or borrows from a caller or another image.
 * Apart from fill, the drawing calls add a colour to what is there, so overlapping shapes brighten
 * each other, and they clip to the image before touching a pixel. Gamma overwrites the finished
 * sums, so it belongs after the last drawing call. An image without pixels ignores all of these
 * calls.
 */
#include "gui/PixelImage.h"

#include <cmath>
#include <cstddef>
#include <new>

namespace {

// The pixels are left uninitialised, so fill has to run before anything is added. A zero size
// gives an empty, non-null array.
uint32_t* allocatePixels(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        throw std::bad_array_new_length();
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return new uint32_t[count];
}

// Adding 0.5 rounds to the nearest value; 0 and 255 map to themselves for a finite positive gamma,
// and with 2.2 the entry for 128 is 186.
void buildGammaTable(float gamma, uint8_t* table)
{
    const float exponent = 1.0f / gamma;
    for (int i = 0; i < 256; ++i) {
        const float value = std::pow(static_cast<float>(i) / 255.0f, exponent) * 255.0f + 0.5f;
        // Only reachable with a nonsensical gamma (<= 0 or NaN); keeps the
        // conversion defined.
        if (!(value >= 0.0f))
            table[i] = 0;
        else if (value >= 255.0f)
            table[i] = 255;
        else
            table[i] = static_cast<uint8_t>(value);
    }
}

// Row index for a real row bound, limited to 0..limit before the conversion so
// that huge values cannot overflow it.
int32_t clampRow(double row, int32_t limit)
{
    if (row <= 0.0)
        return 0;
    if (row >= static_cast<double>(limit))
        return limit;
    return static_cast<int32_t>(row);
}

// Clips [start, start + length) to [0, limit): moves start to 0 if it is
// negative (shortening the length by as much) and returns the number of
// elements left, 0 if none. Computed in 64 bits so no sum can overflow.
int32_t clipRange(int32_t& start, int32_t length, int32_t limit)
{
    int64_t s = start;
    int64_t n = length;
    // With a limit of 256, start -3 and length 9 become start 0 and 6 elements; start 254 leaves
    // 2.
    if (s < 0) {
        n += s;
        s = 0;
    }
    if (n > limit - s)
        n = limit - s;
    start = static_cast<int32_t>(s);
    return n > 0 ? static_cast<int32_t>(n) : 0;
}

} // namespace

PixelImage::PixelImage(int32_t width, int32_t height)
    : pixels(allocatePixels(width, height)), stride(width), width(width), height(height), ownsPixels(true)
{
}

// The view keeps the parent's stride, so with a stride of 512, x 10 and y 2 start at element 1034.
// The rectangle must lie inside the parent, whose pixels must outlive the view.
PixelImage::PixelImage(PixelImage& parent, int32_t x, int32_t y, int32_t width, int32_t height)
    : pixels(parent.pixels
                 ? parent.pixels + static_cast<std::ptrdiff_t>(y) * parent.stride + x
                 : nullptr),
      stride(parent.stride), width(width), height(height), ownsPixels(false)
{
}

PixelImage::PixelImage(uint32_t* buffer, int32_t width, int32_t height)
    : pixels(buffer), stride(width), width(width), height(height), ownsPixels(false)
{
}

PixelImage::~PixelImage()
{
    release();
}

void PixelImage::allocate(int32_t newWidth, int32_t newHeight)
{
    // Released first, so if the allocation throws, the image is left empty rather than pointing at
    // deleted pixels.
    release();
    pixels = allocatePixels(newWidth, newHeight);
    stride = newWidth;
    width = newWidth;
    height = newHeight;
    ownsPixels = true;
}

void PixelImage::release()
{
    // Borrowed pixels are only forgotten. Resetting the fields makes a second call do nothing
    // more.
    if (ownsPixels)
        delete[] pixels;
    pixels = nullptr;
    stride = 0;
    width = 0;
    height = 0;
    ownsPixels = false;
}

void PixelImage::fill(uint32_t colour)
{
    if (!pixels)
        return;
    for (int32_t y = 0; y < height; ++y) {
        // Row by row, since in a view the stride can exceed the width and the pixels between
        // belong to the parent.
        uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x)
            row[x] = colour;
    }
}

void PixelImage::addHorizontalLine(int32_t x, int32_t y, int32_t length, uint32_t colour)
{
    if (!pixels || y < 0 || y >= height)
        return;
    // Moves x to 0 when the line starts left of the image, so the pointer must be formed after
    // this call.
    const int32_t count = clipRange(x, length, width);
    if (count == 0)
        return;
    uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x;
    for (int32_t i = 0; i < count; ++i)
        p[i] = addSaturated(p[i], colour);
}

void PixelImage::addVerticalLine(int32_t x, int32_t y, int32_t length, uint32_t colour)
{
    if (!pixels || x < 0 || x >= width)
        return;
    const int32_t count = clipRange(y, length, height);
    if (count == 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t& pixel = pixels[static_cast<std::ptrdiff_t>(y + i) * stride + x];
        pixel = addSaturated(pixel, colour);
    }
}

void PixelImage::addRectangle(int32_t x, int32_t y, int32_t rectWidth, int32_t rectHeight, uint32_t colour)
{
    if (!pixels)
        return;
    const int32_t columns = clipRange(x, rectWidth, width);
    const int32_t rows = clipRange(y, rectHeight, height);
    if (columns == 0 || rows == 0)
        return;
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y + r) * stride + x;
        for (int32_t i = 0; i < columns; ++i)
            p[i] = addSaturated(p[i], colour);
    }
}

void PixelImage::addVerticalSpan(int32_t x, float y0, float y1, uint32_t colour, float intensity)
{
    if (!pixels || x < 0 || x >= width)
        return;
    if (!std::isfinite(y0) || !std::isfinite(y1))
        return;
    // Written so that NaN also ends up as 0.
    if (!(intensity >= 0.0f))
        intensity = 0.0f;
    else if (intensity > 1.0f)
        intensity = 1.0f;
    const float a = y0 < y1 ? y0 : y1;
    const float b = y0 < y1 ? y1 : y0;
    // Rows are clipped to the image, bottom row included.
    const int32_t first = clampRow(std::floor(a), height);
    const int32_t end = clampRow(std::ceil(b), height);
    // Each row gets the share of it that the span covers: from 2.25 to 4.5, rows 2, 3 and 4 get
    // 0.75, 1 and 0.5, or 192, 256 and 128 as k at full intensity.
    for (int32_t r = first; r < end; ++r) {
        uint32_t& pixel = pixels[static_cast<std::ptrdiff_t>(r) * stride + x];
        const float row = static_cast<float>(r);
        float coverage = 1.0f;
        if (a > row)
            coverage -= a - row;
        if (row + 1.0f > b)
            coverage -= row + 1.0f - b;
        int32_t k = static_cast<int32_t>(coverage * 256.0f * intensity);
        k = k < 0 ? 0 : (k > 256 ? 256 : k);
        // Even k = 0 goes through the saturating sum, which drops the lowest
        // red and green bits and the top byte like every other addition.
        pixel = addSaturated(pixel, scaleColour(colour, static_cast<uint32_t>(k)));
    }
}

void PixelImage::applyGamma(float gamma)
{
    // A gamma of 1 would map each channel to itself, but the early return also keeps the top byte,
    // which applyTables clears.
    if (gamma == 1.0f)
        return;
    uint8_t table[256];
    buildGammaTable(gamma, table);
    applyTables(table, table, table);
}

void PixelImage::applyGamma(float redGamma, float greenGamma, float blueGamma)
{
    if (redGamma == 1.0f && greenGamma == 1.0f && blueGamma == 1.0f)
        return;
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
    buildGammaTable(redGamma, red);
    buildGammaTable(greenGamma, green);
    buildGammaTable(blueGamma, blue);
    applyTables(red, green, blue);
}

// Each pass works on the stored result of the one before, so a second call with a gamma above 1
// brightens the picture again.
void PixelImage::applyTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    if (!pixels)
        return;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            row[x] = (static_cast<uint32_t>(red[(p >> 16) & 0xFF]) << 16)
                     | (static_cast<uint32_t>(green[(p >> 8) & 0xFF]) << 8)
                     | blue[p & 0xFF];
        }
    }
}
