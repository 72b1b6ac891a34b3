/*
 * One lilv world serves the whole process: it finds plug-ins and numbers URIs, while each instance
 * owns the floats that its control ports point at. An instance is created under the lilv lock,
 * takes the Turtle's defaults, and unless bare connects its controls and activates. State travels
 * either straight through the plug-in's state interface or through lilv's state calls, whose
 * callbacks read and write those same floats. The URID table has a mutex of its own, so a plug-in
 * can map URIs while it is being instantiated under the lilv lock.
 */
#include "tests/lv2/Lv2Host.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

Lv2World& Lv2World::get()
{
    // Built at the first call, which C++ makes safe when several threads arrive together, and
    // destroyed at process exit.
    static Lv2World world;
    return world;
}

Lv2World::Lv2World() : lilvWorld(lilv_world_new())
{
    // The lambdas capture nothing, so that they convert to C function pointers; the world reaches
    // them through the handle.
    mapData.handle = this;
    mapData.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<Lv2World*>(handle)->map(uri);
    };
    unmapData.handle = this;
    unmapData.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<Lv2World*>(handle)->unmap(urid);
    };
    // The system's LV2 vocabularies and plug-ins, and the build's bundle, but
    // never an installed copy of ours (~/.lv2).
    std::string path = BORVANE_LV2_BUNDLE;
    // Cutting at the last '/' leaves the folder around the bundle: /b/X.lv2 gives /b, where lilv
    // looks for bundles.
    path = path.substr(0, path.rfind('/')) + ":/usr/lib/lv2:/usr/lib/" BORVANE_MULTIARCH "/lv2:/usr/local/lib/lv2";
    // Must come before lilv_world_load_all, which reads the variable; the 1 replaces a value set
    // by the user.
    setenv("LV2_PATH", path.c_str(), 1);
    lilv_world_load_all(lilvWorld);
}

Lv2World::~Lv2World() { lilv_world_free(lilvWorld); }

// Takes the lilv lock itself, and the mutex is not recursive, so a caller must not already hold
// lilvMutex(). The result belongs to the world and is not freed.
const LilvPlugin* Lv2World::plugin(const char* uri) const
{
    const std::lock_guard<std::mutex> lock(lilvCalls);
    LilvNode* node = lilv_new_uri(lilvWorld, uri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), node);
    lilv_node_free(node);
    if (!found)
        throw std::runtime_error(std::string("no LV2 plug-in ") + uri);
    return found;
}

void Lv2World::loadBundle(const std::string& path)
{
    // lilv takes a bundle as a folder URI, which ends in '/', and says
    // nothing when the folder holds no bundle.
    const std::string folder = path.empty() || path.back() != '/' ? path + "/" : path;
    if (!std::ifstream(folder + "manifest.ttl"))
        throw std::runtime_error("no LV2 bundle at " + path);
    const std::lock_guard<std::mutex> lock(lilvCalls);
    LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, folder.c_str());
    lilv_world_load_bundle(lilvWorld, bundle);
    lilv_node_free(bundle);
}

// A URID is the text's position plus one, because LV2 reserves 0: the first URI gets 1, the third
// 3. Entries are only appended, so a number keeps its meaning. Search and append share one lock,
// or two threads could add the same URI twice.
LV2_URID Lv2World::map(const char* uri)
{
    const std::lock_guard<std::mutex> lock(urisMutex);
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The reverse of map(): 0 or a number not yet given out yields null.
const char* Lv2World::unmap(LV2_URID urid) const
{
    const std::lock_guard<std::mutex> lock(urisMutex);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// The plug-in is looked up in the initialiser list, before the body takes the lock that plugin()
// also needs.
Lv2Instance::Lv2Instance(const Lv2Target& target, double sampleRate, bool offerMap, Start start)
    : stateKey(target.stateKey), lilvPlugin(Lv2World::get().plugin(target.uri.c_str()))
{
    Lv2World& world = Lv2World::get();
    const LV2_Feature mapFeature = {LV2_URID__map, world.mapFeature()};
    // The list ends at its first null, so without the map the plug-in is offered no features at
    // all.
    const LV2_Feature* features[] = {offerMap ? &mapFeature : nullptr, nullptr};
    {
        const std::lock_guard<std::mutex> lock(world.lilvMutex());
        instance = lilv_plugin_instantiate(lilvPlugin, sampleRate, features);
        if (!instance)
            throw std::runtime_error(target.uri + " did not instantiate");
        const uint32_t n = lilv_plugin_get_num_ports(lilvPlugin);
        // Sized once and not resized later: the plug-in keeps the addresses of these floats once
        // its ports are connected.
        values.assign(n, 0.0f);
        std::vector<float> defaults(n, 0.0f);
        lilv_plugin_get_port_ranges_float(lilvPlugin, nullptr, nullptr, defaults.data());
        for (uint32_t i = 0; i < n; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(lilvPlugin, i);
            symbols.emplace_back(lilv_node_as_string(lilv_port_get_symbol(lilvPlugin, port)));
            // lilv reports NaN for a port without a default; such a port stays at 0.
            if (!std::isnan(defaults[i]))
                values[i] = defaults[i];
        }
    }
    if (start == Start::activated) {
        connectControls();
        activate();
    }
}

// LV2 wants an active instance deactivated before it is cleaned up; for an inactive one
// deactivate() does nothing.
Lv2Instance::~Lv2Instance()
{
    deactivate();
    const std::lock_guard<std::mutex> lock(Lv2World::get().lilvMutex());
    lilv_instance_free(instance);
}

// Connects by address, so later changes through set() or port() reach the plug-in without
// connecting again. Ports 0 to 3 are left to run().
void Lv2Instance::connectControls()
{
    for (uint32_t i = 4; i < numPorts(); ++i)
        lilv_instance_connect_port(instance, i, &values[i]);
}

void Lv2Instance::activate()
{
    // The flag keeps activate and deactivate paired, whatever the caller repeats.
    if (!active)
        lilv_instance_activate(instance);
    active = true;
}

void Lv2Instance::deactivate()
{
    if (active)
        lilv_instance_deactivate(instance);
    active = false;
}

// Symbols were collected in port order, so the position found is the port index.
uint32_t Lv2Instance::index(const std::string& symbol) const
{
    const auto found = std::find(symbols.begin(), symbols.end(), symbol);
    if (found == symbols.end())
        throw std::out_of_range("no port " + symbol);
    return static_cast<uint32_t>(found - symbols.begin());
}

// The audio ports are connected anew each time, since every call may bring other buffers. A bare
// instance needs connectControls() and activate() first.
void Lv2Instance::run(const float* left, const float* right, float* outLeft, float* outRight, uint32_t frames)
{
    lilv_instance_connect_port(instance, 0, const_cast<float*>(left));
    lilv_instance_connect_port(instance, 1, const_cast<float*>(right));
    lilv_instance_connect_port(instance, 2, outLeft);
    lilv_instance_connect_port(instance, 3, outRight);
    lilv_instance_run(instance, frames);
}

const LV2_State_Interface* Lv2Instance::state() const
{
    return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

// The callback fills the result through the handle. Each stored property overwrites the one
// before, so this suits a plug-in that stores a single one.
Lv2Instance::Saved Lv2Instance::save() const
{
    Saved saved;
    auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                    uint32_t flags) {
        Saved& s = *static_cast<Saved*>(handle);
        const Lv2World& world = Lv2World::get();
        // unmap() gives null for an unknown number, which a std::string cannot be built from.
        s.key = world.unmap(key) ? world.unmap(key) : "";
        s.type = world.unmap(type) ? world.unmap(type) : "";
        s.flags = flags;
        // Copied at once, as the plug-in's value need not outlive the callback; a text's zero byte
        // is kept if size counts it.
        s.bytes.assign(static_cast<const char*>(value), size);
        return LV2_STATE_SUCCESS;
    };
    saved.status = state()->save(lilv_instance_get_handle(instance), store, &saved, LV2_STATE_IS_PORTABLE, nullptr);
    return saved;
}

LV2_State_Status Lv2Instance::restoreBank(const std::string* bytes, const char* type) const
{
    struct Offer {
        const std::string* bytes;
        LV2_URID key;
        LV2_URID type;
    } offer{bytes, Lv2World::get().map(stateKey.c_str()), Lv2World::get().map(type ? type : LV2_ATOM__String)};
    auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                       uint32_t* flags) -> const void* {
        const Offer& o = *static_cast<const Offer*>(handle);
        // Null tells the plug-in that the property is absent; with null bytes that holds for every
        // key, which makes an empty state.
        if (!o.bytes || key != o.key)
            return nullptr;
        *size = o.bytes->size();
        *type = o.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return o.bytes->data();
    };
    return state()->restore(lilv_instance_get_handle(instance), retrieve, &offer, 0, nullptr);
}

std::string Lv2Instance::bankText() const
{
    // Drops one closing zero only: four bytes "abc\0" become "abc". If nothing was stored the text
    // is empty.
    std::string bytes = save().bytes;
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

LilvState* Lv2Instance::snapshot()
{
    // lilv asks by symbol and gets the address of the instance's own float, so the snapshot holds
    // what the host last set, even if no block has run since.
    auto getValue = [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void* {
        Lv2Instance& p = *static_cast<Lv2Instance*>(data);
        *size = sizeof(float);
        *type = Lv2World::get().map(LV2_ATOM__Float);
        return &p.port(p.index(symbol));
    };
    return lilv_state_new_from_instance(lilvPlugin, instance, Lv2World::get().mapFeature(), nullptr, nullptr,
                                        nullptr, nullptr, getValue, this, 0, nullptr);
}

void Lv2Instance::restore(const LilvState* state)
{
    auto setValue = [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t) {
        Lv2Instance& p = *static_cast<Lv2Instance*>(data);
        // A value of any other size is passed over and its port keeps what it had. On connected
        // ports the new value is there for the next run.
        if (size == sizeof(float))
            std::memcpy(&p.port(p.index(symbol)), value, sizeof(float));
    };
    lilv_state_restore(state, instance, setValue, this, 0, nullptr);
}
