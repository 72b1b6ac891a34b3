// The editor scenario of the VST 3 test host: a plug view opened in a
// window of the host's and closed again, with the run loop served.
#pragma once

#include "vst3/Vst3Abi.h"

class Vst3Module;

// 0 when every check passed, 1 on a failure, 77 when there is no display.
int runEditorScenario(const Vst3Module& module, const vst3::Uid& classId);
