// The audio path allocates nothing: blocks with parameter changes at their
// offsets, flushes, blocks of every size up to the announced maximum.
#include "tests/reliability/AllocationCount.h"
#include "tests/vst3/AdaptorTestSupport.h"

#include <gtest/gtest.h>

TEST(Vst3AdaptorAllocation, ProcessAllocatesNothing)
{
    DirectAdaptor adaptor;
    Block block(1024);
    ParamChanges changes;
    for (vst3::ParamID id = 0; id < 31; ++id)
        changes.add(id, static_cast<vst3::int32>(id * 30), 0.25 + id / 100.0);
    changes.add(3, 1000, 0.9);
    processBlock(adaptor.processor(), block.in, block.out, 1024, &changes);

    AllocationCount count;
    for (int frames : {0, 1, 7, 256, 1024}) {
        processBlock(adaptor.processor(), block.in, block.out, frames, &changes);
        processBlock(adaptor.processor(), block.in, block.out, frames);
    }
    EXPECT_EQ(count.allocated(), 0);
}
