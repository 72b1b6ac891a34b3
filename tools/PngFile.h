#pragma once

#include <filesystem>
#include <string>

class PixelImage;

// The image's pixels (0xRRGGBB words) as an 8-bit RGB PNG file's bytes.
// Throws ToolError when libpng fails.
std::string encodePng(const PixelImage& image);

// Writes the image as an 8-bit RGB PNG to an OutputTarget: a regular file
// appears only when complete.
void writePng(const std::filesystem::path& path, const PixelImage& image);
