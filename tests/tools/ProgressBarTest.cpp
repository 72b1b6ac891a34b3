/*
 * Draws progress bars into a temporary file and compares the characters written, carriage returns
 * included. The cases cover a known total, a disabled bar, a total of zero and an unknown total
 * shown as audio time.
 */
#include "tools/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads from the start to the end of the file. Stopping at the end matters: a bar may write on
// after it, and its output is appended.
std::string contents(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text.push_back(static_cast<char>(c));
    return text;
}

} // namespace

TEST(ProgressBar, DrawsPercentagesInPlaceAndClearsTheLine)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        ProgressBar bar(f, "rendering", 200, true);
        // 50 of 200 is 25%, so 10 of the 40 places are filled. 500 is beyond the total and is held
        // at 100%.
        bar.update(50);
        bar.update(51); // the same figure: no redraw
        bar.update(500);
        const std::string text = contents(f);
        EXPECT_EQ(text.find("\rrendering [##########" + std::string(30, ' ') + "] 25%"), 0u) << text;
        EXPECT_EQ(text.find("25%", 5), text.rfind("25%"));
        EXPECT_NE(text.find("[" + std::string(40, '#') + "] 100%"), std::string::npos);
    }
    // The bar has been destroyed by now, and its last character must return to the start of the
    // line.
    const std::string text = contents(f);
    EXPECT_EQ(text.back(), '\r');
    std::fclose(f);
}

TEST(ProgressBar, DisabledOrEmptyWorkWritesNothingHarmful)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        ProgressBar off(f, "rendering", 100, false);
        off.update(50);
    }
    EXPECT_EQ(contents(f), "");
    {
        ProgressBar empty(f, "rendering", 0, true);
        empty.update(0);
    }
    EXPECT_NE(contents(f).find("] 0%"), std::string::npos);
    std::fclose(f);
    EXPECT_FALSE(ProgressBar::isTerminal(nullptr));
}

TEST(ProgressBar, UnknownTotalShowsTheAudioTimeDone)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        ProgressBar bar(f, "rendering", 0, true, 44100);
        bar.update(1000);
        bar.update(2000);  // the same second: no redraw
        bar.update(44100 * 65);
        // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
        bar.update(44100 * 3723);
        const std::string text = contents(f);
        EXPECT_EQ(text, "\rrendering 0:00 of audio done\rrendering 1:05 of audio done"
                        "\rrendering 1:02:03 of audio done");
    }
    std::fclose(f);
}
