// The plug-in's stages as CLAP defines them (created, initialised, active,
// processing) and the calls each refuses, hosts that skip a stage or
// destroy an instance mid-way, and the threads the host's thread-check
// names: main-thread calls from elsewhere and audio calls from a thread
// that is not the audio thread are refused.
#include "tests/clap/ClapHostTest.h"

#include <limits>

void stagesAndThreads(const ClapSubject& subject)
{
    const clap_plugin_factory* const factory = subject.factory;
    TestHost host;
    {
        // Before init: no extension, nothing runs.
        ClapInstance p(factory, host, false);
        const clap_plugin* plugin = p.plugin();
        CHECK(plugin->get_extension(plugin, CLAP_EXT_PARAMS) == nullptr);
        CHECK(!plugin->activate(plugin, 48000, 1, 512));
        CHECK(plugin->init(plugin));
        CHECK(!plugin->init(plugin));
        CHECK(plugin->get_extension(plugin, CLAP_EXT_PARAMS) != nullptr);
        CHECK(plugin->get_extension(plugin, "clap.note-ports") == nullptr);
        CHECK(plugin->get_extension(plugin, nullptr) == nullptr);
    }
    ClapInstance p(factory, host);
    StereoBlock block(64);
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    CHECK(!p.start());
    for (double rate : {0.0, -44100.0, 2e6, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
        CHECK(!p.activate(rate));
    CHECK(!p.activate(48000, 10, 5));
    CHECK(p.activate(48000));
    CHECK(!p.plugin()->activate(p.plugin(), 44100, 1, 512));
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);  // not started
    CHECK(p.start());
    CHECK(!p.plugin()->start_processing(p.plugin()));
    CHECK_EQ(p.process(block), CLAP_PROCESS_CONTINUE);

    // Main-thread calls from another thread are refused, as are audio calls
    // from a thread the host says is not its audio thread.
    host.onMainThread = false;
    CHECK_EQ(p.params->count(p.plugin()), 0u);
    CHECK(p.save() == "(refused)");
    host.onMainThread = true;
    host.onAudioThread = false;
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    host.onAudioThread = true;
    CHECK_EQ(p.params->count(p.plugin()), clapParameterCount);

    // A host that deactivates without stopping: later blocks are refused.
    p.plugin()->deactivate(p.plugin());
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    CHECK(p.activate(44100));
    CHECK(p.start());
    CHECK_EQ(p.process(block), CLAP_PROCESS_CONTINUE);

    // Destroy while active and processing (the instance's destructor stops
    // and deactivates; this one is destroyed as it is).
    ClapInstance q(factory, host);
    CHECK(q.activate());
    const clap_plugin* raw = factory->create_plugin(factory, host.get(), "com.veltrimonics.borvane5");
    CHECK(raw && raw->init(raw) && raw->activate(raw, 48000, 1, 64) && raw->start_processing(raw));
    if (raw)
        raw->destroy(raw);

    // A host with no extensions at all (one scanner's) still gets a plug-in.
    TestHost bare;
    bare.offerExtensions = false;
    Running r(factory, bare);
    CHECK_EQ(r.instance.process(block), CLAP_PROCESS_CONTINUE);
}
