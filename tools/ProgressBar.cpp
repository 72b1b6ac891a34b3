/*
 * Draws a single line with a carriage return and no newline, so that each drawing covers the one
 * before. update picks a percentage bar, or a clock when the total is unknown, and skips the
 * drawing if the figure is the same as last time. finish blanks the line, and the destructor calls
 * it so that an exception clears it too.
 */
#include "tools/ProgressBar.h"

#include <string>
#include <unistd.h>

namespace {
constexpr int barWidth = 40;
}

// The label is kept as a pointer, so its text must outlive the bar.
ProgressBar::ProgressBar(std::FILE* stream_, const char* label_, uint64_t total_, bool enabled_,
                         double unitsPerSecond_)
    : stream(stream_), label(label_), total(total_), enabled(enabled_ && stream_ != nullptr),
      unitsPerSecond(unitsPerSecond_)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::isTerminal(std::FILE* stream)
{
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

void ProgressBar::update(uint64_t done)
{
    if (!enabled)
        return;
    // 96000 frames at 48000 a second make 2, shown as 0:02.
    if (total == 0 && unitsPerSecond > 0) {
        const auto seconds = static_cast<uint64_t>(static_cast<double>(done) / unitsPerSecond);
        if (seconds != lastSeconds)
            drawTime(seconds);
        return;
    }
    // Clamping keeps the bar within 0 to 100 when more than total is done; 1 of 3 gives 33.
    const uint64_t clamped = total == 0 ? 0 : (done > total ? total : done);
    const int percent = total == 0 ? 0 : static_cast<int>(clamped * 100 / total);
    // Redraw only when the figure changes: a terminal is slow next to the work.
    if (percent != lastPercent)
        draw(percent);
}

void ProgressBar::draw(int percent)
{
    lastPercent = percent;
    const int filled = percent * barWidth / 100;
    std::string line = "\r";
    line += label;
    line += " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(barWidth - filled), ' ');
    line += "] ";
    line += std::to_string(percent);
    line += "%";
    std::fputs(line.c_str(), stream);
    std::fflush(stream);
    shown = true;
}

void ProgressBar::drawTime(uint64_t seconds)
{
    lastSeconds = seconds;
    const uint64_t hours = seconds / 3600;
    const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
    char clock[32];
    if (hours > 0)
        std::snprintf(clock, sizeof clock, "%llu:%02u:%02u", static_cast<unsigned long long>(hours), minutes,
                      static_cast<unsigned>(seconds % 60));
    else
        std::snprintf(clock, sizeof clock, "%u:%02u", minutes, static_cast<unsigned>(seconds % 60));
    const std::string line = std::string("\r") + label + " " + clock + " of audio done";
    std::fputs(line.c_str(), stream);
    std::fflush(stream);
    shown = true;
}

void ProgressBar::finish()
{
    if (!shown)
        return;
    shown = false;
    // Blank the line and return to its start so the next message begins clean.
    std::string blank = "\r";
    // The 8 covers " [", "] " and "100%"; the time line is shorter than that.
    blank.append(std::string(label).size() + barWidth + 8, ' ');
    blank += "\r";
    std::fputs(blank.c_str(), stream);
    std::fflush(stream);
}
