// The entry and the factory as a CLAP host scans them: the counted init,
// the factories offered and refused, the one descriptor, and creations
// refused or made without a call into the host.
#include "tests/clap/ClapHostTest.h"

#include <string>
#include <vector>

void entryAndFactory(const ClapSubject& subject)
{
    const clap_plugin_factory* const factory = subject.factory;
    const clap_plugin_entry& entry = subject.library.getEntry();
    CHECK(clapVersionIsCompatible(entry.clap_version));
    // init is counted: a second one succeeds, and one deinit leaves it usable.
    CHECK(entry.init(subject.library.getPath().c_str()));
    entry.deinit();
    CHECK(entry.get_factory(CLAP_PLUGIN_FACTORY_ID) == factory);
    CHECK(entry.get_factory("clap.preset-discovery-factory/2") == nullptr);
    CHECK(entry.get_factory(nullptr) == nullptr);

    CHECK_EQ(factory->get_plugin_count(factory), 1u);
    CHECK(factory->get_plugin_descriptor(factory, 1) == nullptr);
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    CHECK(d != nullptr);
    if (!d)
        return;
    CHECK(clapVersionIsCompatible(d->clap_version));
    CHECK_EQ(std::string(d->id), "com.veltrimonics.borvane5");
    CHECK_EQ(std::string(d->name), "Borvane5");
    CHECK_EQ(std::string(d->vendor), "Kestro @ Veltrimonics");
    CHECK_EQ(std::string(d->version), BORVANE_VERSION);
    std::vector<std::string> features;
    for (const char* const* f = d->features; f && *f; ++f)
        features.push_back(*f);
    CHECK(features == (std::vector<std::string>{"audio-effect", "equalizer", "stereo"}));

    TestHost host;
    CHECK(factory->create_plugin(factory, host.get(), "com.veltrimonics.other") == nullptr);
    CHECK(factory->create_plugin(factory, nullptr, d->id) == nullptr);
    CHECK(factory->create_plugin(factory, host.get(), nullptr) == nullptr);
    // No host call before init.
    const clap_plugin* plugin = factory->create_plugin(factory, host.get(), d->id);
    CHECK(plugin != nullptr && plugin->desc == d);
    CHECK(host.asked.empty());
    if (plugin)
        plugin->destroy(plugin);
}
