/*
 * Checks how listeners are registered, called, handed back and destroyed, first on a bare
 * ValueListenerList and then through parameters, which keep plain-value and normalised listeners
 * apart. Most tests share one string log: recorders append "name:value" when called and "~name"
 * when destroyed, so a single comparison covers order, values and lifetime. Adding a listener to a
 * parameter already calls it, so tests clear the log before the step they measure. The log is
 * declared first in each test because destructors of later objects still write to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ParameterList.h"
#include "framework/UnitParams.h"
#include "framework/ValueListener.h"
#include "tests/framework/RecordingListener.h"

using Log = std::vector<std::string>;

namespace {

class Counter {
public:
    virtual ~Counter() = default;
    // The cast drops the decimals that std::to_string would print for a double, so 3.0 gives
    // "base:3" and not "base:3.000000".
    virtual void take(double value) { log.push_back("base:" + std::to_string(static_cast<int>(value))); }
    Log log;
};

class DerivedCounter : public Counter {
public:
    void take(double value) override { log.push_back("derived:" + std::to_string(static_cast<int>(value))); }
};

// Logs before it throws and again when destroyed, so a test can tell that it was called and also
// that nobody kept it. It holds only a reference, so the log must outlive it.
class ThrowingListener : public ValueListener<double> {
public:
    explicit ThrowingListener(Log& log) : log(log) {}
    ~ThrowingListener() override { log.push_back("~thrower"); }
    void valueChanged(double) override
    {
        log.push_back("thrower");
        throw std::runtime_error("listener failed");
    }

private:
    Log& log;
};

// Starts at 750 so that the tests' setValue(1000) is a real change inside 20 to 20000. The
// returned temporary is built directly in the caller's variable, so the parameter is not copied or
// moved on the way out.
FrequencyParam makeFrequency(ParameterList* list = nullptr)
{
    return FrequencyParam(list, "centerFreq", "center freq", 750, 20, 20000);
}

} // namespace

TEST(ValueListenerList, CallsInOrderAndDestroysLastFirst)
{
    Log log;
    {
        ValueListenerList<int> list;
        list.add(recorder<int>(log, "A"));
        list.add(recorder<int>(log, "B"));
        list.add(recorder<int>(log, "C"));
        list.valueChanged(7);
        EXPECT_EQ(log, (Log{"A:7", "B:7", "C:7"}));
        // Drops the call entries, so that what the closing brace adds comes from the list's
        // destruction alone.
        log.clear();
    }
    EXPECT_EQ(log, (Log{"~C", "~B", "~A"}));
}

TEST(ValueListenerList, RemoveHandsBackWithoutCallingOrDestroying)
{
    Log log;
    ValueListenerList<int> list;
    list.add(recorder<int>(log, "A"));
    auto b = recorder<int>(log, "B");
    // The raw pointer is taken before the move, which leaves b empty. It is the key that remove()
    // looks up later.
    ValueListener<int>* bPointer = b.get();
    list.add(std::move(b));
    list.add(recorder<int>(log, "C"));

    RecordingListener<int> stranger(log, "X");
    EXPECT_EQ(list.remove(&stranger), nullptr);
    // Ownership comes back to the caller, so B must be held here: ignoring the result would
    // destroy it at once and put "~B" in the log.
    std::unique_ptr<ValueListener<int>> removed = list.remove(bPointer);
    ASSERT_EQ(removed.get(), bPointer);
    EXPECT_TRUE(log.empty());

    list.valueChanged(1);
    EXPECT_EQ(log, (Log{"A:1", "C:1"}));
    // B is still alive in removed, but the list no longer knows it, so a second removal yields
    // null just as the stranger did.
    EXPECT_EQ(list.remove(bPointer), nullptr);
}

TEST(ObjectValueListener, CallsMemberThroughDynamicType)
{
    DerivedCounter counter;
    // A pointer to a virtual member still dispatches on the object's real type, so naming
    // Counter::take reaches the override and 3 is logged as "derived:3".
    ObjectValueListener<Counter, double> listener(&counter, &Counter::take);
    listener.valueChanged(3);
    EXPECT_EQ(counter.log, (Log{"derived:3"}));
}

TEST(ParamListeners, RegistrationCallsOnceWithCurrentValue)
{
    Log log;
    FrequencyParam param = makeFrequency();
    param.addValueListener(recorder<double>(log, "typed"));
    param.addListener(recorder<double>(log, "norm"));
    // Must be an ASSERT: with fewer entries the indexing below would read past the end of the log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "typed:750");
    EXPECT_EQ(log[1], "norm:0.524677");  // ln(37.5) / ln(1000), as the recorder prints it
}

TEST(ParamListeners, ChangeNotifiesTypedThenNormalisedInRegistrationOrder)
{
    Log log;
    FrequencyParam param(nullptr, "f", "f", 100, 10, 1000);
    // The two kinds are interleaved on purpose. Registered as N1, A, B, N2, C, they are called as
    // A, B, C, N1, N2, so kind comes first and registration order counts only within a kind.
    param.addListener(recorder<double>(log, "N1"));
    param.addValueListener(recorder<double>(log, "A"));
    param.addValueListener(recorder<double>(log, "B"));
    param.addListener(recorder<double>(log, "N2"));
    param.addValueListener(recorder<double>(log, "C"));
    log.clear();

    param.setValue(1000);
    EXPECT_EQ(log, (Log{"A:1000", "B:1000", "C:1000", "N1:1", "N2:1"}));

    log.clear();
    // Each of these calls leads back to the value already held (normalised 1.0 is the maximum,
    // 1000), so no listener may run.
    param.setValue(1000);
    param.setNormalized(1.0);
    param.setValueString("1000");
    param.setValueString("5000");  // clamped to the value it already has
    EXPECT_TRUE(log.empty());
}

TEST(ParamListeners, RemovedListenerIsNeitherCalledNorDestroyed)
{
    Log log;
    FrequencyParam param = makeFrequency();
    param.addValueListener(recorder<double>(log, "A"));
    auto b = recorder<double>(log, "B");
    ValueListener<double>* bPointer = b.get();
    param.addValueListener(std::move(b));
    param.addValueListener(recorder<double>(log, "C"));

    RecordingListener<double> stranger(log, "X");
    EXPECT_EQ(param.removeValueListener(&stranger), nullptr);
    EXPECT_EQ(param.removeListener(bPointer), nullptr);  // registered in the other list
    std::unique_ptr<ValueListener<double>> removed = param.removeValueListener(bPointer);
    ASSERT_EQ(removed.get(), bPointer);

    log.clear();
    param.setValue(1000);
    EXPECT_EQ(log, (Log{"A:1000", "C:1000"}));
}

TEST(ParamListeners, DestructionDestroysTypedThenNormalisedLastFirstWithoutCalls)
{
    Log log;
    {
        FrequencyParam param = makeFrequency();
        // The normalised listeners go in first, yet the typed ones are destroyed first: the order
        // depends on the kind, not on which was added earlier.
        param.addListener(recorder<double>(log, "N1"));
        param.addListener(recorder<double>(log, "N2"));
        param.addValueListener(recorder<double>(log, "A"));
        param.addValueListener(recorder<double>(log, "B"));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"~B", "~A", "~N2", "~N1"}));
}

TEST(ParamListeners, ThrowingListenerAtRegistrationIsNotKept)
{
    Log log;
    FrequencyParam param = makeFrequency();
    // Registration calls the listener with the current value. When that call throws, the exception
    // reaches the caller and the listener is destroyed, which gives "thrower" followed by
    // "~thrower".
    EXPECT_THROW(param.addValueListener(std::make_unique<ThrowingListener>(log)), std::runtime_error);
    EXPECT_EQ(log, (Log{"thrower", "~thrower"}));

    log.clear();
    param.setValue(1000);
    EXPECT_TRUE(log.empty());
}

TEST(ParamListeners, ThrowingListenerStopsThePassButTheValueStays)
{
    struct ThrowsOnChange : ValueListener<double> {
        void valueChanged(double value) override
        {
            // Silent at the starting value, because the call made during registration would
            // otherwise throw and the listener would never be added.
            if (value != 750)
                throw std::runtime_error("listener failed");
        }
    };
    Log log;
    FrequencyParam param = makeFrequency();
    param.addValueListener(recorder<double>(log, "A"));
    param.addValueListener(std::make_unique<ThrowsOnChange>());
    param.addValueListener(recorder<double>(log, "C"));
    param.addListener(recorder<double>(log, "N"));
    log.clear();

    EXPECT_THROW(param.setValue(1000), std::runtime_error);
    // The new value is stored before the listeners run, so the exception does not undo it. A has
    // already heard 1000, while C and N, which come after the thrower, hear nothing.
    EXPECT_EQ(param.getValue(), 1000);
    EXPECT_EQ(log, (Log{"A:1000"}));
}

TEST(ParamListeners, ListenerChangingTheValueStartsANestedPass)
{
    Log log;
    FrequencyParam param(nullptr, "f", "f", 100, 10, 1000);
    struct Redirect {
        FrequencyParam& param;
        void take(double value)
        {
            // The condition ends the recursion: the nested call arrives with 300 and changes
            // nothing.
            if (value == 200)
                param.setValue(300);
        }
    } redirect{param};
    param.addValueListener(makeObjectListener<double>(&redirect, &Redirect::take));
    param.addValueListener(recorder<double>(log, "B"));
    log.clear();

    param.setValue(200);
    // Redirect runs first in the outer pass and sets 300, so a whole nested pass reaches B before
    // the outer one does. The outer pass then still hands out its own 200, so the last value a
    // listener hears can be older than getValue().
    EXPECT_EQ(log, (Log{"B:300", "B:200"}));
    EXPECT_EQ(param.getValue(), 300);
}

TEST(ParamIdentity, RegistersInConstructionOrderAndKeepsStrings)
{
    ParameterList list;
    // Built with no list, so it takes up no position and first still gets index 0.
    FrequencyParam unlisted(nullptr, "x", "x", 100, 10, 1000);
    FrequencyParam first(&list, "first", "First one", 100, 10, 1000);
    QParam second(&list, "second", "Second one", 1, 0.5, 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.get(0), &first);
    EXPECT_EQ(list.get(1), &second);

    EXPECT_EQ(first.getId(), "first");
    EXPECT_EQ(first.getName(), "First one");
    EXPECT_EQ(first.getLabel(), "Hz");
    EXPECT_EQ(second.getLabel(), "");
}
