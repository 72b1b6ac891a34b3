#pragma once

#include <cstdint>

class PixelImage;

// What a GUI may ask of whatever hosts it. A GUI never deletes its callback.
class MusicPluginGuiCallback {
public:
    // Something the GUI shows has changed. Called from whichever thread changed
    // it; the host only records the request and draws later, from its idle
    // processing.
    virtual void requestRedraw() = 0;

    // Edits made in the GUI itself, so that a host can record automation and
    // keep its own controls in step. The index is the parameter's position in
    // the plug-in's ParameterList. A drag is beginEdit, any number of
    // parameterChanged and endEdit for each parameter it moves; a click that
    // flips a switch is one beginEdit, parameterChanged, endEdit.
    virtual void beginEdit(int32_t parameterIndex) { (void)parameterIndex; }
    virtual void parameterChanged(int32_t parameterIndex, float normalizedValue)
    {
        (void)parameterIndex;
        (void)normalizedValue;
    }
    virtual void endEdit(int32_t parameterIndex) { (void)parameterIndex; }

protected:
    ~MusicPluginGuiCallback() = default;
};

// A plug-in's editor, independent of any host or window system. It reports a
// fixed size, paints itself into a PixelImage of that size and receives the
// left button and mouse movement in the image's coordinates (origin top left,
// y downwards). While the button is down the host holds the capture, so moves
// and the release may arrive with coordinates outside the picture.
//
// A frame is takeSnapshot, then draw. takeSnapshot is the only part of a
// frame that reads the plug-in, so a host that serialises the plug-in with a
// lock holds it around takeSnapshot and the mouse handlers only, never
// around draw.
class MusicPluginGui {
public:
    virtual ~MusicPluginGui() = default;

    // Called once, before any window exists.
    virtual void setCallback(MusicPluginGuiCallback* callback) = 0;
    // Asked once; the size stays fixed for the life of the GUI.
    virtual void getSize(int& width, int& height) const = 0;
    // Copies what the next draw shows from the plug-in; quick, allocates
    // nothing.
    virtual void takeSnapshot() = 0;
    // Paints the whole picture into an image of exactly that size, from the
    // snapshot taken since the last draw (or from the plug-in itself when
    // none was: then it must be serialised like takeSnapshot).
    virtual void draw(PixelImage& image) = 0;
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
};
