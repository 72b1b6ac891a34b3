// What every host entry of every format does around its work: no failure
// crosses into the host, and a call made in a stage where the format does
// not allow it is answered with the entry's failure value and changes
// nothing. The stages, as hosts step through them:
//
//   created -> initialised -> active -> processing, and back.
//
// A format maps its calls onto them (CLAP: init, activate, start_processing;
// VST 3: initialize, setActive, setProcessing; LV2: instantiate, activate)
// and says which stages each entry accepts. Threads are the format's own
// business: only a host that offers a way to tell (CLAP's thread check) is
// asked.
#pragma once

#include <atomic>
#include <cstdint>

class EntryGuard {
public:
    enum class Stage : uint8_t { created, initialised, active, processing };

    // A set of stages.
    class Stages {
    public:
        constexpr Stages(Stage stage) : bits(bit(stage)) {}
        constexpr Stages with(Stages other) const { return Stages(static_cast<uint8_t>(bits | other.bits)); }
        constexpr bool has(Stage stage) const { return (bits & bit(stage)) != 0; }
        // Every stage from the given one on.
        static constexpr Stages from(Stage first)
        {
            return Stages(static_cast<uint8_t>(~(bit(first) - 1u) & 0x0Fu));
        }

    private:
        constexpr explicit Stages(uint8_t bits) : bits(bits) {}
        static constexpr uint8_t bit(Stage stage) { return static_cast<uint8_t>(1u << static_cast<unsigned>(stage)); }
        uint8_t bits;
    };

    explicit EntryGuard(Stage start = Stage::created) : current(start) {}

    Stage stage() const { return current.load(); }
    bool in(Stages stages) const { return stages.has(current.load()); }
    void enter(Stage stage) { current.store(stage); }
    // Moves from one stage to the next only when in the first.
    bool step(Stage from, Stage to) { return current.compare_exchange_strong(from, to); }

    // The action's answer, or failure when it throws.
    template <typename Result, typename Action>
    static Result call(Result failure, Action&& action) noexcept
    {
        try {
            return action();
        } catch (...) {
            return failure;
        }
    }
    template <typename Action>
    static void call(Action&& action) noexcept
    {
        try {
            action();
        } catch (...) {
        }
    }

    // As call, in the given stages only; failure in any other.
    template <typename Result, typename Action>
    Result callIn(Stages stages, Result failure, Action&& action) const noexcept
    {
        if (!in(stages))
            return failure;
        return call(failure, static_cast<Action&&>(action));
    }
    template <typename Action>
    void callIn(Stages stages, Action&& action) const noexcept
    {
        if (in(stages))
            call(static_cast<Action&&>(action));
    }

private:
    std::atomic<Stage> current;
};

constexpr EntryGuard::Stages operator|(EntryGuard::Stages a, EntryGuard::Stages b) { return a.with(b); }
constexpr EntryGuard::Stages operator|(EntryGuard::Stage a, EntryGuard::Stage b)
{
    return EntryGuard::Stages(a).with(b);
}
