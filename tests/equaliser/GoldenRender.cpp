// Renders the golden scenario and the design sweep in a Windows build, so
// that the test host can check that they give the same bits as the native
// build.
#include <cinttypes>
#include <cstdio>

#include "GoldenScenario.h"

int main()
{
    const uint64_t output = renderGoldenScenario();
    const uint64_t designs = hashDesignSweep();
    std::printf("output %016" PRIx64 ", designs %016" PRIx64 "\n", output, designs);
    int failures = 0;
    if (output != goldenHash) {
        std::fprintf(stderr, "output differs from the native build (%016" PRIx64 ")\n", goldenHash);
        ++failures;
    }
    if (designs != designSweepHash) {
        std::fprintf(stderr, "designs differ from the native build (%016" PRIx64 ")\n",
                     designSweepHash);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
