// Hosts may save state while run() goes on: every saved bank is a whole one.
#include "framework/PresetText.h"
#include "tests/lv2/Lv2Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Lv2Threads, SaveWhileRunning)
{
    Lv2Instance p;
    // Build the world's URIDs before two threads use the map.
    const std::string first = p.bankText();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(64, 0.1f), right(64, -0.1f), outLeft(64), outRight(64);
        for (int n = 0; n < 3000; ++n) {
            p.port(p.index("A_centerFreq")) = static_cast<float>(100 + n % 900);
            p.port(p.index("B_peakingGain")) = static_cast<float>(n % 24 - 12);
            p.run(left.data(), right.data(), outLeft.data(), outRight.data(), 64);
        }
        done = true;
    });
    int saves = 0;
    while (!done || saves < 10) {
        const std::string text = p.bankText();
        std::vector<Preset> bank;
        ASSERT_NO_THROW(readBank(bank, text));
        ASSERT_EQ(bank.size(), 1u);
        EXPECT_EQ(bank[0].values.size(), 31u);
        ++saves;
    }
    audio.join();
}
