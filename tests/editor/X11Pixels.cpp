/*
 * Fetches a rectangle from the window's top left corner as an XImage and unpacks it pixel by pixel
 * into plain numbers.
 */
#include "tests/editor/X11Pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<uint32_t> readX11Pixels(_XDisplay* display, unsigned long window, int width, int height)
{
    if (!window)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The mask drops whatever a pixel carries above its low 24 bits, such as padding in 32-bit
    // pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}
