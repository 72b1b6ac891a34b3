// Arbitrary bytes handed to effSetChunk as a program and as a bank, through
// the effect adaptor's record. Besides crashes, leaks and hangs, it stops on:
// - a bank text without a top-level "presetList" line that changes the bank
//   or a parameter (the reader rejects it, and nothing may be lost);
// - a parameter outside 0..1 or non-finite output after a restore;
// - a chunk written after restoring the chunk it wrote that differs.
#include "equaliser/Borvane.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "chunk fuzzer: %s\n", what);
    std::abort();
}

class Effect {
public:
    Effect() : adaptor(std::make_unique<MusicPluginVstAdaptor>(host, std::make_unique<Borvane>()))
    {
        effect = adaptor->getAeffect();
        dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f); // centre frequencies above Nyquist too
        dispatch(effSetBlockSize, 0, 64);
        dispatch(effMainsChanged, 0, 1);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::string getChunk(bool preset)
    {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
        if (!data || size <= 0)
            fail("getChunk gave nothing");
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size - 1));
    }

    // Exactly the bytes given, in memory of their size, so that reading past
    // the size the host gives is caught.
    void setChunk(const uint8_t* data, size_t size, bool preset)
    {
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        if (size)
            std::memcpy(bytes.get(), data, size);
        else
            bytes[0] = 0;
        dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(size), bytes.get());
    }

    void setChunk(const std::string& text, bool preset)
    {
        setChunk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), preset);
    }

    std::vector<float> values()
    {
        std::vector<float> result;
        for (VstInt32 i = 0; i < effect->numParams; ++i)
            result.push_back(effect->getParameter(effect, i));
        return result;
    }

    void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }

    void checkSound()
    {
        for (float value : values())
            if (!(value >= 0 && value <= 1))
                fail("a parameter outside 0..1 after a restore");
        float in[2][64];
        float out[2][64];
        for (int i = 0; i < 64; ++i)
            in[0][i] = in[1][i] = (i % 7 - 3) * 0.1f;
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        effect->processReplacing(effect, inputs, outputs, 64);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                if (!std::isfinite(out[c][i]))
                    fail("non-finite output after a restore");
    }

private:
    std::unique_ptr<MusicPluginVstAdaptor> adaptor;
    AEffect* effect;
};

// The reader's rule, independently: a bank needs a line that is exactly
// "presetList" (lines starting with a tab are nested), within the size and
// before the first zero byte.
bool hasPresetListLine(const uint8_t* data, size_t size)
{
    const void* zero = std::memchr(data, 0, size);
    const std::string text(reinterpret_cast<const char*>(data),
                           zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (text.compare(start, end == std::string::npos ? std::string::npos : end - start, "presetList") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// getChunk after setChunk of a chunk it wrote gives the same bytes.
void checkStable(Effect& effect, bool preset)
{
    const std::string first = effect.getChunk(preset);
    effect.setChunk(first, preset);
    if (effect.getChunk(preset) != first)
        fail(preset ? "a program chunk changed when read back" : "a bank chunk changed when read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        Effect effect;
        effect.setParameter(0, 0.3f);
        effect.setParameter(3, 0.9f);
        effect.setParameter(6, 0.5f);
        const std::vector<float> before = effect.values();
        const std::string bank = effect.getChunk(false);
        effect.setChunk(data, size, false);
        if (!hasPresetListLine(data, size)) {
            if (effect.values() != before)
                fail("a rejected bank changed a parameter");
            if (effect.getChunk(false) != bank)
                fail("a rejected bank changed the bank");
        }
        effect.checkSound();
        checkStable(effect, false);
    }
    {
        Effect effect;
        effect.setChunk(data, size, true);
        effect.checkSound();
        checkStable(effect, true);
        checkStable(effect, false);
    }
    return 0;
}
