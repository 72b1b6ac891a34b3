#pragma once

#include "equaliser/BiquadCoeffs.h"
#include "gui/BorvaneSnapshot.h"
#include "gui/MusicPluginGui.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Borvane;
class Param;
class PeakingSection;
class PixelImage;
class RealParam;
template <typename T>
class ValueListener;

// The equaliser's editor: a 512 x 256 picture of each band's and the whole
// equaliser's magnitude response on a logarithmic frequency axis (20 Hz to
// 20 kHz) and a decibel axis (+18 dB at the top, -18 dB at the bottom). Each
// band has a handle for centre frequency and gain, two handles for its width
// and a bar near the bottom that switches its bypass.
//
// The GUI watches the master gain, every band parameter and the sample rate
// and requests a redraw on each change, whoever made it. It changes
// parameters only through their setValue, clamped to their ranges, and
// reports its own edits to the callback (beginEdit / parameterChanged /
// endEdit).
//
// The plugin may be the one that processes audio or a UI-side mirror of it.
// Threads: takeSnapshot and the mouse handlers must be serialised with
// everything else that touches the plugin (for the live plug-in: the host's
// calls and audio processing); draw reads only the snapshot and needs no
// lock. onParameterChanged runs on whichever thread changed a parameter and
// only forwards to requestRedraw. Once the first frame is drawn, neither
// frames nor mouse events allocate.
class BorvaneGui : public MusicPluginGui {
public:
    static constexpr int guiWidth = 512;
    static constexpr int guiHeight = 256;

    explicit BorvaneGui(Borvane& plugin);
    ~BorvaneGui() override;

    BorvaneGui(const BorvaneGui&) = delete;
    BorvaneGui& operator=(const BorvaneGui&) = delete;

    void setCallback(MusicPluginGuiCallback* callback) override;
    void getSize(int& width, int& height) const override;
    void takeSnapshot() override;
    void draw(PixelImage& image) override;
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;

    void onParameterChanged(double value);
    void onParameterChanged(bool value);
    void onParameterChanged(BiquadCoeffs::PeakingType value);

    // -1: no drag; 0-4: gain handle of band A-E; 5-9: width handle of band A-E.
    int32_t getDragHandle() const { return dragHandle; }

private:
    struct Point
    {
        int x;
        int y;
    };
    struct WidthHandles
    {
        int upperX;
        int lowerX;
        int y;
    };

    template <typename T>
    std::unique_ptr<ValueListener<T>> makeListener();

    double xFromFrequency(double frequency, int width) const;
    double frequencyFromX(int x, int width) const;
    double yFromGainDb(double gainDb, int height) const;
    double gainDbFromY(int y, int height) const;
    Point gainHandlePosition(const BorvaneSnapshot::Band& band, int width, int height) const;
    WidthHandles widthHandlePositions(const BorvaneSnapshot::Band& band, int width, int height) const;

    void drawGrid(PixelImage& image) const;
    // The row of each curve at every column, from one response per band and
    // column.
    void computeCurves(int width, int height);

    void dragGainHandle(int band, int width, int height, int x, int y);
    void dragWidthHandle(int band, int width, int height, int x, int y);

    // setValue clamped to the parameter's range; tells the callback when the
    // value changed.
    void setClamped(RealParam& param, double value);
    int32_t indexOf(const Param& param) const;
    void beginDrag(int32_t handle);
    void endDrag();
    std::array<const Param*, 2> dragParameters(int32_t handle) const;

    Borvane* plugin;
    MusicPluginGuiCallback* callback = nullptr;
    // What draw shows; fresh from takeSnapshot until the next draw.
    BorvaneSnapshot frame;
    bool frameFresh = false;
    // The rows of the whole equaliser's curve (bands not bypassed, no master
    // gain) and of each band's, at columns 0..width; kept between frames.
    std::vector<double> totalRows;
    std::array<std::vector<double>, BorvaneSnapshot::numBands> bandRows;
    int32_t dragHandle = -1;
    const double minGainDb = -18.0;
    const double maxGainDb = 18.0;
    const double minFrequency = 20.0;
    const double maxFrequency = 20000.0;
};
