// What an X11 window shows, read back from the server, as 0xRRGGBB row by
// row. Plain types only: Xlib's names clash with the framework's.
#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

// Empty when the window cannot be read (gone, or smaller than asked).
std::vector<uint32_t> readX11Pixels(_XDisplay* display, unsigned long window, int width, int height);
