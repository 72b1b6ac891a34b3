// What a host does with a plug-in, whatever its format: the shared host
// scenarios run through this, and each format's test host is one driver.
// Parameters go by their index in the plug-in's list and by normalised
// values (0..1), as a VST 2 host sees them; a driver for a format with plain
// values converts, and says which normalised value reached the plug-in.
#pragma once

#include <memory>
#include <optional>
#include <string>

class HostWindow;

// What a host hands back to restore an instance: the bank text in the
// format's own form, nothing at all, or a damaged form of it. Only VST 3
// and CLAP wrap the text in a header that can be foreign, cut short or
// announce too much; only LV2 can restore without the plug-in's key.
enum class StoredForm { text, empty, foreignHeader, truncated, oversized, missing };

// What the host has heard from the editor since the instance was made: the
// changes it was told of (VST 2 audioMasterAutomate, VST 3 performEdit,
// CLAP parameter events, LV2 the UI's port writes) and the gestures around
// them (begin and end edit, CLAP gestures, LV2 touch).
struct EditorEdits {
    int changes = 0;
    int begins = 0;
    int ends = 0;
    // The parameter of the last change and its normalised value; -1 before.
    int lastIndex = -1;
    double lastValue = 0;
};

class HostInstance {
public:
    virtual ~HostInstance() = default;

    // Rate and largest block, then activation and the start of processing,
    // in the order the format's hosts use. Called again, a new rate as the
    // format's hosts set one: processing stopped first, or, where the rate
    // comes with instantiation (LV2), a new instance with the host's port
    // values.
    virtual void setUp(double sampleRate, int maxBlock) = 0;

    virtual int parameterCount() const = 0;
    // Changes a parameter before the next block, or at a sample offset
    // within it (a format that takes changes only between blocks gets the
    // block cut there). Returns the normalised value the plug-in receives.
    virtual double setParameter(int index, double normalized, int offset = 0) = 0;
    // The value the plug-in reports (LV2: the host's port value),
    // normalised; the host's main thread asks while audio runs.
    virtual double parameter(int index) = 0;
    // The host's main thread follows a change it sent with setParameter, as
    // VST 3 hosts tell the controller; elsewhere the plug-in learns it from
    // the block.
    virtual void showParameter(int /*index*/, double /*normalized*/) {}

    // One block; inputs and outputs may be the same buffers. Pending
    // changes apply within it.
    virtual void process(float* const* inputs, float* const* outputs, int frames) = 0;

    // The state as the format stores it. loadState is false when the
    // plug-in refuses the bytes; a format without an answer (VST 2) says
    // true.
    virtual std::string saveState() = 0;
    virtual bool loadState(const std::string& bytes) = 0;
    // The bank text the saved state holds, and a restore from a bank text in
    // the given form; false, restoring nothing, where the format cannot
    // express that form.
    virtual std::string savedBankText() = 0;
    virtual bool restoreForm(StoredForm form, const std::string& bankText) = 0;

    // The text the plug-in shows for a normalised value, and the value it
    // reads from a text; nullopt where the format has no such request or
    // the plug-in refuses.
    virtual std::optional<std::string> textOf(int index, double normalized) = 0;
    virtual std::optional<double> valueOf(int index, const std::string& text) = 0;

    // The editor in the host's window: false when the format's library has
    // none or refuses. idleEditor does what the host's loop does while it
    // is open (timers, idle calls). Opened again while open, the format's
    // request goes to the plug-in, which refuses it or keeps one editor
    // (LV2 hosts show one UI per instance and refuse it themselves). An
    // instance destroyed with its editor open is taken down as by a host
    // that closes it without closing the editor first.
    virtual bool openEditor(HostWindow& parent) = 0;
    virtual void idleEditor() = 0;
    virtual void closeEditor() = 0;
    // What the editor told the host so far. Edits the host forwards to the
    // plug-in's processing (VST 3, LV2) reach it in the next block; CLAP
    // delivers them in a block's output events.
    virtual EditorEdits editorEdits() = 0;
};

class HostDriver {
public:
    virtual ~HostDriver() = default;
    // "VST 2", "VST 3", "CLAP", "LV2".
    virtual const char* format() const = 0;
    // A new instance, created and initialised as the format's hosts do;
    // throws std::runtime_error when the library refuses.
    virtual std::unique_ptr<HostInstance> create() const = 0;
    // False where the driver cannot open the format's editor.
    virtual bool drivesEditors() const { return true; }
    // False where the format forbids restoring a state while audio runs
    // (LV2: restore is in the instantiation threading class).
    virtual bool restoresWhileRunning() const { return true; }
    // False where parameter() after a restore shows the host's value, not
    // the one restored (LV2, whose host keeps its port values).
    virtual bool readsRestoredValues() const { return true; }
    // False where a new rate means a new instance (LV2).
    virtual bool changesRateInPlace() const { return true; }
};
