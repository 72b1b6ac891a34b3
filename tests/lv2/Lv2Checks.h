// What only LV2 has, checked through lilv as LV2 hosts see it: the Turtle,
// the control ports, the state through lilv and the orders in which hosts
// restore it, saves beside run(). The shared host scenarios (tests/scenarios)
// check the audio and the state every format has. Each file adds its checks
// to the list that lv2_hosttest runs.
#pragma once

#include "tests/lv2/GoldenPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/scenarios/Checks.h"

#include <cstdint>
#include <vector>

enum Lv2CheckTag : unsigned {
    lv2Threads = 1u << 0, // several threads at once (ThreadSanitizer runs these)
};

struct Lv2Check {
    const char* name;
    unsigned tags;
    void (*run)(Checks&);
};

void addLv2TurtleChecks(std::vector<Lv2Check>& list);
void addLv2PortChecks(std::vector<Lv2Check>& list);
void addLv2StateChecks(std::vector<Lv2Check>& list);
void addLv2RestoreOrderChecks(std::vector<Lv2Check>& list);
void addLv2ThreadChecks(std::vector<Lv2Check>& list);

// A node of the process's lilv world, freed with it.
class Lv2Node {
public:
    explicit Lv2Node(LilvNode* node) : node(node) {}
    ~Lv2Node() { lilv_node_free(node); }
    Lv2Node(const Lv2Node&) = delete;
    Lv2Node& operator=(const Lv2Node&) = delete;
    const LilvNode* get() const { return node; }

private:
    LilvNode* node;
};

Lv2Node lv2Uri(const char* uri);
Lv2Node lv2String(const char* text);

// A deterministic stereo signal and room for the output.
struct Lv2Signal {
    explicit Lv2Signal(size_t frames, uint32_t seed = 1000);
    void run(Lv2Instance& instance);
    std::vector<float> left, right, outLeft, outRight;
};

// A block through the instance, so that it applies its ports.
void runBlock(Lv2Instance& instance, uint32_t frames = 64);
// The golden settings on the ports, applied.
void setGolden(Lv2Instance& instance);
