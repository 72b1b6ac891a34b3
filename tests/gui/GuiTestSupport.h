// What the GUI tests share: a callback that records what the GUI asks of
// its host (redraws, the edits it reports, the sizes it requests), the host
// indices of the band parameters, colours as the editor shows them, and a
// fixture with an equaliser and its editor.
#pragma once

#include "equaliser/Borvane.h"
#include "equaliser/PeakingSection.h"
#include "gui/BorvaneGui.h"
#include "gui/MusicPluginGui.h"
#include "gui/PixelImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct Event {
    std::string kind; // "begin", "changed", "end"
    int32_t index;
    float value;

    bool operator==(const Event& other) const
    {
        return kind == other.kind && index == other.index && (kind != "changed" || value == other.value);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << e.kind << "(" << e.index << (e.kind == "changed" ? ", " + std::to_string(e.value) : "") << ")";
}

class RecordingCallback : public MusicPluginGuiCallback {
public:
    void requestRedraw() override { ++redraws; }
    void beginEdit(int32_t index) override { events.push_back({"begin", index, 0.0f}); }
    void parameterChanged(int32_t index, float value) override { events.push_back({"changed", index, value}); }
    void endEdit(int32_t index) override { events.push_back({"end", index, 0.0f}); }
    void requestResize(int width, int height) override { resizes.emplace_back(width, height); }

    int redraws = 0;
    std::vector<Event> events;
    std::vector<std::pair<int, int>> resizes;
};


// Host indices: 0 master gain, then six per band in the order centre, gain,
// Q, bypass, compensation, type.
inline int32_t indexOf(int band, int offset)
{
    return 1 + 6 * band + offset;
}
constexpr int centre = 0;
constexpr int gain = 1;
constexpr int q = 2;
constexpr int bypass = 3;

// Colour after the editor's gamma correction.
inline uint32_t shown(uint32_t colour)
{
    PixelImage pixel(1, 1);
    pixel.fill(colour);
    pixel.applyGamma(2.2f, 2.0f, 2.4f);
    return pixel.getPixel(0, 0);
}

// An equaliser, its editor with a recording callback, and a picture of
// 512 x 256 to draw into.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { gui.setCallback(&callback); }

    // Band A at 1000 Hz, gain 2, Q 1: at 512 x 256 its gain handle is at
    // (289, 84), its width handles at columns 324 and 253 on row 106.
    void placeBandA()
    {
        PeakingSection& a = plugin.getSection(0);
        a.centerFreq.setValue(1000.0);
        a.peakingGain.setValue(2.0);
        a.Q.setValue(1.0);
    }

    const PixelImage& drawn()
    {
        gui.draw(image);
        return image;
    }

    Borvane plugin;
    BorvaneGui gui{plugin};
    RecordingCallback callback;
    PixelImage image{512, 256};
};
