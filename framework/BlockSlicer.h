#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MusicPlugin;

// Cutting an audio block at the sample offsets of timed events (MIDI, parameter
// changes), so that every event takes effect at its own sample whatever the
// format that delivered it.

// Calls apply(i) for each of eventCount events in order and process(start, count) for
// each non-empty stretch of the block between them, so that each event takes effect at
// its own sample. Offsets beyond the block apply after its last sample; an offset before
// the current position applies at the current position (hosts are not trusted to sort).
template <typename OffsetAt, typename Apply, typename Process>
void processInSlices(int32_t frames, size_t eventCount, OffsetAt offsetAt, Apply apply, Process process)
{
    const int64_t end = frames > 0 ? frames : 0;
    int64_t position = 0;
    for (size_t i = 0; i < eventCount; ++i) {
        int64_t offset = static_cast<int64_t>(offsetAt(i));
        if (offset > end)
            offset = end;
        if (offset > position) {
            process(static_cast<int32_t>(position), static_cast<int32_t>(offset - position));
            position = offset;
        }
        apply(i);
    }
    if (end > position)
        process(static_cast<int32_t>(position), static_cast<int32_t>(end - position));
}

// The channel pointer arrays of one slice: the block's pointers advanced to
// the slice's first sample. Sized once for the plug-in's channel counts, so
// that cutting a block allocates nothing.
class ChannelSlice {
public:
    explicit ChannelSlice(const MusicPlugin& plugin);

    const float* const* inputs(const float* const* block, int32_t start)
    {
        for (size_t i = 0; i < inputPointers.size(); ++i)
            inputPointers[i] = block[i] + start;
        return inputPointers.data();
    }

    float* const* outputs(float* const* block, int32_t start)
    {
        for (size_t i = 0; i < outputPointers.size(); ++i)
            outputPointers[i] = block[i] + start;
        return outputPointers.data();
    }

    // The plug-in's process on samples start .. start + count - 1 of the block.
    void process(MusicPlugin& plugin, const float* const* inputBlock, float* const* outputBlock, int32_t start,
                 int32_t count);

private:
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
};
