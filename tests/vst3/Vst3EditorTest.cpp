#include "tests/vst3/Vst3EditorTest.h"

int runEditorScenario(const Vst3Module& /*module*/, const vst3::Uid& /*classId*/)
{
    return 77;
}
