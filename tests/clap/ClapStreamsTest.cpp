// The state through the host's streams: the header's bytes, streams that
// move a few bytes per call or fail, the values and the host's rescan after
// a load, loading while audio runs, our state among the host's other data,
// and the answers to streams that are not ours, which change nothing.
#include "tests/clap/ClapHostTest.h"

#include <cstdint>
#include <string>

void stateStreams(const ClapSubject& subject)
{
    TestHost host;
    Running a(subject.factory, host);
    EventList events;
    events.addParamValue(0, 0, -6.0);
    events.addParamValue(0, 7, 2500.0);
    events.addParamValue(0, 10, 1.0);
    events.addParamValue(0, 12, 0.0);
    StereoBlock block(64);
    a.instance.process(block, &events);
    const std::string saved = a.instance.save();
    CHECK(saved.compare(0, 4, "Bv5S") == 0);
    CHECK(saved.find("presetList") == 12);
    CHECK(a.instance.save(1) == saved);
    CHECK(a.instance.save(5) == saved);
    OutputStream failing;
    failing.failAfterFirst = true;
    CHECK(!a.instance.state->save(a.instance.plugin(), failing.stream()));

    for (uint64_t piece : {UINT64_MAX, uint64_t{1}, uint64_t{7}}) {
        TestHost h;
        ClapInstance b(subject.factory, h);
        CHECK(b.load(saved, piece));
        CHECK(b.save() == saved);
        for (clap_id i = 0; i < clapParameterCount; ++i)
            CHECK_EQ(b.text(i, b.value(i)), a.instance.text(i, a.instance.value(i)));
        CHECK_EQ(h.rescans, 1);
        CHECK_EQ(h.lastRescanFlags, static_cast<uint32_t>(CLAP_PARAM_RESCAN_VALUES));
    }
    // Loading while audio runs.
    {
        TestHost h;
        Running b(subject.factory, h);
        CHECK(b.instance.load(saved));
        StereoBlock x(64);
        CHECK_EQ(b.instance.process(x), CLAP_PROCESS_CONTINUE);
        CHECK(b.instance.save() == saved);
    }
    // Our state followed by other data in the host's stream.
    {
        TestHost h;
        ClapInstance b(subject.factory, h);
        InputStream stream(saved + "more of the host's own", 3);
        CHECK(b.state->load(b.plugin(), stream.stream()));
        CHECK_EQ(stream.position, saved.size());
        CHECK(b.save() == saved);
    }
    // What the reader rejects changes nothing.
    TestHost h;
    ClapInstance b(subject.factory, h);
    const std::string fresh = b.save();
    std::string wrongMagic = saved;
    wrongMagic[0] = 'X';
    std::string program = saved.substr(0, 12) + std::string("Name\n\tx");
    program[8] = static_cast<char>(7);
    program[9] = program[10] = program[11] = 0;
    for (const std::string& bad : {saved.substr(0, 5), saved.substr(0, saved.size() - 1), wrongMagic, program})
        CHECK(!b.load(bad));
    // An empty stream restores nothing, and is no error.
    CHECK(b.load(std::string()));
    CHECK(b.save() == fresh);
    CHECK_EQ(h.rescans, 0);
    InputStream broken(saved);
    const clap_istream erring{&broken, [](const clap_istream*, void*, uint64_t) { return int64_t{-1}; }};
    CHECK(!b.state->load(b.plugin(), &erring));
    CHECK(!b.state->load(b.plugin(), nullptr));
}
