// State saved and restored as the format stores it, states refused, the
// texts of values both ways, and values outside the normalised range.
#include "framework/PresetText.h"
#include "tests/framework/CommaPunct.h"
#include "tests/scenarios/HostTools.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <set>

namespace {

// Normalised values agree to what six significant digits of the stored
// text keep.
constexpr double storedTolerance = 1e-5;

// One block of quiet noise, in which every format's plug-in takes the
// changes made before it.
void settle(HostInstance& instance)
{
    // The 64 frames fit the 512 that fresh sets up by default. An instance set up for smaller
    // blocks would need a shorter one here.
    StereoBuffers buffers(64);
    Noise noise(3);
    buffers.fillNoise(noise, 64, 0.25f);
    instance.process(buffers.inputs(), buffers.outputs(), 64);
}

// Sets up a separate instance without touching its parameters, so what it holds after a loadState
// comes from that state or its own defaults, not from an earlier step of the scenario.
std::unique_ptr<HostInstance> fresh(HostContext& context, double sampleRate = 44100, int maxBlock = 512)
{
    auto instance = context.driver.create();
    instance->setUp(sampleRate, maxBlock);
    return instance;
}

// An instance at work in the busy setting, and the state it saves.
std::unique_ptr<HostInstance> savedAtWork(HostContext& context, std::string& saved)
{
    // The block between applying the changes and saving is needed: a format may take changes only
    // while it processes, so a save straight after applyChanges could miss them.
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    applyChanges(*instance, busySetting(*instance));
    StereoBuffers buffers(512);
    Noise noise(5);
    buffers.fillNoise(noise, 512, 0.5f);
    // The result is not used, so the state is saved even when this block fails its checks.
    processChecked(context, *instance, buffers, 512, busyBound, "before saving");
    saved = instance->saveState();
    return instance;
}

// Checks the round trip in two ways: the restored instance must save the same bytes, and two
// instances restored from those bytes must sound alike. The source is left out of the audio
// comparison because it has already processed a block, while both restored ones start without any.
void stateRoundTrip(HostContext& context)
{
    std::string saved;
    savedAtWork(context, saved);
    // An empty state ends the scenario here, as comparing two empty saves afterwards would prove
    // nothing.
    if (!context.expect(!saved.empty(), "the plug-in saved no state"))
        return;

    auto restored = context.driver.create();
    restored->setUp(44100, 512);
    if (!context.expect(restored->loadState(saved), "a fresh instance refused the state just saved"))
        return;
    context.expect(restored->saveState() == saved, "a restored instance saves another state");

    // Two instances restored from one state give the same output.
    auto again = context.driver.create();
    again->setUp(44100, 512);
    again->loadState(saved);
    // Both generators start from the same number, so every block feeds the two instances equal
    // input. They live outside the loop, so the eight blocks form one continuing stream instead of
    // one block repeated.
    Noise a(9), b(9);
    StereoBuffers outA(512), outB(512);
    for (int n = 0; n < 8; ++n) {
        outA.fillNoise(a, 512, 0.5f);
        outB.fillNoise(b, 512, 0.5f);
        if (!processChecked(context, *restored, outA, 512, busyBound, "restored")
            || !processChecked(context, *again, outB, 512, busyBound, "restored again")
            || !sameOutput(context, outA, outB, 512, format("block %d of two instances restored alike", n)))
            return;
    }
}

// One instance goes through all the cases, and each case must begin with it holding the saved
// state. A refusal is checked to have left that state alone, and an accepted load is undone at the
// end of the round.
void stateRefusals(HostContext& context)
{
    std::string saved;
    // The two cut cases are made from this state: if it had 1001 bytes, they would keep the first
    // 500 and the first 1000.
    auto instance = savedAtWork(context, saved);
    StereoBuffers buffers(512);
    Noise noise(17);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text of another kind", "not a state of this plug-in"},
        {"the first half of a state", saved.substr(0, saved.size() / 2)},
        {"the state without its last byte", saved.substr(0, saved.size() - 1)},
        {"bytes of every value", [] {
             std::string all;
             // Byte 0 comes first, so these bytes must travel as a std::string with its length.
             // Taken as a C string they would end before the first one.
             for (int i = 0; i < 256; ++i)
                 all += static_cast<char>(i);
             return all;
         }()},
    };
    for (const auto& c : cases) {
        const bool loaded = instance->loadState(c.bytes);
        // Whatever the plug-in does with it, nothing is half-restored: a
        // refusal keeps the state, and audio goes on.
        if (!loaded)
            context.expect(instance->saveState() == saved, "%s: refused, but the state changed", c.name);
        buffers.fillNoise(noise, 512, 0.5f);
        // Uses extremeBound instead of busyBound, since a state that was accepted may have left
        // the parameters anywhere, not in the busy setting.
        processChecked(context, *instance, buffers, 512, extremeBound, c.name);
        // An accepted case has replaced the state, so the saved one is put back. Otherwise the
        // next refusal would be compared with a state the instance no longer held.
        if (loaded)
            instance->loadState(saved);
    }
}

// Compares text with text, not value with value: a text rounded for display may read as a slightly
// different number than the one it was made from, which is fine as long as that number shows the
// same text.
void textsBothWays(HostContext& context)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    for (int i = 0; i < instance->parameterCount(); ++i) {
        for (double value : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const std::optional<std::string> text = instance->textOf(i, value);
            // No text at all is a permitted answer and skips the value, whereas a text that is
            // present but empty is reported below.
            if (!text)
                continue;
            if (!context.expect(!text->empty(), "parameter %d at %g has an empty text", i, value))
                continue;
            // The value a text reads as shows that text again.
            const std::optional<double> read = instance->valueOf(i, *text);
            // A text the plug-in cannot read back is not a failure here. Only a value it does
            // return has to show the same text.
            if (!read)
                continue;
            const std::optional<std::string> again = instance->textOf(i, *read);
            context.expect(again && *again == *text, "parameter %d: \"%s\" reads as %.9g, which shows \"%s\"", i,
                           text->c_str(), *read, again ? again->c_str() : "(nothing)");
        }
        for (const char* unreadable : {"", "no number", "1e999999"}) {
            const std::optional<double> read = instance->valueOf(i, unreadable);
            // Both refusing the text and reading it as something in 0..1 pass. A NaN fails both
            // comparisons, so it is reported like any other value out of range.
            context.expect(!read || (*read >= 0 && *read <= 1), "parameter %d: \"%s\" reads as %g", i, unreadable,
                           read ? *read : 0.0);
        }
    }
}

// Each parameter at values across its range, through the saved state into
// a new instance: the value comes back to the stored text's precision and
// shows the same text, and the restored instance saves the same bytes.
void eachParameterThroughTheState(HostContext& context)
{
    // Keep at least two points that differ in both lists: the check after the inner loop needs
    // more than one distinct state for each parameter.
    const std::vector<double> points = context.quick
        ? std::vector<double>{0.0, 0.3333333, 1.0}
        : std::vector<double>{0.0, 0.03125, 0.3333333, 0.5, 0.7777777, 1.0};
    // The instance made here serves only for the count and is destroyed at the end of the
    // statement.
    const int count = fresh(context)->parameterCount();
    // What the plug-in makes of a value (a switch or a list takes steps), as
    // the VST 2 library of the same build reads it back; without that
    // library the texts alone are compared.
    const std::unique_ptr<HostInstance> oracle = context.reference ? context.reference->create() : nullptr;
    for (int index = 0; index < count; ++index) {
        std::set<std::string> states;
        for (double point : points) {
            const std::string where = format("parameter %d at %g", index, point);
            // A new source for each point keeps all other parameters at their starting values, so
            // the states gathered for one parameter differ only through that parameter.
            auto source = fresh(context);
            // The comparisons below start from the value setParameter returns, not from point,
            // because the two need not be the same.
            const double delivered = source->setParameter(index, point);
            // Without this block the state could be saved before the plug-in has taken the new
            // value.
            settle(*source);
            const std::string saved = source->saveState();
            states.insert(saved);
            auto target = fresh(context);
            if (!context.expect(target->loadState(saved), "%s: a fresh instance refused the state", where.c_str()))
                continue;
            context.expect(target->saveState() == saved, "%s: the restored instance saves another state",
                           where.c_str());
            // Formats whose restored values cannot be read by the host are done here: for them the
            // byte comparison above is the whole check.
            if (!context.driver.readsRestoredValues())
                continue;
            const double restored = target->parameter(index);
            // The oracle receives the same delivered value and is read back, so steps affect both
            // sides alike. A two-way switch given 0.3333333 may read as 0, for instance, and
            // comparing the restored 0 with 0.3333333 would fail a correct restore.
            if (oracle) {
                oracle->setParameter(index, delivered);
                const double expected = oracle->parameter(index);
                context.expect(std::fabs(restored - expected) <= storedTolerance, "%s: restored as %.9g, set as %.9g",
                               where.c_str(), restored, expected);
            }
            // The source shows the value as delivered and the target the value as restored. Two
            // absent texts compare equal, so a parameter without texts passes.
            const std::optional<std::string> shown = source->textOf(index, delivered);
            const std::optional<std::string> shownRestored = target->textOf(index, restored);
            context.expect(shown == shownRestored, "%s: shows \"%s\" restored, \"%s\" as set", where.c_str(),
                           shownRestored.value_or("(nothing)").c_str(), shown.value_or("(nothing)").c_str());
        }
        // A parameter left out of the state saves the same bytes whatever
        // its value.
        context.expect(states.size() > 1, "parameter %d: the same state at every value", index);
    }
}

// Program names travel in the bank text unescaped: a bank of odd names, more
// programs than the plug-in starts with, comes back whole through the state.
void programNamesThroughTheState(HostContext& context)
{
    // Takes a program from the plug-in's own bank as the model, so each odd name comes with a
    // complete set of values and the name is the only thing that varies.
    auto instance = fresh(context);
    std::vector<Preset> bank;
    readBank(bank, instance->savedBankText());
    if (!context.expect(!bank.empty(), "the saved bank has no program"))
        return;
    // This has to be a copy, not a reference, because the bank is cleared on the next line and
    // refilled from it.
    const Preset model = bank[0];
    bank.clear();
    for (const char* name : {"", "Tab\tinside", "Line\nbreak", "\tLeading tab", "Ends with newline\n",
                             "A name much longer than the twenty-four characters hosts show"}) {
        bank.push_back(model);
        bank.back().name = name;
    }
    // The same text is the input and the expected result, so a restored bank must be written back
    // exactly as bankToText writes it.
    const std::string text = bankToText(bank);
    if (!context.expect(instance->restoreForm(StoredForm::text, text), "the bank of odd names was refused"))
        return;
    const std::string saved = instance->saveState();
    auto target = fresh(context);
    // The result is not checked here: a refusal would leave the new instance with its own shorter
    // bank, which fails the count of programs below.
    target->loadState(saved);
    // Checking both instances tells where a name was lost. If the first already differs, reading
    // the bank text is at fault; if only the second does, the loss lies in saving or loading the
    // state.
    for (HostInstance* restored : {instance.get(), target.get()}) {
        const char* which = restored == instance.get() ? "the instance given the bank" : "a fresh instance";
        std::vector<Preset> read;
        readBank(read, restored->savedBankText());
        // A wrong count skips the rest for this instance, since the loop below indexes both lists
        // by the same number.
        if (!context.expect(read.size() == bank.size(), "%s: %zu programs instead of %zu", which, read.size(),
                            bank.size()))
            continue;
        for (size_t i = 0; i < bank.size(); ++i)
            context.expect(read[i].name == bank[i].name, "%s: program %zu is named \"%s\", not \"%s\"", which, i,
                           read[i].name.c_str(), bank[i].name.c_str());
        // Compares the whole text as well, which also catches changes in the parameter values that
        // the names would not show.
        context.expect(restored->savedBankText() == text, "%s: the bank text came back as:\n%s", which,
                       restored->savedBankText().c_str());
    }
}

// States restored between blocks, while audio runs: each brings back its
// values at once and keeps them through the next block.
void stateRestoresMidStream(HostContext& context)
{
    auto instance = fresh(context, 48000, 256);
    StereoBuffers buffers(256);
    Noise noise(42);
    // Each state, and the values an instance restored from it alone reads.
    struct Saved {
        std::string bytes;
        std::vector<double> values;
    };
    std::vector<Saved> states;
    // Values are drawn from a generator of their own, so the number of changes in the busy setting
    // does not alter the audio fed to the instance.
    Noise random(41);
    const int count = instance->parameterCount();
    for (int s = 0; s < 3; ++s) {
        std::vector<Change> changes = busySetting(*instance);
        // The first state is the plain busy setting; the other two move the same parameters to
        // random places. A draw in -1..1 is mapped to 0..1, so -0.5 gives 0.25.
        if (s > 0)
            for (Change& change : changes)
                change.value = 0.5 + 0.5 * random.next();
        applyChanges(*instance, changes);
        buffers.fillNoise(noise, 256, 0.5f);
        if (!processChecked(context, *instance, buffers, 256, extremeBound, format("making state %d", s)))
            return;
        Saved state{instance->saveState(), {}};
        // The expected values come from an instance that has loaded nothing else. Reading them
        // from the working instance would not show whether something of an earlier state lingers
        // after a restore.
        auto alone = fresh(context, 48000, 256);
        alone->loadState(state.bytes);
        for (int i = 0; i < count; ++i)
            state.values.push_back(alone->parameter(i));
        states.push_back(state);
    }
    const int blocks = context.quick ? 60 : 240;
    for (int n = 0; n < blocks; ++n) {
        // Every third block begins with a restore, taking the states in turn: block 0 gets state
        // 0, block 3 state 1, block 6 state 2 and block 9 state 0 again. The two blocks between
        // restores run audio only.
        const Saved* state = n % 3 == 0 ? &states[static_cast<size_t>(n / 3) % states.size()] : nullptr;
        if (state) {
            // The save follows the load with no block between them, so a plug-in that takes up the
            // state only while processing fails here.
            if (!context.expect(instance->loadState(state->bytes), "block %d: the state was refused", n)
                || !context.expect(instance->saveState() == state->bytes,
                                   "block %d: just restored, the instance saves another state", n))
                return;
            // Exact equality is right here, without storedTolerance: both values were read from
            // the same bytes, so any rounding by the text is already in both.
            if (context.driver.readsRestoredValues())
                for (int i = 0; i < count; ++i)
                    if (!context.expect(instance->parameter(i) == state->values[static_cast<size_t>(i)],
                                        "block %d: parameter %d is %.9g after the restore, %.9g restored alone", n,
                                        i, instance->parameter(i), state->values[static_cast<size_t>(i)]))
                        return;
        }
        buffers.fillNoise(noise, 256, 0.5f);
        if (!processChecked(context, *instance, buffers, 256, extremeBound, format("block %d", n)))
            return;
        // The second save, after a block of audio, catches older values that were still pending
        // and overwrite the restored ones during processing.
        if (state && !context.expect(instance->saveState() == state->bytes,
                                     "block %d: a block after the restore, the instance saves another state", n))
            return;
    }
}

// Hosts often switch the process to the user's locale: the C++ locale and,
// where the system has one, the C library's. Where that writes a decimal
// comma, the state and the texts must stay as in the classic locale.
class DecimalCommaLocale {
public:
    // The members are initialised in the order of their declaration, so both former locales are
    // recorded before setDecimalCommaCLocale is called. Moving cName ahead of previousC would
    // record the comma locale as the one to return to.
    DecimalCommaLocale()
        : previous(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))),
          previousC(std::setlocale(LC_ALL, nullptr)), cName(setDecimalCommaCLocale())
    {
    }
    ~DecimalCommaLocale()
    {
        // The C++ locale goes first because setting a named one as global also sets the C
        // library's locale. The setlocale call after it then has the last word and brings back
        // exactly the recorded name.
        std::locale::global(previous);
        std::setlocale(LC_ALL, previousC.c_str());
    }
    // A copy would restore the locales a second time when destroyed, possibly while the other
    // object still needs the comma.
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // The C library's locale name, or null where only the C++ locale has
    // the comma.
    const char* cLocale() const { return cName; }

private:
    const std::locale previous;
    // Kept as a string, not as the pointer setlocale returned, since a later setlocale call may
    // overwrite what that pointer refers to.
    const std::string previousC;
    const char* const cName;
};

// Records the state, the texts and the values they read as before the comma is in force, then
// repeats each step under it and expects identical results. Everything that serves as a reference
// must therefore stay above the declaration of comma.
void stateAndTextsUnderADecimalComma(HostContext& context)
{
    auto instance = fresh(context);
    applyChanges(*instance, busySetting(*instance));
    // A value with decimals, set after the busy setting so that it is not overwritten, gives the
    // state a number in which a wrong separator could show.
    instance->setParameter(0, 0.123);
    settle(*instance);
    const std::string saved = instance->saveState();
    auto classic = fresh(context);
    // Restored while the former locale still holds, this instance supplies the values that the
    // restore under the comma is compared with.
    classic->loadState(saved);
    const double points[] = {0.0, 0.123, 0.5, 1.0};
    struct Text {
        int index;
        double value;
        std::optional<std::string> text;
        std::optional<double> read;
    };
    std::vector<Text> texts;
    for (int i = 0; i < instance->parameterCount(); ++i)
        for (double value : points) {
            const std::optional<std::string> text = instance->textOf(i, value);
            // Where there is no text there is nothing to read, and the missing value is recorded
            // as such.
            texts.push_back({i, value, text, text ? instance->valueOf(i, *text) : std::nullopt});
        }

    // Stays in force until the function ends, early returns included, so the instance created
    // further down is also set up and loaded under the comma.
    const DecimalCommaLocale comma;
    if (!comma.cLocale())
        std::printf("    no C library locale with a decimal comma here: the C++ locale's alone\n");
    context.expect(instance->saveState() == saved, "under a decimal comma the state saved reads:\n%s",
                   instance->savedBankText().c_str());
    for (const Text& t : texts) {
        const std::optional<std::string> text = instance->textOf(t.index, t.value);
        context.expect(text == t.text, "under a decimal comma parameter %d at %g shows \"%s\", not \"%s\"", t.index,
                       t.value, text.value_or("(nothing)").c_str(), t.text.value_or("(nothing)").c_str());
        if (!t.text)
            continue;
        // Reads the text recorded earlier, not the one just shown, so a fault in showing texts is
        // not reported again as a fault in reading them. In the message, -1 stands for no value.
        const std::optional<double> read = instance->valueOf(t.index, *t.text);
        context.expect(read == t.read, "under a decimal comma parameter %d reads \"%s\" as %.9g, not %.9g", t.index,
                       t.text->c_str(), read.value_or(-1), t.read.value_or(-1));
    }
    auto restored = fresh(context);
    if (!context.expect(restored->loadState(saved), "under a decimal comma a fresh instance refused the state"))
        return;
    context.expect(restored->saveState() == saved, "restored under a decimal comma, the instance saves another state");
    if (context.driver.readsRestoredValues())
        for (int i = 0; i < restored->parameterCount(); ++i)
            context.expect(restored->parameter(i) == classic->parameter(i),
                           "restored under a decimal comma, parameter %d is %.9g, in the classic locale %.9g", i,
                           restored->parameter(i), classic->parameter(i));
}

// Normalised values outside 0..1 from a host: clamped or ignored, never
// kept, and audio stays bounded.
void valuesOutsideTheRange(HostContext& context)
{
    // The same instance takes all the values in turn, so each set of bad values arrives on top of
    // whatever the one before left behind.
    auto instance = fresh(context);
    applyChanges(*instance, busySetting(*instance));
    StereoBuffers buffers(512);
    Noise noise(7);
    const double infinity = std::numeric_limits<double>::infinity();
    // Negative zero is in the list because it passes the range check below, where -0.0 >= 0 holds.
    // Only the comparison of the states could show that it was kept in a form that does not
    // restore as itself.
    for (double value : {-1.0, 2.0, std::numeric_limits<double>::quiet_NaN(), infinity, -infinity, 1e30, -0.0}) {
        for (int i = 0; i < instance->parameterCount(); ++i)
            instance->setParameter(i, value);
        buffers.fillNoise(noise, 512, 0.5f);
        if (!processChecked(context, *instance, buffers, 512, extremeBound, format("every parameter set to %g", value)))
            return;
        // Read after the block, when the changes have been taken. A NaN that was kept fails both
        // comparisons and is reported.
        for (int i = 0; i < instance->parameterCount(); ++i) {
            const double now = instance->parameter(i);
            context.expect(now >= 0 && now <= 1, "parameter %d set to %g reads %g", i, value, now);
        }
        // Where the host cannot read the plug-in's values, its state shows
        // them: a value kept out of range would not read back as itself.
        const std::string saved = instance->saveState();
        // A new instance for each value makes sure that the state alone, and not something left
        // from the round before, produces the same bytes.
        auto restored = fresh(context);
        context.expect(restored->loadState(saved) && restored->saveState() == saved,
                       "every parameter set to %g: the state saved does not restore as itself:\n%s", value,
                       instance->savedBankText().c_str());
    }
}

} // namespace

// The scenarios above have internal linkage, so this list is their only way out: a new one runs
// only once it has an entry here.
void addStateTextScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"state-round-trip",
                    "a saved state restores into fresh instances, which save it again and give the same output", 0,
                    stateRoundTrip});
    list.push_back({"state-refusals",
                    "empty, foreign, cut and binary states: a refusal keeps the state, audio stays bounded", 0,
                    stateRefusals});
    list.push_back({"texts-both-ways",
                    "every parameter's texts are shown, read back as values that show them again, and odd texts "
                    "read within range or not at all",
                    0, textsBothWays});
    list.push_back({"each-parameter-through-the-state",
                    "each parameter at values across its range through the saved state into a new instance: the "
                    "value and its text come back, and the state saved again is the same bytes",
                    0, eachParameterThroughTheState});
    list.push_back({"program-names-through-the-state",
                    "a bank of odd program names, empty, with tabs, line breaks and long, comes back whole through "
                    "the state",
                    0, programNamesThroughTheState});
    list.push_back({"state-restores-mid-stream",
                    "states restored between blocks bring back their values at once and keep them through the next "
                    "block",
                    0, stateRestoresMidStream});
    list.push_back({"state-and-texts-under-a-decimal-comma",
                    "with the process's C++ and C locales writing a decimal comma, the state, the texts both ways "
                    "and restores stay as in the classic locale",
                    0, stateAndTextsUnderADecimalComma});
    list.push_back({"values-outside-the-range",
                    "normalised values below 0, above 1, infinite and NaN: clamped or ignored, never kept, and audio "
                    "stays bounded",
                    0, valuesOutsideTheRange});
}
