// Hosts may save state while run() goes on and takes new port values: every
// bank saved meanwhile is a whole one, with every parameter.
#include "framework/PresetText.h"
#include "tests/lv2/Lv2Checks.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

void wholeBanksSavedWhileRunning(Checks& checks)
{
    Lv2Instance p;
    // Build the world's URIDs before two threads use the map.
    p.bankText();
    const uint32_t centre = p.index("A_centerFreq"), gain = p.index("B_peakingGain");
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(64, 0.1f), right(64, -0.1f), outLeft(64), outRight(64);
        for (int n = 0; n < 3000; ++n) {
            p.port(centre) = static_cast<float>(100 + n % 900);
            p.port(gain) = static_cast<float>(n % 24 - 12);
            p.run(left.data(), right.data(), outLeft.data(), outRight.data(), 64);
        }
        done = true;
    });
    for (int saves = 0; !done || saves < 10; ++saves) {
        std::vector<Preset> bank;
        try {
            readBank(bank, p.bankText());
        } catch (const std::exception& e) {
            checks.expect(false, "save %d: the bank does not read: %s", saves, e.what());
            break;
        }
        if (!checks.expect(bank.size() == 1 && bank[0].values.size() == 31,
                           "save %d: %zu programs, the first with %zu values", saves, bank.size(),
                           bank.empty() ? size_t{0} : bank[0].values.size()))
            break;
    }
    audio.join();
}

} // namespace

void addLv2ThreadChecks(std::vector<Lv2Check>& list)
{
    list.push_back({"whole-banks-saved-while-running", lv2Threads, wholeBanksSavedWhileRunning});
}
