/*
 * Turns a scenario's checks into a count and messages, and reports the outcome on standard output.
 * The block checks go through expect, which counts each failure but words only the first ten;
 * runScenario prints those once the body has returned or thrown. The verdict rests on the count,
 * so 25 failures print ten messages and FAIL. Nothing resets the count, so each scenario needs a
 * Checks of its own.
 */
#include "tests/scenarios/Checks.h"

#include "tests/reliability/AudioBuffers.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

bool Checks::expect(bool ok, const char* format, ...)
{
    if (ok)
        return true;
    // The atomic increment gives each failing thread its own number, so ten failures get a message
    // whichever threads they come from.
    const int count = ++failures;
    if (count > 10)
        return false;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The lock covers just the append, as the text is already formatted in a local buffer.
    // getMessages does not take it, so read the list only when no thread can still fail a check.
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    messages.push_back(count == 10 ? std::string(text) + " (further failures not shown)" : std::string(text));
    busy.clear(std::memory_order_release);
    return false;
}

int firstNonFinite(const float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            return i;
    return -1;
}

bool checkedBlock(Checks& checks, const StereoBuffers& buffers, int frames, float bound, const std::string& where)
{
    if (!checks.expect(buffers.guardsIntact(), "%s: a block of %d frames wrote outside the buffers", where.c_str(),
                       frames))
        return false;
    if (!checks.expect(buffers.inputUnchanged(), "%s: a block of %d frames changed its input", where.c_str(), frames))
        return false;
    for (int c = 0; c < 2; ++c) {
        const float* out = buffers.output(c);
        const int bad = firstNonFinite(out, frames);
        // Comes before the bound: a NaN would fail that comparison too, but be reported as a
        // level.
        if (!checks.expect(bad < 0, "%s: a non-finite sample at channel %d frame %d", where.c_str(), c, bad))
            return false;
        for (int i = 0; i < frames; ++i)
            if (!checks.expect(std::fabs(out[i]) <= bound, "%s: %g at channel %d frame %d (bound %g)", where.c_str(),
                               out[i], c, i, bound))
                return false;
    }
    return true;
}

std::string format(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

bool runScenario(const std::string& name, Checks& checks, const std::function<void()>& body)
{
    std::printf("[ RUN  ] %s\n", name.c_str());
    // Flushed so that the name is out even if the body brings the process down.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    try {
        body();
    } catch (const std::exception& e) {
        checks.expect(false, "stopped by an exception: %s", e.what());
    } catch (...) {
        checks.expect(false, "stopped by an unknown exception");
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& message : checks.getMessages())
        std::printf("    %s\n", message.c_str());
    const bool ok = checks.failureCount() == 0;
    std::printf("[ %s ] %s (%lld ms)\n", ok ? "PASS" : "FAIL", name.c_str(), static_cast<long long>(ms));
    std::fflush(stdout);
    return ok;
}
