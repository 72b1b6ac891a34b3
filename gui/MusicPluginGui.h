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

    // The user asks for another size (a resize handle of the GUI's own),
    // already constrained by the GUI. Called from the GUI's input handlers;
    // the host only records it and resizes later, when it can.
    virtual void requestResize(int width, int height)
    {
        (void)width;
        (void)height;
    }

protected:
    ~MusicPluginGuiCallback() = default;
};

// A plug-in's editor, independent of any host or window system. It reports
// its size, paints itself into a PixelImage of that size and receives the
// left button and mouse movement in the image's coordinates (origin top left,
// y downwards). While the button is down the host holds the capture, so moves
// and the release may arrive with coordinates outside the picture.
//
// The operations after mouseMove came later and do nothing unless a GUI
// overrides them: another size (a fixed-size GUI keeps its own), the wheel,
// the modifier keys, the pointer's leaving and a clock for what times out.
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
    // The current size; asked again after each setSize.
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

    // Modifier keys, as flags.
    static constexpr uint32_t shiftKey = 1;
    static constexpr uint32_t controlKey = 2;

    // The size the GUI would take for a request of width x height: a GUI of
    // fixed size gives its own. Pure: changes nothing.
    virtual void constrainSize(int& width, int& height) const { getSize(width, height); }
    // Takes the constrained size of width x height; draw then expects an
    // image of that size. Touches no plug-in state.
    virtual void setSize(int width, int height)
    {
        (void)width;
        (void)height;
    }
    // Whether the host follows requestResize; the GUI may then offer a
    // handle to resize with. Touches no plug-in state.
    virtual void setHostCanResize(bool canResize) { (void)canResize; }
    // Wheel notches at (x, y), positive when turned away from the user, at
    // milliseconds on the steady clock that idle sees.
    virtual void mouseWheel(int x, int y, int notches, uint64_t milliseconds)
    {
        (void)x;
        (void)y;
        (void)notches;
        (void)milliseconds;
    }
    // The modifier keys held from now on (shiftKey | controlKey); the host
    // reports a change before the mouse event that comes with it. Touches no
    // plug-in state.
    virtual void setModifiers(uint32_t modifiers) { (void)modifiers; }
    // The pointer left the editor (not reported while the button is down).
    virtual void mouseLeave() {}
    // Called regularly from the host's idle processing with a steady clock,
    // so that what times out can end. Touches no plug-in state: needs no
    // lock.
    virtual void idle(uint64_t milliseconds) { (void)milliseconds; }
};
