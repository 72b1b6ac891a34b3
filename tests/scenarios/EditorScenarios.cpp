// The editor as hosts use it: opened in a window of theirs, idled, closed,
// and opened again, also while audio runs.
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/Threads.h"
#include "tests/scenarios/HostTools.h"

#include <atomic>
#include <memory>

namespace {

bool openAndClose(HostContext& context, HostInstance& instance, HostWindow& parent, int opening)
{
    if (!context.expect(instance.openEditor(parent), "opening %d: the editor did not open", opening))
        return false;
    for (int i = 0; i < 3; ++i)
        instance.idleEditor();
    const int open = parent.settledChildCount(1);
    instance.closeEditor();
    parent.pump();
    if (!context.expect(open == 1, "opening %d: %d child windows while open", opening, open))
        return false;
    return parentPerOpening
        || context.expect(parent.settledChildCount(0) == 0, "opening %d: the editor's window stayed after closing",
                          opening);
}

// False, saying so, where there is no editor to open: a plug-in without one,
// or LV2, whose UI is a library of its own.
bool editorExpected(HostContext& context)
{
    if (!context.editor)
        std::printf("    skipped: no editor to open through the %s driver\n", context.driver.format());
    return context.editor;
}

void openAndCloseRepeatedly(HostContext& context)
{
    if (!editorExpected(context))
        return;
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    const int openings = context.quick ? 20 : 100;
    auto parent = std::make_unique<HostWindow>();
    for (int n = 0; n < openings; ++n) {
        if (parentPerOpening && n > 0)
            parent = std::make_unique<HostWindow>();
        if (!openAndClose(context, *instance, *parent, n))
            return;
    }
}

void editorWhileAudioRuns(HostContext& context)
{
    if (!editorExpected(context))
        return;
    auto instance = context.driver.create();
    instance->setUp(44100, 256);
    applyChanges(*instance, busySetting(*instance));
    std::atomic<bool> running{true};
    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            StereoBuffers buffers(256);
            Noise noise(81);
            while (running) {
                buffers.fillNoise(noise, 256, 0.5f);
                if (!processChecked(context, *instance, buffers, 256, extremeBound, "audio with the editor"))
                    break;
            }
            return;
        }
        auto parent = std::make_unique<HostWindow>();
        for (int n = 0; n < (context.quick ? 5 : 20); ++n) {
            if (parentPerOpening && n > 0)
                parent = std::make_unique<HostWindow>();
            if (!openAndClose(context, *instance, *parent, n))
                break;
        }
        running = false;
    });
}

} // namespace

void addEditorScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"editor-open-close", "the editor opens in the host's window, idles and closes, again and again",
                    hostEditor, openAndCloseRepeatedly});
    list.push_back({"editor-while-audio-runs", "the editor opens and closes while the audio thread processes",
                    hostEditor | hostThreads, editorWhileAudioRuns});
}
