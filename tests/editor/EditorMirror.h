// The picture and parameters a plug-in instance should show after the same
// requests: a second equaliser with its GUI, driven the same way in-process.
// Plain types only, so that window-system headers can sit beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class EditorMirror {
public:
    EditorMirror();
    ~EditorMirror();
    EditorMirror(const EditorMirror&) = delete;
    EditorMirror& operator=(const EditorMirror&) = delete;

    // The whole frame, row by row, as 0xRRGGBB, at the GUI's size
    // (512 x 256 unless resized).
    std::vector<uint32_t> picture();
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index) const;
    int32_t parameterCount() const;
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    void mouseWheel(int x, int y, int notches);
    // MusicPluginGui's flags: 1 Shift, 2 Ctrl.
    void setModifiers(uint32_t modifiers);
    // The GUI's nearest size and a picture of it.
    void resize(int width, int height);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// Where two pictures first differ, for messages; -1 when they are equal.
long firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
