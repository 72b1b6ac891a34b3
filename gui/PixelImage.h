#pragma once

#include <cstdint>

// A rectangle of 32-bit 0xRRGGBB pixels with a row stride. It either owns its
// memory or looks into someone else's (a parent image or a caller's buffer).
// In memory a pixel's bytes are blue, green, red and an unused top byte: the
// layout of a 32-bit device-independent bitmap, so it can be copied to a
// window as it is.
//
// Every "add" primitive blends additively with per-channel saturation. The
// saturating sum drops the lowest bit of red and green of both operands; a
// blue overflow leaves the lowest green bit set and a red overflow sets bit
// 24, which carries no colour.
class PixelImage {
public:
    // Empty: no pixels, all sizes zero, not owning.
    PixelImage() = default;
    // Owning image; the pixels are not initialised. Throws std::bad_alloc
    // (std::bad_array_new_length for negative sizes).
    PixelImage(int32_t width, int32_t height);
    // View of width x height pixels of parent from (x, y). Not owning; no
    // bounds are checked and the parent's memory must outlive the view.
    PixelImage(PixelImage& parent, int32_t x, int32_t y, int32_t width, int32_t height);
    // Wrapper around a caller's buffer of width * height words. Not owning.
    PixelImage(uint32_t* buffer, int32_t width, int32_t height);
    ~PixelImage();

    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Frees owned memory and allocates anew; the old contents are lost. After
    // a failure (std::bad_alloc) the image is empty.
    void allocate(int32_t width, int32_t height);
    // Frees owned memory; the image becomes empty.
    void release();

    uint32_t* getPixels() { return pixels; }
    const uint32_t* getPixels() const { return pixels; }
    int32_t getStride() const { return stride; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    bool getOwnsPixels() const { return ownsPixels; }
    // Pixel (x, y); unchecked.
    uint32_t getPixel(int32_t x, int32_t y) const { return pixels[y * stride + x]; }
    uint32_t& pixelAt(int32_t x, int32_t y) { return pixels[y * stride + x]; }

    // Writes colour to every pixel of the width x height area.
    void fill(uint32_t colour);
    // Lines and rectangles are clipped to the image.
    void addHorizontalLine(int32_t x, int32_t y, int32_t length, uint32_t colour);
    void addVerticalLine(int32_t x, int32_t y, int32_t length, uint32_t colour);
    void addRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // Anti-aliased span in column x over the real rows between y0 and y1 (in
    // either order), scaled by intensity (0..1; values outside are clamped).
    // Rows are clipped to the image, the bottom one included. Non-finite ends
    // draw nothing.
    void addVerticalSpan(int32_t x, float y0, float y1, uint32_t colour, float intensity);
    // Per-channel gamma correction with exponent 1/gamma; gamma > 1 brightens.
    // A gamma of exactly 1.0 (all three of them) leaves the image untouched;
    // otherwise the top byte of every pixel is cleared.
    void applyGamma(float gamma);
    void applyGamma(float redGamma, float greenGamma, float blueGamma);

    static uint32_t addSaturated(uint32_t pixel, uint32_t colour)
    {
        const uint32_t sum = (pixel & 0xFEFEFFu) + (colour & 0xFEFEFFu);
        return sum | (((sum >> 8) & 0x010101u) * 255u);
    }
    // Each channel multiplied by k / 256 (k in 0..256) and truncated.
    static uint32_t scaleColour(uint32_t colour, uint32_t k)
    {
        return ((((colour & 0xFF00FFu) * k) & 0xFF00FF00u) + (((colour & 0xFF00u) * k) & 0xFF0000u)) >> 8;
    }

private:
    void applyTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue);

    uint32_t* pixels = nullptr;
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;
};
