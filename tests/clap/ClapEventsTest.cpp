// What reaches the plug-in besides ordinary values and stereo blocks: events
// of other kinds, spaces or ids and values that are no numbers (ignored),
// blocks without usable audio (refused, their events applied), a reset, a
// transport, and the parameters' flush outside processing.
#include "tests/clap/ClapHostTest.h"

#include <limits>
#include <string>

void oddEvents(const ClapSubject& subject)
{
    TestHost host;
    Running clap(subject.factory, host);
    EventList odd;
    clap_event_param_value foreign{};
    foreign.header = {sizeof foreign, 10, 7, CLAP_EVENT_PARAM_VALUE, 0};
    foreign.param_id = 1;
    foreign.value = 100.0;
    odd.add(foreign.header);
    clap_event_param_gesture gesture{{sizeof gesture, 5, 0, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0}, 1};
    odd.add(gesture.header);
    odd.addParamValue(20, clapParameterCount, 1.0);
    odd.addParamValue(30, 3, std::numeric_limits<double>::quiet_NaN());
    const std::string before = clap.instance.save();
    StereoBlock block(64);
    CHECK_EQ(clap.instance.process(block, &odd), CLAP_PROCESS_CONTINUE);
    CHECK(clap.instance.save() == before);
}

void audioEdges(const ClapSubject& subject)
{
    TestHost host;
    Running r(subject.factory, host);
    ClapInstance& p = r.instance;
    // No usable audio: an error, but the events still apply.
    StereoBlock block(64);
    EventList events;
    events.addParamValue(0, 1, 1000.0);
    StereoBlock mono(64);
    mono.in.channel_count = 1;
    CHECK_EQ(p.process(mono, &events), CLAP_PROCESS_ERROR);
    CHECK(closeTo(p.value(1), 1000.0));
    StereoBlock doubles(64);
    doubles.out.data32 = nullptr;
    CHECK_EQ(p.process(doubles), CLAP_PROCESS_ERROR);
    StereoBlock missing(64);
    missing.outputs[1] = nullptr;
    CHECK_EQ(p.process(missing), CLAP_PROCESS_ERROR);
    // Zero frames: only the events.
    StereoBlock empty(0);
    empty.in.data32 = nullptr;
    empty.out.data32 = nullptr;
    EventList later;
    later.addParamValue(0, 1, 2000.0);
    CHECK_EQ(p.process(empty, &later), CLAP_PROCESS_CONTINUE);
    CHECK(closeTo(p.value(1), 2000.0));
    CHECK_EQ(p.plugin()->process(p.plugin(), nullptr), CLAP_PROCESS_ERROR);
    // Reset, a tempo in the transport and a null event list are all taken.
    p.plugin()->reset(p.plugin());
    clap_event_transport transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    transport.tempo = 1e9;
    clap_process raw{};
    raw.steady_time = -1;
    raw.frames_count = 64;
    raw.transport = &transport;
    raw.audio_inputs = &block.in;
    raw.audio_outputs = &block.out;
    raw.audio_inputs_count = 1;
    raw.audio_outputs_count = 1;
    CHECK_EQ(p.plugin()->process(p.plugin(), &raw), CLAP_PROCESS_CONTINUE);
    bool finite = true;
    for (float v : block.outLeft)
        finite = finite && std::isfinite(v);
    CHECK(finite);
}

void flushWhileStopped(const ClapSubject& subject)
{
    TestHost host;
    ClapInstance p(subject.factory, host);
    EventList events;
    events.addParamValue(0, 3, 4.0);
    OutputList out;
    p.params->flush(p.plugin(), events.input(), out.output());
    CHECK(closeTo(p.value(3), 4.0));
    CHECK(out.events.empty());
    p.params->flush(p.plugin(), nullptr, nullptr);
    host.onMainThread = false;
    events.clear();
    events.addParamValue(0, 3, 2.0);
    p.params->flush(p.plugin(), events.input(), out.output());
    host.onMainThread = true;
    CHECK(closeTo(p.value(3), 4.0));
    // Active but not processing: the audio thread's flush.
    CHECK(p.activate());
    p.params->flush(p.plugin(), events.input(), out.output());
    CHECK(closeTo(p.value(3), 2.0));
}
