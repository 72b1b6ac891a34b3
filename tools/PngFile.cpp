/*
 * Encodes an image in memory as a PNG through libpng, and writePng passes the bytes on to
 * writeOutput. encodePng unpacks the pixels into packed RGB rows, encodeRows drives libpng, and
 * appendData collects what it produces in a string reached through PngSink. Errors inside libpng
 * come back by longjmp as text in the caller's buffer, and encodePng turns them into ToolError.
 */
#include "tools/PngFile.h"

#include "gui/PixelImage.h"
#include "tools/OutputTarget.h"
#include "tools/ToolError.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct PngSink
{
    std::string* out;
    bool failed;
};

void appendData(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // No exception may unwind through libpng.
    try {
        sink->out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        sink->failed = true;
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// Must not return, since libpng expects its error handler to leave; the jump lands at the setjmp
// in encodeRows. The error pointer is the 256-byte buffer given to png_create_write_struct, so at
// most 255 characters are copied.
void onError(png_structp png, png_const_charp message)
{
    auto* buffer = static_cast<char*>(png_get_error_ptr(png));
    std::strncpy(buffer, message ? message : "unknown error", 255);
    // strncpy adds no zero byte to a message of 255 characters or more.
    buffer[255] = '\0';
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors, which longjmp would skip.
bool encodeRows(png_bytep* rows, int width, int height, PngSink* sink, char* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
    if (!png) {
        std::strcpy(error, "cannot start libpng");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strcpy(error, "cannot start libpng");
        return false;
    }
    // An error in one of the calls below returns here a second time with a nonzero value, so both
    // structs are freed on that path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, appendData, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string encodePng(const PixelImage& image)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    // Also keeps negative sizes out of the casts to size_t below, where they would become huge.
    if (width <= 0 || height <= 0)
        throw ToolError("cannot write an empty picture");
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With width 4, row 2 starts at byte 24; the pixel 0x112233 becomes the bytes 0x11, 0x22,
        // 0x33.
        unsigned char* row = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        rows[static_cast<std::size_t>(y)] = row;
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = image.getPixel(x, y);
            row[3 * x] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<unsigned char>(pixel & 0xFF);
        }
    }
    std::string out;
    PngSink sink{&out, false};
    char error[256] = {0};
    if (!encodeRows(rows.data(), width, height, &sink, error))
        throw ToolError(std::string("cannot encode the picture: ") + error);
    return out;
}

void writePng(const std::filesystem::path& path, const PixelImage& image)
{
    writeOutput(path, encodePng(image), "a PNG picture");
}
