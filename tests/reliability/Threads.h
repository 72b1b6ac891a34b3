// Runs functions on threads of their own. The Windows builds have no
// std::thread (their runtime's thread model), so they use the system's.
#pragma once

#include <functional>

// Calls body(0) to body(count - 1), each on its own thread, and returns when
// all have finished.
void runOnThreads(int count, const std::function<void(int)>& body);
void sleepMilliseconds(int milliseconds);
