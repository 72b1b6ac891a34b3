/*
 * Forwards parameter changes and pointer input to an equaliser and its GUI, with no host or window
 * in between, and renders that GUI into an image whose pixels it returns as a plain vector. Two
 * such vectors can then be compared pixel by pixel.
 */
#include "tests/editor/EditorMirror.h"

#include "equaliser/Borvane.h"
#include "framework/ParameterList.h"
#include "gui/BorvaneGui.h"
#include "gui/PixelImage.h"

// The order matters: gui is built on plugin, so plugin must be constructed first and destroyed
// last.
struct EditorMirror::Parts {
    Borvane plugin;
    BorvaneGui gui{plugin};
    PixelImage image{BorvaneGui::guiWidth, BorvaneGui::guiHeight};
};

EditorMirror::EditorMirror() : parts(std::make_unique<Parts>()) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
EditorMirror::~EditorMirror() = default;

std::vector<uint32_t> EditorMirror::picture()
{
    PixelImage& image = parts->image;
    parts->gui.draw(image);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()));
    // The top byte is masked off, so only colour is compared.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.push_back(image.getPixel(x, y) & 0xFFFFFF);
    return pixels;
}

void EditorMirror::setParameter(int32_t index, float value)
{
    parts->plugin.getParameters().setNormalized(index, value);
}

float EditorMirror::getParameter(int32_t index) const
{
    return parts->plugin.getParameters().getNormalized(index);
}

int32_t EditorMirror::parameterCount() const
{
    return parts->plugin.getParameters().size();
}

void EditorMirror::mouseDown(int x, int y)
{
    parts->gui.mouseDown(x, y);
}

void EditorMirror::mouseMove(int x, int y)
{
    parts->gui.mouseMove(x, y);
}

void EditorMirror::mouseUp(int x, int y)
{
    parts->gui.mouseUp(x, y);
}

void EditorMirror::mouseWheel(int x, int y, int notches)
{
    // Every notch carries time 0, so no time passes between them for the GUI.
    parts->gui.mouseWheel(x, y, notches, 0);
}

void EditorMirror::setModifiers(uint32_t modifiers)
{
    parts->gui.setModifiers(modifiers);
}

void EditorMirror::resize(int width, int height)
{
    parts->gui.setSize(width, height);
    // Reads back the size the GUI settled on, so the image matches it and not the request.
    parts->gui.getSize(width, height);
    parts->image.allocate(width, height);
}

long firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // Different lengths also give 0, like a difference in the first pixel. Otherwise index 1000 in
    // a picture 512 wide means row 1, column 488.
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return -1;
}
