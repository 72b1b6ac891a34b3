/*
 * Starts one thread per index and joins them all before returning, through CreateThread on Windows
 * and std::thread elsewhere. On Windows a small record carries the function and the index into the
 * thread's entry point.
 */
#include "tests/reliability/Threads.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>

namespace {

struct ThreadStart {
    const std::function<void(int)>* body;
    int index;
};

DWORD WINAPI threadMain(LPVOID argument)
{
    const ThreadStart* start = static_cast<const ThreadStart*>(argument);
    (*start->body)(start->index);
    return 0;
}

} // namespace

void runOnThreads(int count, const std::function<void(int)>& body)
{
    // Sized in full before the first thread starts: the threads hold pointers into it, which a
    // reallocation would leave dangling.
    std::vector<ThreadStart> starts(static_cast<size_t>(count));
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        starts[static_cast<size_t>(i)] = {&body, i};
        HANDLE thread = CreateThread(nullptr, 0, threadMain, &starts[static_cast<size_t>(i)], 0, nullptr);
        // When no thread can be had, the index runs here on the calling thread, so body still sees
        // every index.
        if (thread)
            threads.push_back(thread);
        else
            body(i);
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

void sleepMilliseconds(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}

#else
#include <chrono>
#include <thread>

void runOnThreads(int count, const std::function<void(int)>& body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (auto& thread : threads)
        thread.join();
}

void sleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
#endif
