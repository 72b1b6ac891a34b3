#pragma once

#include "equaliser/BiquadCoeffs.h"
#include "gui/BorvaneSnapshot.h"
#include "gui/MusicPluginGui.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Borvane;
class Param;
class PeakingSection;
class PixelImage;
class RealParam;
template <typename T>
class ValueListener;

// The equaliser's editor: a picture of each band's and the whole equaliser's
// magnitude response on a logarithmic frequency axis (20 Hz to 20 kHz) and a
// decibel axis (+18 dB at the top, -18 dB at the bottom). Each band has a
// handle for centre frequency and gain, two handles for its width and a bar
// near the bottom that switches its bypass.
//
// The picture is 512 x 256 or any larger size of the same shape up to
// 4096 x 2048, drawn at that resolution: curves per column, lines, handles
// and bars scaled. From 768 x 384 on it carries frequency and gain labels and
// a readout of the band under the pointer. Input works at every size: the
// wheel over a handle changes the band's Q, Shift makes a drag finer, Ctrl
// with a click on a handle sets the band's gain to 0 dB, and above
// 512 x 256 a corner handle asks the host for another size when the host can
// resize.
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
// only forwards to requestRedraw. Once the first frame at a size is drawn,
// neither frames nor mouse events allocate.
class BorvaneGui : public MusicPluginGui {
public:
    static constexpr int guiWidth = 512;
    static constexpr int guiHeight = 256;
    static constexpr int maxWidth = 4096;
    // From here on the picture carries labels and the readout.
    static constexpr int labelledWidth = 768;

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
    // The largest size of the picture's shape within width x height, from
    // 512 x 256 to 4096 x 2048; an even width, the height half of it.
    void constrainSize(int& width, int& height) const override;
    void setSize(int width, int height) override;
    void setHostCanResize(bool canResize) override;
    void mouseWheel(int x, int y, int notches, uint64_t milliseconds) override;
    void setModifiers(uint32_t modifiers) override;
    void mouseLeave() override;
    void idle(uint64_t milliseconds) override;

    void onParameterChanged(double value);
    void onParameterChanged(bool value);
    void onParameterChanged(BiquadCoeffs::PeakingType value);

    // -1: no drag; 0-4: gain handle of band A-E; 5-9: width handle of band A-E.
    int32_t getDragHandle() const { return dragHandle; }
    // The band the readout shows (-1: none): the one dragged, turned by the
    // wheel or under the pointer.
    int32_t getReadoutBand() const;
    // What the readout of that band shows, from the last snapshot; empty
    // without a band.
    std::string getReadoutText() const;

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

    // Sizes of the picture's parts at the current size.
    struct Layout
    {
        explicit Layout(int width);
        double scale;
        int lineWidth;
        int handleOffset; // from a handle's centre to its box's edge
        int64_t hitRadiusSquared;
        int barLeft;
        int barHeight;
        int cornerSize;
        int barTop(int band, int height) const;
    };

    double xFromFrequency(double frequency, int width) const;
    // x is a real column: a fine drag lands between columns.
    double frequencyFromX(double x, int width) const;
    double yFromGainDb(double gainDb, int height) const;
    double gainDbFromY(double y, int height) const;
    Point gainHandlePosition(const BorvaneSnapshot::Band& band, int width, int height) const;
    WidthHandles widthHandlePositions(const BorvaneSnapshot::Band& band, int width, int height) const;

    void drawGrid(PixelImage& image, const Layout& layout) const;
    void drawLabels(PixelImage& image, const Layout& layout) const;
    // Text of a fixed size, so that composing the readout allocates nothing.
    class TextBuffer;
    void composeReadout(int32_t band, TextBuffer& text) const;
    void drawReadout(PixelImage& image, const Layout& layout) const;
    void drawCornerHandle(PixelImage& image, const Layout& layout) const;
    bool showsCornerHandle() const;
    // The row of each curve at every column, from one response per band and
    // column.
    void computeCurves(int width, int height);

    // The handle nearest to (x, y) within reach, where the plug-in's values
    // put it now: -1, 0-4 (gain) or 5-9 (width), as dragHandle.
    int32_t handleAt(int x, int y) const;
    static int bandOfHandle(int32_t handle);
    void dragGainHandle(int band, double x, double y);
    void dragWidthHandle(int band, double x, double y);
    void resetGain(int band);
    void endWheel();
    void setHover(int32_t band);

    // setValue clamped to the parameter's range; tells the callback when the
    // value changed.
    void setClamped(RealParam& param, double value);
    int32_t indexOf(const Param& param) const;
    // The callback's begin, change and end of an edit of param, when there
    // is a callback and param is in the plug-in's list.
    void tellBegin(const Param& param);
    void tellChanged(const Param& param);
    void tellEnd(const Param& param);
    void beginDrag(int32_t handle, int x, int y);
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
    // Where the drag puts the handle: the pointer, moved a tenth as far
    // while Shift is held; and the pointer's last position.
    double dragX = 0.0;
    double dragY = 0.0;
    int lastX = 0;
    int lastY = 0;
    uint32_t modifiers = 0;
    int width = guiWidth;
    int height = guiHeight;
    bool hostCanResize = false;
    // A drag of the corner handle: the pointer's distance from the corner.
    bool resizing = false;
    int resizeGrabX = 0;
    int resizeGrabY = 0;
    int requestedWidth = 0;
    // The band under the pointer; the band the wheel turns (one gesture for
    // its Q) and when its last notch came.
    int32_t hoverBand = -1;
    int32_t wheelBand = -1;
    uint64_t lastNotch = 0;
    const double minGainDb = -18.0;
    const double maxGainDb = 18.0;
    const double minFrequency = 20.0;
    const double maxFrequency = 20000.0;
};
