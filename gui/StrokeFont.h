// Text for the editor's labels, drawn from strokes at any size: digits,
// letters, space and . , : + - / %. Each glyph is a few straight strokes on a
// grid twelve units high from the capitals' top to the baseline; strokes are
// anti-aliased and have round ends. Characters without a glyph advance like
// a space. Drawing blends additively, as every PixelImage primitive does,
// and allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

class PixelImage;

class StrokeFont {
public:
    // capitalHeight: pixels from the capitals' top to the baseline.
    explicit StrokeFont(double capitalHeight);

    double getCapitalHeight() const { return unit * gridHeight; }
    // From the left edge of the first glyph to the right edge of the last.
    double textWidth(std::string_view text) const;
    // Text with its left edge at x and its baseline at y, clipped to the
    // image.
    void draw(PixelImage& image, double x, double y, std::string_view text, uint32_t colour) const;

private:
    static constexpr double gridHeight = 12.0;

    double unit;
    double strokeHalfWidth;
};
