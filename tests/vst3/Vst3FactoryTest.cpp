// The factory as a host scans it: its info, its one class in all three
// forms, moduleinfo.json naming the same class, refused creations, and the
// module's entry and exit called again.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"
#include "vst3/Vst3Text.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace vst3;

void factoryAndClasses(const Vst3Subject& subject)
{
    IPluginFactory* factory = subject.module.factory();
    PFactoryInfo info{};
    CHECK_EQ(factory->getFactoryInfo(&info), kResultOk);
    CHECK_EQ(std::string(info.vendor), "Kestro @ Veltrimonics");
    CHECK(info.flags & kUnicode);
    CHECK_EQ(factory->countClasses(), 1);

    PClassInfo c{};
    CHECK_EQ(factory->getClassInfo(0, &c), kResultOk);
    CHECK_EQ(std::string(c.category), "Audio Module Class");
    CHECK_EQ(std::string(c.name), "Borvane5");
    CHECK_EQ(c.cardinality, kManyInstances);
    CHECK(factory->getClassInfo(1, &c) != kResultOk);

    void* obj = nullptr;
    CHECK_EQ(factory->queryInterface(IPluginFactory3_iid.data(), &obj), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(obj);
    PClassInfo2 c2{};
    CHECK_EQ(factory3->getClassInfo2(0, &c2), kResultOk);
    CHECK_EQ(std::string(c2.subCategories), "Fx|EQ");
    CHECK_EQ(std::string(c2.vendor), "Kestro @ Veltrimonics");
    CHECK_EQ(std::string(c2.version), BORVANE_VERSION);
    CHECK_EQ(std::string(c2.sdkVersion).substr(0, 6), "VST 3.");
    CHECK_EQ(c2.classFlags, 0u);
    PClassInfoW cw{};
    CHECK_EQ(factory3->getClassInfoUnicode(0, &cw), kResultOk);
    CHECK_EQ(utf16ToUtf8(cw.name, 64), "Borvane5");
    CHECK_EQ(utf16ToUtf8(cw.vendor, 64), "Kestro @ Veltrimonics");
    CHECK(std::memcmp(cw.cid, subject.classId.data(), 16) == 0);
    CHECK(std::memcmp(c2.cid, subject.classId.data(), 16) == 0);
    factory3->release();

    // moduleinfo.json names the same class, in the text form of its ID.
    std::ifstream json(subject.bundle + "/Contents/Resources/moduleinfo.json");
    std::stringstream content;
    content << json.rdbuf();
    CHECK(content.str().find("\"CID\": \"" + uidText(subject.classId.data()) + "\"") != std::string::npos);

    CHECK_EQ(factory->createInstance(IComponent_iid.data(), IComponent_iid.data(), &obj), kNoInterface);
    CHECK(obj == nullptr);
    CHECK_EQ(factory->createInstance(subject.classId.data(), IPlugView_iid.data(), &obj), kNoInterface);
    CHECK(obj == nullptr);

    // A second entry and exit balance; hosts call GetPluginFactory again.
    CHECK(subject.module.callEntry());
    CHECK(subject.module.callExit());
    auto getFactory = reinterpret_cast<IPluginFactory*(PLUGIN_API*)()>(
        subject.module.library().findSymbol("GetPluginFactory"));
    IPluginFactory* again = getFactory();
    CHECK(again == factory);
    again->release();
}
