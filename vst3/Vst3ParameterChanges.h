// The points of a block's parameter queues, merged into sample order
// without allocating: each call of nextOffset picks the queue whose next
// point comes first, applyNext applies that point.
#pragma once

#include "vst3/Vst3Abi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Param;
class ParameterList;

// A normalised value as VST 3 carries it: 0 to 1, never NaN.
inline bool isNormalized(double value) { return value >= 0.0 && value <= 1.0; }

class Vst3ParameterChanges {
public:
    explicit Vst3ParameterChanges(size_t parameterCount);
    // Returns the number of points of queues for known parameters.
    size_t start(vst3::IParameterChanges* changes, const ParameterList& parameters) noexcept;
    int64_t nextOffset() noexcept;
    void applyNext() noexcept;

private:
    struct Cursor {
        vst3::IParamValueQueue* queue;
        Param* param;
        vst3::int32 count;
        vst3::int32 next;
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    bool load(Cursor& cursor) noexcept;
    std::vector<Cursor> cursors;
    size_t used = 0;
    size_t chosen = 0;
};
