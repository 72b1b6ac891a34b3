// The host's user-interface thread at work while the audio thread processes:
// state saved and restored, parameters shown, read and mirrored. Run under
// ThreadSanitizer this shows any access that the locks do not serialise.
#include "tests/reliability/Threads.h"
#include "tests/vst3/AdaptorTestSupport.h"
#include "vst3/Vst3Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

TEST(Vst3AdaptorThreads, StateTextsAndMirrorWhileAudioRuns)
{
    DirectAdaptor adaptor;
    MemoryStream saved;
    ASSERT_EQ(adaptor.component()->getState(&saved), vst3::kResultOk);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    // A plain bool is enough: only the audio branch writes it, and it is read after runOnThreads.
    bool finite = true;
    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            Block block(256);
            // The lower bound keeps the final count true even if the other thread finishes its 300
            // rounds first.
            for (int n = 0; running || n < 20; ++n) {
                ParamChanges changes;
                // Walks through ids 1 to 30 with offsets inside the block: n = 45 changes id 16 at
                // frame 45 to 0.1.
                changes.add(static_cast<vst3::ParamID>(1 + n % 30), n % 256, (n % 11) / 10.0);
                processBlock(adaptor.processor(), block.in, block.out, 256, &changes);
                finite = finite && std::isfinite(block.outLeft[255]) && std::isfinite(block.outRight[0]);
                ++blocks;
            }
        } else {
            for (int n = 0; n < 300; ++n) {
                MemoryStream state;
                adaptor.component()->getState(&state);
                // Odd rounds put back the state just read, even rounds the one saved at the start,
                // so restoring can also undo the changes made since.
                MemoryStream restore(n % 2 ? state.data : saved.data);
                adaptor.component()->setState(&restore);
                const vst3::ParamID id = static_cast<vst3::ParamID>(n % 31);
                adaptor.controller()->setParamNormalized(id, (n % 7) / 6.0);
                vst3::String128 text{};
                adaptor.controller()->getParamStringByValue(id, 0.3, text);
                std::u16string typed(text);
                vst3::ParamValue value = 0;
                // The text is passed as a pointer to non-const characters, hence the copy in
                // typed.
                adaptor.controller()->getParamValueByString(id, &typed[0], value);
                adaptor.controller()->getParamNormalized(id);
            }
            running = false;
        }
    });
    EXPECT_TRUE(finite);
    EXPECT_GE(blocks.load(), 20);
}
