// Calls out of the format's order, as hosts make them: Ardour's
// teardown of an instance it only scanned (never activated, switched off
// anyway, the handler cleared after terminate), and what is refused: a
// block before activation, a second initialize, activation after
// terminate.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"

using namespace vst3;

void callsOutOfOrder(const Vst3Subject& subject)
{
    Vst3Instance scanned(subject.module, subject.classId);
    Signal s(64);
    CHECK_EQ(processBlock(scanned.processor, s.inputs(0), s.outputs(0), 64), kResultFalse);
    CHECK_EQ(scanned.component->initialize(&scanned.context), kResultFalse);
    CHECK_EQ(scanned.processor->setProcessing(0), kResultOk);
    CHECK_EQ(scanned.component->setActive(0), kResultOk);
    CHECK_EQ(scanned.handler.held(), 1);
    CHECK_EQ(scanned.component->terminate(), kResultOk);
    CHECK_EQ(scanned.handler.held(), 0);
    CHECK_EQ(scanned.component->setActive(1), kResultFalse);
    CHECK_EQ(scanned.controller->setComponentHandler(nullptr), kResultOk);
    CHECK(scanned.controller->createView("something else") == nullptr);
}
