/*
 * Finds a plug-in's X11 UI through lilv, loads its library and drives instances of it as a host
 * would. Lv2UiLibrary copies URIs and paths out of the Turtle, then keeps the library open
 * together with the descriptor found in it. Lv2Ui holds a reference to that descriptor, so the
 * library must outlive the UIs made from it. Calls to the UI go through the descriptor; the UI's
 * own calls come back to callbacks that get the Lv2Ui as their handle and record what was asked.
 */
#include "tests/lv2/Lv2UiHost.h"

#include "tests/lv2/Lv2Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The plug-in's first UI of the X11 class, or null; uis must outlive it.
const LilvUI* x11Ui(const LilvUIs* uis)
{
    LilvWorld* world = Lv2World::get().world();
    LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
    const LilvUI* found = nullptr;
    LILV_FOREACH (uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        if (!found && lilv_ui_is_a(ui, x11))
            found = ui;
    }
    lilv_node_free(x11);
    return found;
}

// lilv_file_uri_parse allocates the path, so it is copied and freed; a URI that is no file URI
// gives an empty string.
std::string filePath(const LilvNode* uri)
{
    char* path = lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr);
    std::string result = path ? path : "";
    lilv_free(path);
    return result;
}

// What the host offers every UI; the parent only when it has one.
const char* const offered[] = {LV2_UI__parent, LV2_UI__idleInterface, LV2_UI__resize, LV2_UI__touch,
                               LV2_URID__map};

} // namespace

bool Lv2UiLibrary::exists(const LilvPlugin* plugin)
{
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const bool found = uis && x11Ui(uis);
    lilv_uis_free(uis);
    return found;
}

Lv2UiLibrary::Lv2UiLibrary(const LilvPlugin* plugin)
    : plugin(lilv_node_as_uri(lilv_plugin_get_uri(plugin)))
{
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvUI* ui = uis ? x11Ui(uis) : nullptr;
    if (!ui) {
        lilv_uis_free(uis);
        throw std::runtime_error(this->plugin + " has no X11 UI");
    }
    // ui points into uis, so all that is needed of it is copied before uis is freed.
    const std::string uiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    binary = filePath(lilv_ui_get_binary_uri(ui));
    bundle = filePath(lilv_ui_get_bundle_uri(ui));
    {
        LilvWorld* world = Lv2World::get().world();
        LilvNode* requiredFeature = lilv_new_uri(world, LV2_CORE__requiredFeature);
        LilvNodes* nodes = lilv_world_find_nodes(world, lilv_ui_get_uri(ui), requiredFeature, nullptr);
        LILV_FOREACH (nodes, i, nodes)
            required.emplace_back(lilv_node_as_uri(lilv_nodes_get(nodes, i)));
        lilv_nodes_free(nodes);
        lilv_node_free(requiredFeature);
    }
    lilv_uis_free(uis);

    library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error("cannot load the UI library " + binary + ": " + dlerror());
    // Without the entry point the loop below does not run, and the error is the same as for a
    // library that lacks the URI.
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    for (uint32_t i = 0; entry && !uiDescriptor; ++i) {
        const LV2UI_Descriptor* d = entry(i);
        if (!d)
            break;
        if (d->URI && uiUri == d->URI)
            uiDescriptor = d;
    }
    if (!uiDescriptor) {
        // The destructor does not run when the constructor throws, so the library is closed here.
        dlclose(library);
        throw std::runtime_error(binary + " has no descriptor of " + uiUri);
    }
}

Lv2UiLibrary::~Lv2UiLibrary() { dlclose(library); }

// ui:parent counts as met here although the constructor offers it only with a parent; extra
// features do not count, so a UI that requires one outside offered gives false.
bool Lv2Ui::canMeet(const Lv2UiLibrary& library)
{
    return std::all_of(library.requiredFeatures().begin(), library.requiredFeatures().end(),
                       [](const std::string& uri) {
                           return std::any_of(std::begin(offered), std::end(offered),
                                              [&](const char* ours) { return uri == ours; });
                       });
}

Lv2Ui::Lv2Ui(const Lv2UiLibrary& library, void* parent, std::vector<const LV2_Feature*> extra, const char* pluginUri)
    : descriptor(library.descriptor())
{
    // The UI may call resize and touch after this constructor returns, so these two structs are
    // members, while the list of features is local.
    resize = {this, [](LV2UI_Feature_Handle host, int w, int h) {
                  static_cast<Lv2Ui*>(host)->width = w;
                  static_cast<Lv2Ui*>(host)->height = h;
                  return 0;
              }};
    touch = {this, [](LV2UI_Feature_Handle host, uint32_t port, bool grabbed) {
                 static_cast<Lv2Ui*>(host)->touches.push_back({port, grabbed});
             }};
    const LV2_Feature parentFeature{LV2_UI__parent, parent};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature mapFeature{LV2_URID__map, Lv2World::get().mapFeature()};
    std::vector<const LV2_Feature*> features = {&idleFeature, &resizeFeature, &touchFeature, &mapFeature};
    if (parent)
        features.push_back(&parentFeature);
    features.insert(features.end(), extra.begin(), extra.end());
    features.push_back(nullptr);
    // Only float values in the default protocol reach a host's control ports.
    const auto write = [](LV2UI_Controller host, uint32_t port, uint32_t size, uint32_t protocol,
                          const void* buffer) {
        if (protocol == 0 && size == sizeof(float) && buffer) {
            float value;
            std::memcpy(&value, buffer, sizeof value);
            static_cast<Lv2Ui*>(host)->writes.push_back({port, value});
        }
    };
    // The UI may already ask for a size during this call, so the callbacks are set up first. A UI
    // that refuses returns null, which leaves ok() false.
    uiHandle = descriptor.instantiate(&descriptor, pluginUri ? pluginUri : library.pluginUri().c_str(),
                                    library.bundlePath().c_str(), write, this, &uiWidget, features.data());
    if (uiHandle && descriptor.extension_data)
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor.extension_data(LV2_UI__idleInterface));
}

Lv2Ui::~Lv2Ui()
{
    if (uiHandle)
        descriptor.cleanup(uiHandle);
}

void Lv2Ui::portEvent(uint32_t port, float value)
{
    if (uiHandle && descriptor.port_event)
        descriptor.port_event(uiHandle, port, sizeof value, 0, &value);
}

// A UI that was refused or has no idle interface gives 1, the kind of value that tells a host to
// stop idling.
int Lv2Ui::idle()
{
    return uiHandle && idleInterface ? idleInterface->idle(uiHandle) : 1;
}

// Asks the descriptor, not the instance, so it answers for a refused UI too.
const void* Lv2Ui::extension(const char* uri) const
{
    return descriptor.extension_data ? descriptor.extension_data(uri) : nullptr;
}
