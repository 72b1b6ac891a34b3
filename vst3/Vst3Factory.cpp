/*
 * Answers a host that lists the module's classes and creates instances of them. The host reads the
 * class count, fetches a description by index in one of three forms, then passes the class id from
 * it to createInstance, which calls that class's create function and hands out the interface asked
 * for. Vendor, url, email and the class list are const after construction, so the reference count
 * is the one member that changes.
 */
#include "vst3/Vst3Factory.h"

#include "vst3/Vst3Text.h"

#include <algorithm>

using namespace vst3;

Vst3Factory::Vst3Factory(std::string vendor, std::string url, std::string email, std::vector<Vst3ClassInfo> classes)
    : vendor(std::move(vendor)), url(std::move(url)), email(std::move(email)), classes(std::move(classes))
{
}

tresult PLUGIN_API Vst3Factory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The four ids belong to one chain of interfaces, so the same IPluginFactory3 pointer answers
    // each.
    if (FUnknown_iid.matches(iid) || IPluginFactory_iid.matches(iid) || IPluginFactory2_iid.matches(iid) ||
        IPluginFactory3_iid.matches(iid)) {
        *obj = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API Vst3Factory::addRef()
{
    return ++references;
}

uint32 PLUGIN_API Vst3Factory::release()
{
    // A host that releases more than it took must not wrap the count.
    uint32 count = references.load();
    // A failed exchange reloads count, so the test for zero is repeated on the current value. From
    // 1 it stores 0 and returns 0; from 0 it stores nothing and returns 0.
    while (count > 0 && !references.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

tresult PLUGIN_API Vst3Factory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    copyToChars(info->vendor, sizeof info->vendor, vendor);
    copyToChars(info->url, sizeof info->url, url);
    copyToChars(info->email, sizeof info->email, email);
    info->flags = kUnicode;
    return kResultOk;
}

int32 PLUGIN_API Vst3Factory::countClasses()
{
    return static_cast<int32>(classes.size());
}

const Vst3ClassInfo* Vst3Factory::find(int32 index) const
{
    // The pointer goes into the const vector and stays valid for the factory's life. With two
    // classes, 0 and 1 are found, -1 and 2 give null.
    return index >= 0 && static_cast<size_t>(index) < classes.size() ? &classes[static_cast<size_t>(index)] : nullptr;
}

namespace {

// The fields every form of class info shares.
template <typename Info>
void fillCommon(const Vst3ClassInfo& c, Info& info)
{
    std::copy(c.cid.bytes.begin(), c.cid.bytes.end(), info.cid);
    info.cardinality = kManyInstances;
    copyToChars(info.category, sizeof info.category, kAudioEffectClass);
}

} // namespace

tresult PLUGIN_API Vst3Factory::getClassInfo(int32 index, PClassInfo* info)
{
    const Vst3ClassInfo* c = find(index);
    if (!c || !info)
        return kInvalidArgument;
    fillCommon(*c, *info);
    copyToChars(info->name, sizeof info->name, c->name);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const Vst3ClassInfo* c = find(index);
    if (!c || !info)
        return kInvalidArgument;
    fillCommon(*c, *info);
    copyToChars(info->name, sizeof info->name, c->name);
    info->classFlags = 0;
    copyToChars(info->subCategories, sizeof info->subCategories, c->subCategories);
    copyToChars(info->vendor, sizeof info->vendor, vendor);
    copyToChars(info->version, sizeof info->version, c->version);
    copyToChars(info->sdkVersion, sizeof info->sdkVersion, sdkVersion);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const Vst3ClassInfo* c = find(index);
    if (!c || !info)
        return kInvalidArgument;
    fillCommon(*c, *info);
    // 64 counts 16-bit units; sizeof would give bytes, twice as many, and the copy would run past
    // the array.
    copyToUtf16(info->name, 64, c->name);
    info->classFlags = 0;
    copyToChars(info->subCategories, sizeof info->subCategories, c->subCategories);
    copyToUtf16(info->vendor, 64, vendor);
    copyToUtf16(info->version, 64, c->version);
    copyToUtf16(info->sdkVersion, 64, sdkVersion);
    return kResultOk;
}

tresult PLUGIN_API Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const Vst3ClassInfo& c : classes) {
        if (!c.cid.matches(cid))
            continue;
        IComponent* instance = c.create();
        if (!instance)
            return kOutOfMemory;
        // create left one reference. A successful queryInterface adds the host's own, so the
        // release below drops only the first; after a failure it gives up the last one and the
        // instance is not leaked.
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult PLUGIN_API Vst3Factory::setHostContext(FUnknown* /*context*/)
{
    // The editor finds the run loop through its plug frame.
    return kNotImplemented;
}
