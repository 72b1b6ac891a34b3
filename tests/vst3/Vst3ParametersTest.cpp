// The controller's parameters as a VST 3 host lists and edits them: their
// info beside the VST 2 library's names, labels and texts, typed texts in
// their units, the plain values of lists, and the host's own values
// mirrored without being reported back.
#include "tests/reliability/HostChecks.h"
#include "tests/reliability/PluginHost.h"
#include "tests/vst3/Vst3HostTest.h"
#include "vst3/Vst3Text.h"

#include <cmath>

using namespace vst3;

void parametersAndTexts(const Vst3Subject& subject)
{
    Vst3Instance instance(subject.module, subject.classId);
    Instance reference(subject.vst2);
    IEditController* controller = instance.controller;
    CHECK_EQ(controller->getParameterCount(), reference.numParams());
    ParameterInfo info{};
    CHECK(controller->getParameterInfo(-1, info) != kResultOk);
    CHECK(controller->getParameterInfo(vst3ParameterCount, info) != kResultOk);

    for (int i = 0; i < vst3ParameterCount; ++i) {
        const ParamID id = static_cast<ParamID>(i);
        CHECK_EQ(controller->getParameterInfo(i, info), kResultOk);
        CHECK_EQ(info.id, id);
        const std::string title = utf16ToUtf8(info.title, 128);
        // VST 2 shows the first 8 characters of the same names and labels.
        CHECK_EQ(title.substr(0, 8), reference.parameterText(effGetParamName, i));
        CHECK_EQ(utf16ToUtf8(info.units, 128), reference.parameterText(effGetParamLabel, i));
        CHECK(info.flags & kCanAutomate);
        CHECK(!(info.flags & kIsBypass));
        const bool isSwitch = title.find("bypass") != std::string::npos || title.find("compensate") != std::string::npos;
        const bool isList = title.find("type") != std::string::npos;
        CHECK_EQ(info.stepCount, isSwitch ? 1 : isList ? 2 : 0);
        CHECK_EQ(static_cast<bool>(info.flags & kIsList), isList);
        CHECK_EQ(info.defaultNormalizedValue, controller->getParamNormalized(id));

        for (double value : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
            const std::string shown = stringByValue(controller, id, value);
            reference.setParameter(i, static_cast<float>(value));
            const std::string vst2Shown = reference.parameterText(effGetParamDisplay, i);
            CHECK_EQ(shown.substr(0, 8), vst2Shown);
            // What a value shows, the plug-in reads.
            std::u16string typed = toUtf16(shown);
            ParamValue read = -1;
            CHECK_EQ(controller->getParamValueByString(id, &typed[0], read), kResultOk);
        }
        // Reading and showing changed no value and told the host nothing.
        CHECK_EQ(controller->getParamNormalized(id), info.defaultNormalizedValue);
        std::u16string junk = toUtf16("not a value");
        ParamValue untouched = 0.125;
        CHECK_EQ(controller->getParamValueByString(id, &junk[0], untouched), kResultFalse);
        CHECK_EQ(untouched, 0.125);
    }
    CHECK(instance.handler.log.empty());

    // Typed in the units shown, with the unit-aware reader.
    const struct {
        ParamID id;
        const char* typed;
        const char* shown;
    } typedTexts[] = {{1, "1 kHz", "1000"}, {1, "250hz", "250"}, {4, "on", "on"}, {6, "Orfanidis", "orfanidis"}, {6, "kestro b", "kestroB"}};
    for (const auto& t : typedTexts) {
        std::u16string typed = toUtf16(t.typed);
        ParamValue read = -1;
        checkEqual(controller->getParamValueByString(t.id, &typed[0], read), kResultOk, t.typed, __LINE__);
        checkEqual(stringByValue(controller, t.id, read), std::string(t.shown), t.typed, __LINE__);
    }

    // Plain values of lists count their items; continuous ones stay 0..1.
    CHECK_EQ(controller->normalizedParamToPlain(6, 0.5), 1.0);
    CHECK_EQ(controller->normalizedParamToPlain(6, 1.0), 2.0);
    CHECK_EQ(controller->plainParamToNormalized(6, 2.0), 1.0);
    CHECK_EQ(controller->normalizedParamToPlain(1, 0.3), 0.3);

    // The host's own values reach the mirror and are not reported back.
    CHECK_EQ(controller->setParamNormalized(2, 0.25), kResultOk);
    CHECK(std::fabs(controller->getParamNormalized(2) - 0.25) < 1e-9);
    CHECK(controller->setParamNormalized(2, 1.5) != kResultOk);
    CHECK(controller->setParamNormalized(99, 0.5) != kResultOk);
    CHECK(std::fabs(controller->getParamNormalized(2) - 0.25) < 1e-9);
    CHECK(instance.handler.log.empty());
    String128 s{};
    CHECK(controller->getParamStringByValue(99, 0.5, s) != kResultOk);
}
