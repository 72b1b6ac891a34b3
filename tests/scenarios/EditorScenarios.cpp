// The editor as hosts use it: opened in a window of theirs, idled, dragged
// in, closed and opened again, also while audio runs, in an odd order, or
// left open when the instance goes.
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/Threads.h"
#include "tests/scenarios/HostTools.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace {

// What a host's loop does between two looks at the editor.
void idle(HostInstance& instance, HostWindow& parent, int times)
{
    for (int i = 0; i < times; ++i) {
        parent.pump();
        instance.idleEditor();
        parent.pump();
    }
}

bool openAndClose(HostContext& context, HostInstance& instance, HostWindow& parent, int opening)
{
    if (!context.expect(instance.openEditor(parent), "opening %d: the editor did not open", opening))
        return false;
    idle(instance, parent, 3);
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
// or a driver that cannot open it.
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
    auto parent = std::make_unique<HostWindow>();
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    const int openings = context.quick ? 20 : 100;
    int handles = -1;
    for (int n = 0; n < openings; ++n) {
        if (parentPerOpening && n > 0)
            parent = std::make_unique<HostWindow>();
        if (!openAndClose(context, *instance, *parent, n))
            return;
        // Counted after the first opening: libraries set up some things once.
        if (n == 0)
            handles = countProcessHandles();
    }
    parent.reset();
    const int after = countProcessHandles();
    context.expect(handles < 0 || after <= handles, "%d handles open after %d openings, %d after the first", after,
                   openings, handles);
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
            Noise values(82);
            const int count = instance->parameterCount();
            for (int n = 0; running; ++n) {
                // The host's automation comes with the blocks: what the
                // editor shows changes while it opens and closes.
                for (int i = n % 4; i < count; i += 4)
                    instance->setParameter(i, 0.5 + 0.5 * values.next(), (n * 13 + i) % 256);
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

void editsReachTheHost(HostContext& context)
{
    if (!editorExpected(context))
        return;
    HostWindow parent;
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    StereoBuffers buffers(512);
    Noise noise(83);
    const auto block = [&](const char* where) {
        buffers.fillNoise(noise, 512, 0.5f);
        return processChecked(context, *instance, buffers, 512, extremeBound, where);
    };
    if (!block("the block before the drag"))
        return;
    const std::string before = instance->savedBankText();
    if (!context.expect(instance->openEditor(parent), "the editor did not open"))
        return;
    idle(*instance, parent, 3);
    // The gain handles of the default bands sit at 750 Hz and 0 dB: x 268 on
    // the 20 Hz to 20 kHz axis, y 128 on the +-18 dB one. Drag one up and
    // to the right, and on past the window's edge.
    int x = 268;
    int y = 128;
    context.expect(parent.sendMouse(HostWindow::Mouse::press, x, y), "no editor window to click in");
    idle(*instance, parent, 1);
    for (int step = 0; step < 40; ++step) {
        x += 8;
        y -= 4;
        parent.sendMouse(HostWindow::Mouse::move, x, y);
        idle(*instance, parent, 1);
    }
    parent.sendMouse(HostWindow::Mouse::release, x, y);
    idle(*instance, parent, 3);
    // The host's audio goes on: it carries the edits to the plug-in's
    // processing, and brings what a format delivers with a block.
    const bool processed = block("the block after the drag");
    const EditorEdits edits = instance->editorEdits();
    instance->closeEditor();
    if (!processed || !context.expect(edits.changes > 0, "dragging a handle told the host of no change"))
        return;
    context.expect(edits.begins > 0 && edits.begins == edits.ends, "%d begin edits and %d end edits", edits.begins,
                   edits.ends);
    const int index = edits.lastIndex;
    if (context.expect(index >= 0 && index < instance->parameterCount(), "the last change was of parameter %d",
                       index)) {
        const double now = instance->parameter(index);
        context.expect(std::fabs(now - edits.lastValue) < 1e-6,
                       "the host was last told %.9g for parameter %d, which holds %.9g", edits.lastValue, index, now);
    }
    context.expect(instance->savedBankText() != before, "the drag did not change the plug-in's state");
}

void callsOutOfOrder(HostContext& context)
{
    if (!editorExpected(context))
        return;
    auto parent = std::make_unique<HostWindow>();
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    instance->idleEditor();
    instance->closeEditor();
    if (!context.expect(instance->openEditor(*parent), "the editor did not open after an idle and a close"))
        return;
    idle(*instance, *parent, 2);
    // Opened again without closing: refused, or the one editor.
    instance->openEditor(*parent);
    idle(*instance, *parent, 2);
    const int windows = parent->settledChildCount(1);
    context.expect(windows <= 1 || parentPerOpening, "%d editor windows after opening twice", windows);
    instance->closeEditor();
    instance->closeEditor();
    idle(*instance, *parent, 2);
    if (!parentPerOpening)
        context.expect(parent->settledChildCount(0) == 0, "an editor window stayed after closing");
    if (parentPerOpening)
        parent = std::make_unique<HostWindow>();
    openAndClose(context, *instance, *parent, 1);
}

void closedWithEditorOpen(HostContext& context)
{
    if (!editorExpected(context))
        return;
    HostWindow parent;
    {
        auto instance = context.driver.create();
        instance->setUp(44100, 512);
        if (!context.expect(instance->openEditor(parent), "the editor did not open"))
            return;
        idle(*instance, parent, 3);
    } // gone without closeEditor
    parent.pump();
    if (!parentPerOpening)
        context.expect(parent.settledChildCount(0) == 0, "the editor's window outlived its instance");
}

} // namespace

void addEditorScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"editor-open-close",
                    "the editor opens in the host's window, idles and closes, again and again: its window comes "
                    "and goes, no handle is left",
                    hostEditor, openAndCloseRepeatedly});
    list.push_back({"editor-while-audio-runs",
                    "the editor opens and closes while the audio thread processes and automates",
                    hostEditor | hostThreads, editorWhileAudioRuns});
    list.push_back({"editor-edits-reach-the-host",
                    "a drag in the editor tells the host of changes within gestures, and they reach the plug-in",
                    hostEditor | hostEqualiser, editsReachTheHost});
    list.push_back({"editor-calls-out-of-order",
                    "idle and close before open, open twice, close twice: one window at most, none after, and it "
                    "opens again",
                    hostEditor, callsOutOfOrder});
    list.push_back({"closed-with-editor-open", "the host closes the instance without closing its editor first",
                    hostEditor, closedWithEditorOpen});
}
