// What only VST 2 hosts ask of the editor: its rectangle, and openings while
// other threads run audio and automation. Opening, closing, drags and calls
// out of order run for every format in the host scenarios.
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/ScenarioTools.h"
#include "tests/reliability/Threads.h"

#include <atomic>
#include <memory>

namespace {

// Reads the flag from the plug-in's own record. Callers stop on false, since the editor calls have
// no meaning for a plug-in without one.
bool hasEditor(Context& context, const Instance& instance)
{
    return context.expect(instance.get()->flags & effFlagsHasEditor, "the record does not report an editor");
}

// The plug-in answers by storing a pointer to a rectangle, so it is handed the address of a
// pointer. The rectangle remains the plug-in's and is not freed here.
bool checkRect(Context& context, const Instance& instance)
{
    ERect* rect = nullptr;
    const VstIntPtr result = instance.dispatch(effEditGetRect, 0, 0, &rect);
    // Both the result and the pointer are needed before the rectangle is read below.
    if (!context.expect(result != 0 && rect != nullptr, "effEditGetRect gave no rectangle"))
        return false;
    return context.expect(rect->right - rect->left == 512 && rect->bottom - rect->top == 256,
                          "the editor is %dx%d, expected 512x256", rect->right - rect->left,
                          rect->bottom - rect->top);
}

// One opening: open in the parent, a few idle calls, close. Checks that the
// editor's window is there while open and, where the editor owns it, gone
// after.
bool openAndClose(Context& context, const Instance& instance, HostWindow& parent, int opening, int idles)
{
    if (!context.expect(instance.dispatch(effEditOpen, 0, 0, parent.parentHandle()) != 0,
                        "opening %d: effEditOpen failed", opening))
        return false;
    for (int i = 0; i < idles; ++i) {
        instance.dispatch(effEditIdle);
        parent.pump();
    }
    // Counted while the editor is open but judged after the close, so that a wrong count does not
    // return with the editor still open.
    const int open = parent.settledChildCount(1);
    instance.dispatch(effEditClose);
    if (!context.expect(open == 1, "opening %d: %d child windows while open", opening, open))
        return false;
    // With a parent for each opening, the editor's window may stay until that parent goes, so its
    // absence is checked just where the editor destroys it.
    if (!parentPerOpening)
        return context.expect(parent.settledChildCount(0) == 0,
                              "opening %d: the editor's window stayed after closing", opening);
    return true;
}

// Pumps on both sides of the idle call: before it, so that waiting input can reach the editor, and
// after it, so that whatever the call set off is delivered too.
void idle(const Instance& instance, HostWindow& parent, int times)
{
    for (int i = 0; i < times; ++i) {
        parent.pump();
        instance.dispatch(effEditIdle);
        parent.pump();
    }
}

// The rectangle stays the editor's size through an opening, a second
// effEditOpen without closing and two effEditClose calls.
void rectThroughOpenings(Context& context)
{
    HostWindow parent;
    Instance instance(context.library);
    instance.setUp(44100, 512);
    if (!hasEditor(context, instance) || !checkRect(context, instance))
        return;
    instance.dispatch(effEditOpen, 0, 0, parent.parentHandle());
    idle(instance, parent, 2);
    checkRect(context, instance);
    instance.dispatch(effEditOpen, 0, 0, parent.parentHandle());
    idle(instance, parent, 2);
    instance.dispatch(effEditClose);
    instance.dispatch(effEditClose);
    idle(instance, parent, 2);
    checkRect(context, instance);
}

// Three threads share one instance: 0 processes, 1 automates, and 2 opens and closes the editor.
// The third sets the length of the run, as the other two go on until it clears running. The locals
// are captured by reference and must outlive all three.
void editorWhileAudioAndAutomationRun(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 256);
    setBusyParameters(instance);
    if (!hasEditor(context, instance))
        return;
    const int openings = context.quick ? 100 : 1000;
    std::atomic<bool> running{true};
    runOnThreads(3, [&](int thread) {
        if (thread == 0) {
            StereoBuffers buffers(256);
            Noise noise(81);
            for (int n = 0; running; ++n) {
                buffers.fillNoise(noise, 256, 0.5f);
                // The random parameters of the other thread go beyond the busy settings, hence the
                // wider bound. A failure ends the audio alone; the other two threads carry on.
                if (!processChecked(context, instance, buffers, 256, true, extremeBound, format("audio block %d", n)))
                    break;
            }
        } else if (thread == 1) {
            Noise values(82);
            while (running) {
                setRandomParameters(instance, values);
                sleepMilliseconds(1);
            }
        } else {
            try {
                // Created on the thread that opens and pumps it, because on Windows a window's
                // messages go to the thread that made it.
                std::unique_ptr<HostWindow> parent = std::make_unique<HostWindow>();
                for (int n = 0; n < openings; ++n) {
                    if (parentPerOpening && n > 0)
                        parent = std::make_unique<HostWindow>();
                    if (!openAndClose(context, instance, *parent, n, 5))
                        break;
                }
            } catch (const std::exception& e) {
                context.expect(false, "%s", e.what());
            }
            running = false;
        }
    });
}

} // namespace

void addEditorScenarios(std::vector<Scenario>& list)
{
    list.push_back({"editor-rect",
                    "effEditGetRect gives 512x256 before opening, while open and after calls out of order",
                    tagEditor, rectThroughOpenings});
    list.push_back({"editor-while-audio-runs",
                    "the editor opened and closed while one thread processes and another automates",
                    tagEditor | tagThreads, editorWhileAudioAndAutomationRun});
}
