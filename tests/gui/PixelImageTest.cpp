/*
 * Checks the pixel buffer the editor draws into, from who owns the memory to the exact value of
 * single pixels. The storage tests tell images that own their pixels from views and wrappers that
 * borrow them. The drawing tests clear an image, add light with one primitive and compare what is
 * lit, including clipping at the edges and the bits that saturating addition loses. The gamma
 * tests fix the table values and the treatment of the top byte. Colours are 0xRRGGBB, and a carry
 * can end up in the byte above red.
 */
#include "gui/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// Pixels (x, y) of the image that are not black, row by row.
std::vector<std::pair<int, int>> litPixels(const PixelImage& image)
{
    // A pixel counts as lit if its value is not zero, top byte included, so a stray carry there
    // would be noticed as well. Expected lists must be in the same order, row by row from the
    // left.
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixel(x, y) != 0)
                lit.emplace_back(x, y);
    return lit;
}

std::vector<uint32_t> column(const PixelImage& image, int x)
{
    std::vector<uint32_t> values;
    for (int y = 0; y < image.getHeight(); ++y)
        values.push_back(image.getPixel(x, y));
    return values;
}

} // namespace

TEST(PixelImageStorage, ConstructorsSetFieldsAndOwnership)
{
    const PixelImage empty;
    EXPECT_EQ(empty.getPixels(), nullptr);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHeight(), 0);
    EXPECT_EQ(empty.getStride(), 0);
    EXPECT_FALSE(empty.getOwnsPixels());

    PixelImage parent(16, 8);
    EXPECT_NE(parent.getPixels(), nullptr);
    EXPECT_EQ(parent.getStride(), 16);
    EXPECT_TRUE(parent.getOwnsPixels());

    PixelImage view(parent, 3, 2, 5, 4);
    // The view starts 2 * 16 + 3 = 35 pixels into the parent and keeps the parent's stride of 16,
    // although it is only 5 wide.
    EXPECT_EQ(view.getPixels(), parent.getPixels() + 2 * 16 + 3);
    EXPECT_EQ(view.getStride(), 16);
    EXPECT_EQ(view.getWidth(), 5);
    EXPECT_EQ(view.getHeight(), 4);
    EXPECT_FALSE(view.getOwnsPixels());

    std::vector<uint32_t> buffer(6 * 3, 0x123456);
    PixelImage wrapper(buffer.data(), 6, 3);
    EXPECT_EQ(wrapper.getPixels(), buffer.data());
    EXPECT_EQ(wrapper.getStride(), 6);
    EXPECT_FALSE(wrapper.getOwnsPixels());
    wrapper.release();
    EXPECT_EQ(buffer[0], 0x123456u) << "a wrapper must leave the caller's buffer alone";
    EXPECT_EQ(wrapper.getPixels(), nullptr);
}

TEST(PixelImageStorage, AllocateAndRelease)
{
    std::vector<uint32_t> buffer(4, 0);
    PixelImage image(buffer.data(), 2, 2);
    // The image wrapped a foreign buffer until now; allocating has to let go of that buffer
    // without freeing it and switch to memory of its own.
    image.allocate(7, 3);
    EXPECT_TRUE(image.getOwnsPixels());
    EXPECT_NE(image.getPixels(), buffer.data());
    EXPECT_EQ(image.getStride(), 7);
    EXPECT_EQ(image.getWidth(), 7);
    EXPECT_EQ(image.getHeight(), 3);
    image.allocate(2, 2); // frees the first allocation (checked by the sanitiser build)
    image.release();
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getStride(), 0);
    EXPECT_FALSE(image.getOwnsPixels());
}

TEST(PixelImageStorage, FailedAllocationLeavesTheImageEmpty)
{
    PixelImage image(4, 4);
    // The image held 4 x 4 pixels of its own before. After the exception no pointer, width or
    // ownership may remain, or the old memory could be used or freed again.
    EXPECT_THROW(image.allocate(-1, 4), std::bad_alloc);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_FALSE(image.getOwnsPixels());
    EXPECT_THROW(PixelImage(4, -2), std::bad_alloc);
}

TEST(PixelImageDrawing, SaturatingAddition)
{
    struct Case
    {
        uint32_t pixel, colour, expected;
    };
    // The lowest bits of red and green are cleared in both operands, so each can take the carry of
    // the channel below. 0xFF + 0x01 in blue carries into the lowest green bit, and blue is then
    // set to 0xFF: 0x0001FF.
    const Case cases[] = {
        {0x800000, 0x800000, 0x1FF0000}, // red saturates, carry left in the top byte
        {0x0000FF, 0x000001, 0x0001FF},  // blue saturates, carry left in the lowest green bit
        {0x000000, 0x000100, 0x000000},  // lowest green bit of the source is lost
        {0x133556, 0x000000, 0x123456},  // lowest red and green bits of the pixel are lost
        {0x00FF00, 0x000200, 0x01FF00},  // green saturates, carry in the lowest red bit
        {0x102030, 0x203040, 0x305070},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelImage::addSaturated(c.pixel, c.colour), c.expected) << std::hex << c.pixel << " + " << c.colour;
        // The same sum is drawn as a one-pixel rectangle, so the drawing code must agree with
        // addSaturated, lost bits and carries included.
        PixelImage image(1, 1);
        image.fill(c.pixel);
        image.addRectangle(0, 0, 1, 1, c.colour);
        EXPECT_EQ(image.getPixel(0, 0), c.expected);
    }
}

TEST(PixelImageDrawing, LinesAndRectanglesClipToTheImage)
{
    using Lit = std::vector<std::pair<int, int>>;
    PixelImage image(512, 4);
    // Clears the image before each primitive, so the list returned shows that primitive alone.
    const auto draw = [&](auto primitive) {
        image.fill(0);
        primitive();
        return litPixels(image);
    };

    // Ten pixels from column -5 end before column 5, so columns 0 to 4 remain: the part cut off on
    // the left also shortens the line.
    EXPECT_EQ(draw([&] { image.addHorizontalLine(-5, 1, 10, 0x404040); }),
              (Lit{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(draw([&] { image.addHorizontalLine(510, 2, 10, 0x404040); }), (Lit{{510, 2}, {511, 2}}));
    EXPECT_TRUE(draw([&] { image.addHorizontalLine(0, -1, 512, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addHorizontalLine(0, 4, 512, 0x404040); }).empty());
    // Ends exactly at column 0, which is exclusive, so nothing is visible.
    EXPECT_TRUE(draw([&] { image.addHorizontalLine(-10, 0, 10, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addHorizontalLine(512, 0, 10, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addHorizontalLine(3, 0, -4, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] {
        // Start plus length is below the range of int32_t, so adding them in 32 bits would
        // overflow. The negative length must draw nothing.
        image.addHorizontalLine(std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::min() + 1, 0x404040);
    }).empty());
    EXPECT_EQ(draw([&] { image.addHorizontalLine(0, 3, std::numeric_limits<int32_t>::max(), 0x404040); }).size(), 512u);

    EXPECT_EQ(draw([&] { image.addVerticalLine(7, -2, 4, 0x404040); }), (Lit{{7, 0}, {7, 1}}));
    EXPECT_EQ(draw([&] { image.addVerticalLine(511, 2, 100, 0x404040); }), (Lit{{511, 2}, {511, 3}}));
    EXPECT_TRUE(draw([&] { image.addVerticalLine(-1, 0, 4, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addVerticalLine(512, 0, 4, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addVerticalLine(0, 4, 4, 0x404040); }).empty());

    EXPECT_EQ(draw([&] { image.addRectangle(510, 2, 9, 9, 0x404040); }),
              (Lit{{510, 2}, {511, 2}, {510, 3}, {511, 3}}));
    EXPECT_TRUE(draw([&] { image.addRectangle(-9, 0, 9, 9, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addRectangle(0, 4, 9, 9, 0x404040); }).empty());
    EXPECT_TRUE(draw([&] { image.addRectangle(0, 0, 0, 9, 0x404040); }).empty());
}

TEST(PixelImageDrawing, RectangleAtNegativeCornerCoversTheVisibleBlock)
{
    PixelImage image(16, 16);
    image.fill(0);
    // Nine pixels from -4 end before 5, which leaves a block of 5 x 5. The colour's lowest green
    // bit is zero, so it arrives unchanged.
    image.addRectangle(-4, -4, 9, 9, 0x00E000);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(image.getPixel(x, y), (x < 5 && y < 5) ? 0x00E000u : 0u) << x << "," << y;
}

TEST(PixelImageDrawing, ViewDrawsThroughTheParentStrideAndClipsToItsOwnSize)
{
    PixelImage parent(10, 6);
    parent.fill(0);
    PixelImage view(parent, 2, 1, 4, 3);
    // Fills only the view's 4 x 3 pixels; the rest of the parent must stay black.
    view.fill(0x000010);
    view.addRectangle(-1, -1, 100, 100, 0x000020);
    view.addHorizontalLine(0, 2, 100, 0x200000);
    view.addVerticalLine(3, 0, 100, 0x002000);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            if (!inside) {
                EXPECT_EQ(parent.getPixel(x, y), 0u) << x << "," << y;
                continue;
            }
            // Fill and rectangle add up to 0x10 + 0x20 = 0x30. The view's row 2 is the parent's
            // row 3 and its column 3 is the parent's column 5; where the two lines cross, both
            // colours are added.
            uint32_t expected = 0x000030;
            if (y == 3)
                expected += 0x200000;
            if (x == 5)
                expected += 0x002000;
            EXPECT_EQ(parent.getPixel(x, y), expected) << x << "," << y;
        }
}

TEST(PixelImageDrawing, VerticalSpanCoverage)
{
    struct Case
    {
        float y0, y1;
        uint32_t colour;
        float intensity;
        std::vector<uint32_t> rows; // rows 0..7
    };
    // Each row gets light by the share of it that is covered. From 2.25 to 4.5 that is 0.75 of row
    // 2, row 3 in full and half of row 4. For 255 this gives 191, 255 and 127, and clearing the
    // lowest red and green bits turns 0xBFBFBF into 0xBEBEBF. The order of the ends does not
    // matter.
    const Case cases[] = {
        {2.25f, 4.5f, 0xFFFFFF, 1.0f, {0, 0, 0xBEBEBF, 0xFEFEFF, 0x7E7E7F, 0, 0, 0}},
        {4.5f, 2.25f, 0xFFFFFF, 1.0f, {0, 0, 0xBEBEBF, 0xFEFEFF, 0x7E7E7F, 0, 0, 0}},
        {4.5f, 2.25f, 0xC00000, 0.5f, {0, 0, 0x480000, 0x600000, 0x300000, 0, 0, 0}},
        {3.25f, 3.75f, 0xFFFFFF, 1.0f, {0, 0, 0, 0x7E7E7F, 0, 0, 0, 0}},
        {5.0f, 5.0f, 0xFFFFFF, 1.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Clipped at the top; reaches the bottom row but no further.
        {-1.5f, 1.5f, 0xFFFFFF, 1.0f, {0xFEFEFF, 0x7E7E7F, 0, 0, 0, 0, 0, 0}},
        {6.5f, 9.0f, 0x0000C0, 1.0f, {0, 0, 0, 0, 0, 0, 0x60, 0xC0}},
        {1e30f, -1e30f, 0x000080, 1.0f, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        // Intensity outside 0..1 is clamped, so no channel spills into the next.
        {0.0f, 1.0f, 0x0000FF, 3.0f, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
        {0.0f, 1.0f, 0x0000FF, -1.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelImage image(3, 8);
        image.fill(0);
        image.addVerticalSpan(1, c.y0, c.y1, c.colour, c.intensity);
        EXPECT_EQ(column(image, 1), c.rows) << c.y0 << " to " << c.y1 << " intensity " << c.intensity;
        // The span is one column wide, so its neighbours on both sides must stay black.
        EXPECT_EQ(column(image, 0), std::vector<uint32_t>(8, 0));
        EXPECT_EQ(column(image, 2), std::vector<uint32_t>(8, 0));
    }
}

TEST(PixelImageDrawing, VerticalSpanIgnoresColumnsOutsideAndNonFiniteEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PixelImage image(2, 4);
    image.fill(0);
    image.addVerticalSpan(-1, 0.0f, 4.0f, 0xFFFFFF, 1.0f);
    image.addVerticalSpan(2, 0.0f, 4.0f, 0xFFFFFF, 1.0f);
    image.addVerticalSpan(0, 1.0f, inf, 0xFFFFFF, 0.0f);
    image.addVerticalSpan(0, -inf, 1.0f, 0xFFFFFF, 1.0f);
    // Comparisons with NaN are false, so an ordinary range check may let it through. As an end or
    // as the intensity it must draw nothing.
    image.addVerticalSpan(1, nan, 1.0f, 0xFFFFFF, 1.0f);
    image.addVerticalSpan(1, 0.0f, 2.0f, 0xFFFFFF, nan);
    EXPECT_TRUE(litPixels(image).empty());
}

TEST(PixelImageGamma, ChannelTables)
{
    struct Case
    {
        uint32_t in, out;
    };
    // Red 2.2, green 2.0, blue 2.4.
    const Case cases[] = {
        {0x808080, 0xBAB5BF}, // 128 -> 186 / 181 / 191
        {0x101010, 0x484050}, // 16 -> 72 / 64 / 80
        {0x010101, 0x151019}, // 1 -> 21 / 16 / 25
        {0x080808, 0x352D3C},
        {0xFFFFFF, 0xFFFFFF},
        {0x000000, 0x000000},
        {0xC00000, 0xE00000},
        {0xFF000080, 0x0000BF}, // the top byte is cleared
    };
    PixelImage image(1, 8);
    // Written through pixelAt so that each row holds a different input and one pass covers the
    // whole table.
    for (int i = 0; i < 8; ++i)
        image.pixelAt(0, i) = cases[i].in;
    image.applyGamma(2.2f, 2.0f, 2.4f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.getPixel(0, i), cases[i].out) << std::hex << cases[i].in;
}

TEST(PixelImageGamma, UnityLeavesEverythingAndAnyOtherValueClearsTheTopByte)
{
    PixelImage image(2, 1);
    // Both pixels carry something in the top byte, which shows whether a gamma call touched the
    // image at all.
    const auto reset = [&] {
        image.pixelAt(0, 0) = 0xAB123456;
        image.pixelAt(1, 0) = 0x01FFFFFF;
    };
    reset();
    image.applyGamma(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(image.getPixel(0, 0), 0xAB123456u);
    EXPECT_EQ(image.getPixel(1, 0), 0x01FFFFFFu);
    image.applyGamma(1.0f);
    EXPECT_EQ(image.getPixel(0, 0), 0xAB123456u);

    // One channel that differs from 1 is enough to process the whole pixel: the top byte is
    // cleared, while red and green keep their values.
    image.applyGamma(1.0f, 1.0f, 1.01f);
    EXPECT_EQ(image.getPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(image.getPixel(0, 0) & 0xFFFF00, 0x123400u);
    EXPECT_EQ(image.getPixel(1, 0), 0xFFFFFFu);

    // Puts the top bytes back, as the previous call has cleared them.
    reset();
    image.applyGamma(2.0f); // one table shared by all channels
    EXPECT_EQ(image.getPixel(1, 0), 0xFFFFFFu);
    image.pixelAt(0, 0) = 0x808080;
    image.applyGamma(2.0f);
    EXPECT_EQ(image.getPixel(0, 0), 0xB5B5B5u);
}

TEST(PixelImageGamma, RespectsTheStrideOfAView)
{
    PixelImage parent(4, 2);
    parent.fill(0x808080);
    PixelImage view(parent, 1, 0, 2, 2);
    view.applyGamma(2.0f);
    // The view covers columns 1 and 2. Stepping by its width of 2 instead of the parent's 4 would
    // change column 3 of the first row and column 0 of the second.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(parent.getPixel(x, y), (x == 1 || x == 2) ? 0xB5B5B5u : 0x808080u) << x << "," << y;
}
