// The module's factory: the classes a host may list and create. Each class
// is an audio effect that is its own edit controller.
#pragma once

#include "vst3/Vst3Abi.h"

#include <atomic>
#include <string>
#include <vector>

struct Vst3ClassInfo {
    vst3::Uid cid;
    std::string name;
    std::string subCategories;
    std::string version;
    // A new instance holding one reference, as an IComponent; null on failure.
    vst3::IComponent* (*create)();
};

class Vst3Factory final : public vst3::IPluginFactory3 {
public:
    Vst3Factory(std::string vendor, std::string url, std::string email, std::vector<Vst3ClassInfo> classes);

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    // The factory lives as long as the module: counting only.
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    vst3::tresult PLUGIN_API getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 PLUGIN_API countClasses() override;
    vst3::tresult PLUGIN_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult PLUGIN_API createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult PLUGIN_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult PLUGIN_API getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult PLUGIN_API setHostContext(vst3::FUnknown* context) override;

    static constexpr const char* sdkVersion = "VST 3.7.14";

private:
    const Vst3ClassInfo* find(vst3::int32 index) const;

    const std::string vendor;
    const std::string url;
    const std::string email;
    const std::vector<Vst3ClassInfo> classes;
    std::atomic<vst3::uint32> references{0};
};
