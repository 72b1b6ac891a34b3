/*
 * Merges the host's queues of parameter points into one sequence by offset, without copying the
 * queues. start gives each usable queue a cursor holding its next readable point, nextOffset
 * chooses the cursor with the smallest offset, and applyNext sets that value and moves the cursor
 * on. Each applyNext needs a nextOffset before it. The cursors keep the host's queue pointers, so
 * those must stay valid until the last point is applied.
 */
#include "vst3/Vst3ParameterChanges.h"

#include "framework/Param.h"
#include "framework/ParameterList.h"

#include <limits>

using namespace vst3;

Vst3ParameterChanges::Vst3ParameterChanges(size_t parameterCount) : cursors(parameterCount) {}

bool Vst3ParameterChanges::load(Cursor& cursor) noexcept
{
    // The index advances before the result is checked, so an unreadable point is skipped and
    // cannot stall the loop.
    while (cursor.next < cursor.count) {
        int32 offset = 0;
        ParamValue value = 0;
        if (cursor.queue->getPoint(cursor.next++, offset, value) == kResultOk) {
            cursor.offset = offset;
            cursor.value = value;
            return true;
        }
    }
    return false;
}

size_t Vst3ParameterChanges::start(vst3::IParameterChanges* hostChanges,
                                                       const ParameterList& parameters) noexcept
{
    used = 0;
    if (!hostChanges)
        return 0;
    size_t points = 0;
    const int32 queues = hostChanges->getParameterCount();
    // Each known ID appears at most once, so there is a cursor for each.
    for (int32 i = 0; i < queues && used < cursors.size(); ++i) {
        IParamValueQueue* queue = hostChanges->getParameterData(i);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        // The ID is compared unsigned before the cast, so a huge one cannot turn into a negative
        // index.
        Param* param =
            id < static_cast<ParamID>(parameters.size()) ? parameters.get(static_cast<int32_t>(id)) : nullptr;
        const int32 count = queue->getPointCount();
        if (!param || count <= 0)
            continue;
        Cursor& cursor = cursors[used];
        cursor = Cursor{queue, param, count, 0, 0, 0.0};
        if (!load(cursor))
            continue;
        ++used;
        // Unreadable points count too, so the sum is an upper bound: with one of three unreadable
        // it is still 3, and the third round applies nothing.
        points += static_cast<size_t>(count);
    }
    return points;
}

int64_t Vst3ParameterChanges::nextOffset() noexcept
{
    chosen = used;
    for (size_t i = 0; i < used; ++i) {
        if (cursors[i].next < 0)
            continue;
        // With offsets 32 and 0 the second cursor wins; on a tie the earlier queue stays chosen.
        if (chosen == used || cursors[i].offset < cursors[chosen].offset)
            chosen = i;
    }
    // Points that could not be read leave nothing to apply: at once, no cut.
    return chosen == used ? std::numeric_limits<int64_t>::min() : cursors[chosen].offset;
}

void Vst3ParameterChanges::applyNext() noexcept
{
    if (chosen >= used)
        return;
    Cursor& cursor = cursors[chosen];
    if (isNormalized(cursor.value))
        cursor.param->setNormalized(cursor.value);
    // An exhausted queue is marked so that nextOffset passes it by.
    if (!load(cursor))
        cursor.next = -1;
    chosen = used;
}
