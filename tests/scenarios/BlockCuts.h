// Changes at sample offsets for a format that takes changes only between
// blocks (VST 2, LV2): the host cuts the block at each offset, as such hosts
// do for automation. A change at or beyond the block's end applies after its
// last sample.
#pragma once

#include <algorithm>
#include <vector>

class BlockCuts {
public:
    void add(int index, double value, int offset) { pending.push_back({index, value, std::max(offset, 0)}); }
    bool empty() const { return pending.empty(); }

    // apply(index, value) for each change in its turn, run(start, frames)
    // for each stretch between them.
    template <typename Apply, typename Run>
    void process(int frames, Apply apply, Run run)
    {
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Change& a, const Change& b) { return a.offset < b.offset; });
        size_t next = 0;
        for (int position = 0;;) {
            for (; next < pending.size() && std::min(pending[next].offset, frames) <= position; ++next)
                apply(pending[next].index, pending[next].value);
            if (position >= frames)
                break;
            const int end = next < pending.size() ? std::min(pending[next].offset, frames) : frames;
            run(position, end - position);
            position = end;
        }
        pending.clear();
    }

private:
    struct Change {
        int index;
        double value;
        int offset;
    };
    std::vector<Change> pending;
};
