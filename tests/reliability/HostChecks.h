// Checks for the test hosts that load the built libraries: plain C++, so
// that they also cross-compile and run under Wine. Each failed check prints
// its scenario and line; the counts make the program's result.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

inline int passed = 0;
inline int failed = 0;
inline const char* currentScenario = "";

inline void check(bool ok, const std::string& what, int line)
{
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAILED [%s] line %d: %s\n", currentScenario, line, what.c_str());
}

template <typename A, typename B>
void checkEqual(const A& actual, const B& expected, const char* text, int line)
{
    if (actual == expected) {
        ++passed;
        return;
    }
    std::ostringstream out;
    out << text << ": got \"" << actual << "\", expected \"" << expected << "\"";
    check(false, out.str(), line);
}

#define CHECK(cond) check((cond), #cond, __LINE__)
#define CHECK_EQ(actual, expected) checkEqual((actual), (expected), #actual, __LINE__)
