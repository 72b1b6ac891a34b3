// The editor as hosts use it: opened in a window of theirs, idled, closed,
// and opened again, also while other threads run audio and automation.
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/ScenarioTools.h"
#include "tests/reliability/Threads.h"

#include <atomic>
#include <memory>

namespace {

bool hasEditor(Context& context, const Instance& instance)
{
    return context.expect(instance.get()->flags & effFlagsHasEditor, "the record does not report an editor");
}

bool checkRect(Context& context, const Instance& instance)
{
    ERect* rect = nullptr;
    const VstIntPtr result = instance.dispatch(effEditGetRect, 0, 0, &rect);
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
    const int open = parent.settledChildCount(1);
    instance.dispatch(effEditClose);
    if (!context.expect(open == 1, "opening %d: %d child windows while open", opening, open))
        return false;
    if (!parentPerOpening)
        return context.expect(parent.settledChildCount(0) == 0,
                              "opening %d: the editor's window stayed after closing", opening);
    return true;
}

void openAndClose1000Times(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    if (!hasEditor(context, instance) || !checkRect(context, instance))
        return;
    const int openings = context.quick ? 100 : 1000;
    std::unique_ptr<HostWindow> parent = std::make_unique<HostWindow>();
    int handles = -1;
    for (int n = 0; n < openings; ++n) {
        if (parentPerOpening && n > 0)
            parent = std::make_unique<HostWindow>();
        if (!openAndClose(context, instance, *parent, n, 3))
            return;
        // Counted after the first opening: libraries set up some things once.
        if (n == 0)
            handles = countProcessHandles();
    }
    parent.reset();
    const int after = countProcessHandles();
    context.expect(handles < 0 || after <= handles, "%d handles open after %d openings, %d after the first",
                   after, openings, handles);
    checkRect(context, instance);
}

void closedWithEditorOpen(Context& context)
{
    HostWindow parent;
    {
        Instance instance(context.library);
        if (!hasEditor(context, instance))
            return;
        instance.dispatch(effEditOpen, 0, 0, parent.parentHandle());
        for (int i = 0; i < 3; ++i) {
            instance.dispatch(effEditIdle);
            parent.pump();
        }
    } // effClose without effEditClose
    if (!parentPerOpening)
        context.expect(parent.settledChildCount(0) == 0, "the editor's window outlived its instance");
}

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

void idle(const Instance& instance, HostWindow& parent, int times)
{
    for (int i = 0; i < times; ++i) {
        parent.pump();
        instance.dispatch(effEditIdle);
        parent.pump();
    }
}

void editorEditsReachTheHost(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    instance.host().reenterOnAutomate = true;
    if (!hasEditor(context, instance))
        return;
    const std::vector<float> defaults = parameterValues(instance);
    HostWindow parent;
    if (!context.expect(instance.dispatch(effEditOpen, 0, 0, parent.parentHandle()) != 0, "effEditOpen failed"))
        return;
    idle(instance, parent, 3);
    // The gain handles of the default bands sit at 750 Hz and 0 dB: x 268 on
    // the 20 Hz to 20 kHz axis, y 128 on the +-18 dB one. Drag one up and
    // to the right, and on past the window's edge.
    int x = 268;
    int y = 128;
    context.expect(parent.sendMouse(HostWindow::Mouse::press, x, y), "no editor window to click in");
    idle(instance, parent, 1);
    for (int step = 0; step < 40; ++step) {
        x += 8;
        y -= 4;
        parent.sendMouse(HostWindow::Mouse::move, x, y);
        idle(instance, parent, 1);
    }
    parent.sendMouse(HostWindow::Mouse::release, x, y);
    idle(instance, parent, 3);
    instance.dispatch(effEditClose);

    const HostState& host = instance.host();
    if (!context.expect(host.automateCalls > 0, "dragging a handle told the host of no change"))
        return;
    context.expect(host.beginEdits == host.endEdits, "%d begin edits and %d end edits", host.beginEdits.load(),
                   host.endEdits.load());
    context.expect(parameterValues(instance) != defaults, "the drag changed no parameter");
    const int index = host.lastAutomatedIndex;
    context.expect(index >= 0 && index < instance.numParams() &&
                       instance.getParameter(index) == host.lastAutomatedValue.load(),
                   "the host was last told %g for parameter %d, which holds %g", host.lastAutomatedValue.load(),
                   index, index >= 0 ? instance.getParameter(index) : 0.0f);
}

void editorCallsOutOfOrder(Context& context)
{
    HostWindow parent;
    Instance instance(context.library);
    if (!hasEditor(context, instance))
        return;
    instance.dispatch(effEditIdle);
    instance.dispatch(effEditClose);
    instance.dispatch(effEditOpen, 0, 0, parent.parentHandle());
    idle(instance, parent, 2);
    instance.dispatch(effEditOpen, 0, 0, parent.parentHandle()); // open again without closing
    idle(instance, parent, 2);
    const int windows = parent.settledChildCount(1);
    context.expect(windows <= 1 || parentPerOpening, "%d editor windows after opening twice", windows);
    instance.dispatch(effEditClose);
    instance.dispatch(effEditClose);
    idle(instance, parent, 2);
    if (!parentPerOpening)
        context.expect(parent.settledChildCount(0) == 0, "an editor window stayed after closing");
    checkRect(context, instance);
}

} // namespace

void addEditorScenarios(std::vector<Scenario>& list)
{
    list.push_back({"editor-open-close-1000",
                    "the editor opened, idled and closed 1000 times: its window comes and goes, nothing is left",
                    tagEditor, openAndClose1000Times});
    list.push_back({"editor-edits-reach-the-host",
                    "a drag in the editor tells the host, which calls back into the plug-in from the automate call",
                    tagEditor, editorEditsReachTheHost});
    list.push_back({"editor-calls-out-of-order",
                    "idle and close before open, open twice, close twice: one window at most, none after", tagEditor,
                    editorCallsOutOfOrder});
    list.push_back({"closed-with-editor-open", "the host closes the instance without closing its editor first",
                    tagEditor, closedWithEditorOpen});
    list.push_back({"editor-while-audio-runs",
                    "the editor opened and closed while one thread processes and another automates",
                    tagEditor | tagThreads, editorWhileAudioAndAutomationRun});
}
