// The CLAP adaptor built in the test's own process, for tests that run it on
// threads of their own, with host-side event lists that allocate nothing.
#pragma once

#include "clap/ClapAbi.h"
#include "clap/MusicPluginClapAdaptor.h"
#include "equaliser/Borvane.h"

#include <memory>

// The equaliser behind a host without extensions, initialised and active.
struct InProcessClap {
    explicit InProcessClap(uint32_t maxFrames)
    {
        initialised = plugin->init(plugin) && plugin->activate(plugin, 48000, 1, maxFrames);
    }
    ~InProcessClap() { plugin->deactivate(plugin); }
    InProcessClap(const InProcessClap&) = delete;
    InProcessClap& operator=(const InProcessClap&) = delete;

    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->get_extension(plugin, id));
    }

    const clap_host host{CLAP_VERSION, nullptr, "test", "", "", "1", nullptr, nullptr, nullptr, nullptr};
    MusicPluginClapAdaptor adaptor{&host, nullptr, std::make_unique<Borvane>()};
    const clap_plugin* const plugin = adaptor.getClapPlugin();
    bool initialised = false;
};

// Up to N parameter values in, and a count of the gestures pushed out.
template <uint32_t N>
struct FixedClapEvents {
    // A value for parameter id at sample time, as the i-th event.
    void set(uint32_t i, uint32_t time, clap_id id, double value)
    {
        values[i] = clap_event_param_value{};
        values[i].header = {sizeof(clap_event_param_value), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        values[i].param_id = id;
        values[i].note_id = -1;
        values[i].value = value;
    }

    static uint32_t CLAP_ABI size(const clap_input_events* list)
    {
        return static_cast<FixedClapEvents*>(list->ctx)->count;
    }
    static const clap_event_header* CLAP_ABI get(const clap_input_events* list, uint32_t index)
    {
        return &static_cast<FixedClapEvents*>(list->ctx)->values[index].header;
    }
    static bool CLAP_ABI push(const clap_output_events* list, const clap_event_header* event)
    {
        auto& self = *static_cast<FixedClapEvents*>(list->ctx);
        if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
            ++self.begins;
        if (event->type == CLAP_EVENT_PARAM_GESTURE_END)
            ++self.ends;
        return true;
    }

    clap_event_param_value values[N];
    uint32_t count = 0;
    int begins = 0;
    int ends = 0;
    clap_input_events in{this, size, get};
    clap_output_events out{this, push};
};
