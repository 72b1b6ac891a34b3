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

    // The whole frame, row by row, as 0xRRGGBB.
    std::vector<uint32_t> picture();
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index) const;
    int32_t parameterCount() const;
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// Where two pictures first differ, for messages; -1 when they are equal.
long firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
