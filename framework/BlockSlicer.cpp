/*
 * Sizes the pointer arrays from the plug-in's channel counts and overwrites them on each call, so
 * one ChannelSlice serves successive slices.
 */
#include "framework/BlockSlicer.h"

#include <algorithm>

#include "framework/MusicPlugin.h"

// The max with 0 keeps a negative count from becoming a huge size_t.
ChannelSlice::ChannelSlice(const MusicPlugin& plugin)
    : inputPointers(static_cast<size_t>(std::max(plugin.getNumInputs(), 0))),
      outputPointers(static_cast<size_t>(std::max(plugin.getNumOutputs(), 0)))
{
}

void ChannelSlice::process(MusicPlugin& plugin, const float* const* inputBlock, float* const* outputBlock,
                           int32_t start, int32_t count)
{
    plugin.process(inputs(inputBlock, start), outputs(outputBlock, start), count);
}
