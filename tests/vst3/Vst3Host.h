// A small VST 3 host: loads a bundle's module the way hosts do (entry call,
// factory), and the objects a host hands to a plug-in: state streams,
// parameter change queues, the component handler, a plug frame with a run
// loop. Plain C++ so that it also cross-compiles and runs under Wine.
#pragma once

#include "tests/reliability/PluginLibrary.h"
#include "vst3/Vst3Abi.h"

class HostWindow;

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Host objects live on the host's stack or in its members: the counts are
// kept so that a test can see what the plug-in still holds.
template <typename Interface>
class HostObject : public Interface {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override
    {
        if (vst3::FUnknown_iid.matches(iid) || ownId().matches(iid)) {
            *obj = this;
            addRef();
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 PLUGIN_API addRef() override { return ++references; }
    vst3::uint32 PLUGIN_API release() override { return --references; }
    // References the plug-in holds beyond the host's own.
    int held() const { return static_cast<int>(references) - 1; }

protected:
    virtual const vst3::Uid& ownId() const = 0;

private:
    vst3::uint32 references = 1;
};

// The module in a bundle: Contents/<architecture>/Borvane5.<so|vst3>.
class Vst3Module {
public:
    // Throws std::runtime_error when the module or its exports are missing
    // or the entry call fails.
    explicit Vst3Module(const std::string& bundle);
    // Releases the factory, then calls the exit function.
    ~Vst3Module();

    static std::string modulePath(const std::string& bundle);
    vst3::IPluginFactory* factory() const { return pluginFactory; }
    // The exit function, for a test of unbalanced calls.
    bool callExit() const;
    bool callEntry() const;
    const SharedLibrary& library() const { return *shared; }

private:
    std::unique_ptr<SharedLibrary> shared;
    vst3::IPluginFactory* pluginFactory = nullptr;
};

// A stream over memory, starting at position 0.
class MemoryStream : public HostObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data(std::move(bytes)) {}

    vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

    std::string data;
    size_t position = 0;
    // Hands out at most this many bytes per read, as some hosts' streams do.
    vst3::int32 readLimit = 1 << 30;

protected:
    const vst3::Uid& ownId() const override { return vst3::IBStream_iid; }
};

class ParamQueue : public HostObject<vst3::IParamValueQueue> {
public:
    explicit ParamQueue(vst3::ParamID id) : id(id) {}
    vst3::ParamID PLUGIN_API getParameterId() override { return id; }
    vst3::int32 PLUGIN_API getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    vst3::ParamID id;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points;

protected:
    const vst3::Uid& ownId() const override { return vst3::IParamValueQueue_iid; }
};

class ParamChanges : public HostObject<vst3::IParameterChanges> {
public:
    vst3::int32 PLUGIN_API getParameterCount() override { return static_cast<vst3::int32>(queues.size()); }
    vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    // Appends a point to the parameter's queue, making the queue if needed.
    void add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    std::vector<std::unique_ptr<ParamQueue>> queues;

protected:
    const vst3::Uid& ownId() const override { return vst3::IParameterChanges_iid; }
};

class ComponentHandler : public HostObject<vst3::IComponentHandler> {
public:
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    // "begin 3", "perform 3 0.5", "end 3", "restart 4"
    std::vector<std::string> log;
    // Every performEdit's parameter and exact value, as a host forwards them.
    std::vector<std::pair<vst3::ParamID, vst3::ParamValue>> performed;

protected:
    const vst3::Uid& ownId() const override { return vst3::IComponentHandler_iid; }
};

class HostApplication : public HostObject<vst3::IHostApplication> {
public:
    vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
    vst3::tresult PLUGIN_API createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

protected:
    const vst3::Uid& ownId() const override { return vst3::IHostApplication_iid; }
};

// One plug-in instance, created and initialised as hosts do, with the
// three interfaces a host uses.
class Vst3Instance {
public:
    Vst3Instance(const Vst3Module& module, const vst3::Uid& cid);
    // terminate, then every reference released.
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    // Buses, arrangement, setup, activation and processing, as a host does
    // before the first block.
    void setUp(double sampleRate, int32_t maxBlock);

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    HostApplication context;
    ComponentHandler handler;
};

// Runs one block of stereo audio in place of a host's audio thread.
vst3::tresult processBlock(vst3::IAudioProcessor* processor, const float* const* inputs, float* const* outputs,
                           int32_t frames, vst3::IParameterChanges* changes = nullptr,
                           vst3::ProcessContext* context = nullptr);

// The host's run loop as Linux hosts offer it through the plug frame.
class RunLoop : public HostObject<vst3::IRunLoop> {
public:
    vst3::tresult PLUGIN_API registerEventHandler(vst3::IEventHandler* h, int descriptor) override
    {
        handler = h;
        fd = descriptor;
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::IEventHandler* h) override
    {
        if (h == handler)
            handler = nullptr;
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API registerTimer(vst3::ITimerHandler* t, vst3::uint64 milliseconds) override
    {
        timer = t;
        interval = milliseconds;
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API unregisterTimer(vst3::ITimerHandler* t) override
    {
        if (t == timer)
            timer = nullptr;
        return vst3::kResultOk;
    }

    vst3::IEventHandler* handler = nullptr;
    int fd = -1;
    vst3::ITimerHandler* timer = nullptr;
    vst3::uint64 interval = 0;

protected:
    const vst3::Uid& ownId() const override { return vst3::IRunLoop_iid; }
};

class PlugFrame : public HostObject<vst3::IPlugFrame> {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override
    {
        if (vst3::IRunLoop_iid.matches(iid))
            return loop.queryInterface(iid, obj);
        return HostObject<vst3::IPlugFrame>::queryInterface(iid, obj);
    }
    // As hosts do: onSize inside, unless the host cannot resize.
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override
    {
        if (!view || !newSize)
            return vst3::kInvalidArgument;
        resizes.push_back(*newSize);
        if (!acceptResize)
            return vst3::kResultFalse;
        view->onSize(newSize);
        return vst3::kResultTrue;
    }

    RunLoop loop;
    std::vector<vst3::ViewRect> resizes;
    bool acceptResize = true;

protected:
    const vst3::Uid& ownId() const override { return vst3::IPlugFrame_iid; }
};

// What the host's loop does between two looks at the editor: its own
// events, the editor's descriptor when readable, the timer.
void serve(HostWindow& parent, PlugFrame& frame, int times);
// The editor view created, given the frame and attached to the window as
// this platform's type; null when the plug-in refuses any step.
vst3::IPlugView* openView(Vst3Instance& instance, HostWindow& parent, PlugFrame& frame);
void closeView(vst3::IPlugView* view);
