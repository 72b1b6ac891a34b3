#pragma once

#include <cstdint>
#include <cstdio>

// A one-line progress bar redrawn in place on a terminal; does nothing when
// disabled, so callers need no checks of their own.
class ProgressBar
{
public:
    // Shows the bar on stream when enabled; total is the amount of work.
    // Where the total is not known (0) and the work comes at unitsPerSecond
    // (frames of audio), the line shows the time done instead.
    ProgressBar(std::FILE* stream, const char* label, uint64_t total, bool enabled, double unitsPerSecond = 0);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(uint64_t done);
    // Clears the line, leaving the terminal as it was.
    void finish();

    // True when stream is a terminal; the tool shows the bar only then.
    static bool isTerminal(std::FILE* stream);

private:
    void draw(int percent);
    void drawTime(uint64_t seconds);

    std::FILE* stream;
    const char* label;
    uint64_t total;
    bool enabled;
    double unitsPerSecond;
    bool shown = false;
    int lastPercent = -1;
    uint64_t lastSeconds = UINT64_MAX;
};
