// The one check mechanism of the host scenarios: a scenario records what it
// found wrong, in words, and goes on or stops as it sees fit. Callable from
// any thread; only the first failures of a scenario are kept in full.
#pragma once

#include <atomic>
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

// MinGW's printf checks follow the system's runtime, which lacks %zu; the C
// library used there has it.
#if defined(__MINGW32__)
#define VALIDATE_PRINTF gnu_printf
#else
#define VALIDATE_PRINTF printf
#endif

class Checks {
public:
    // Records a failure when ok is false; returns ok.
    bool expect(bool ok, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(VALIDATE_PRINTF, 3, 4)))
#endif
        ;

    int failureCount() const { return failures.load(); }
    const std::vector<std::string>& getMessages() const { return messages; }

private:
    std::atomic<int> failures{0};
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::vector<std::string> messages;
};

// Runs one scenario's body with its checks, as the scenario programs report
// it: "[ RUN  ] name", the failures' messages, "[ PASS ] name (N ms)" or
// FAIL. An exception out of the body counts as a failure. True when every
// check passed.
bool runScenario(const std::string& name, Checks& checks, const std::function<void()>& body);

// Index of the first sample that is not finite, or -1.
int firstNonFinite(const float* samples, int count);

class StereoBuffers;
// The checks every processed block gets: guard zones intact, input
// untouched, output finite and within bound. Returns false (having recorded
// why) on the first fault.
bool checkedBlock(Checks& checks, const StereoBuffers& buffers, int frames, float bound, const std::string& where);

// printf into a string, for the checks' messages.
std::string format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(VALIDATE_PRINTF, 1, 2)))
#endif
    ;
