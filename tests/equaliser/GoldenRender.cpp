// Renders the golden scenario in a Windows build, so that the test host can
// check that it produces the same bits as the native build.
#include <cinttypes>
#include <cstdio>

#include "GoldenScenario.h"

int main()
{
    const uint64_t hash = renderGoldenScenario();
    std::printf("%016" PRIx64 "\n", hash);
    if (hash != goldenHash) {
        std::fprintf(stderr, "output differs from the native build (%016" PRIx64 ")\n", goldenHash);
        return 1;
    }
    return 0;
}
