// The host's user-interface thread tells the controller what it automates
// while the audio thread processes (the shared host scenario
// requests-while-audio-runs has the rest of the main thread's requests).
// Run under ThreadSanitizer this shows any access that the locks do not
// serialise.
#include "tests/reliability/Threads.h"
#include "tests/vst3/AdaptorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

TEST(Vst3AdaptorThreads, MirrorFollowsTheHostWhileAudioRuns)
{
    DirectAdaptor adaptor;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    bool finite = true;
    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            Block block(256);
            for (int n = 0; running || n < 20; ++n) {
                ParamChanges changes;
                changes.add(static_cast<vst3::ParamID>(1 + n % 30), n % 256, (n % 11) / 10.0);
                processBlock(adaptor.processor(), block.in, block.out, 256, &changes);
                finite = finite && std::isfinite(block.outLeft[255]) && std::isfinite(block.outRight[0]);
                ++blocks;
            }
        } else {
            for (int n = 0; n < 300; ++n) {
                const vst3::ParamID id = static_cast<vst3::ParamID>(n % 31);
                adaptor.controller()->setParamNormalized(id, (n % 7) / 6.0);
                const double shown = adaptor.controller()->getParamNormalized(id);
                EXPECT_TRUE(shown >= 0 && shown <= 1);
            }
            running = false;
        }
    });
    EXPECT_TRUE(finite);
    EXPECT_GE(blocks.load(), 20);
}
