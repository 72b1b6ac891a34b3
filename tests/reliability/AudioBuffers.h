// Audio buffers as a host hands them over, with guard zones on both sides of
// every channel so that a write or a read past the block shows up, and the
// input kept aside so that a plug-in writing into its inputs shows up too.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// A deterministic noise source (xorshift32), uniform in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state) * (1.0 / 2147483648.0));
    }

private:
    uint32_t state;
};

class GuardedChannel {
public:
    explicit GuardedChannel(size_t frames) : frames(frames), storage(frames + 2 * guard)
    {
        for (size_t i = 0; i < guard; ++i) {
            setBits(storage[i], guardBits);
            setBits(storage[guard + frames + i], guardBits);
        }
    }

    float* data() { return storage.data() + guard; }
    const float* data() const { return storage.data() + guard; }
    size_t size() const { return frames; }

    bool guardsIntact() const
    {
        for (size_t i = 0; i < guard; ++i)
            if (bits(storage[i]) != guardBits || bits(storage[guard + frames + i]) != guardBits)
                return false;
        return true;
    }

private:
    static constexpr size_t guard = 64;
    // A quiet NaN with a payload that no arithmetic produces.
    static constexpr uint32_t guardBits = 0x7fc0dea1u;
    static uint32_t bits(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static void setBits(float& f, uint32_t u) { std::memcpy(&f, &u, sizeof u); }

    size_t frames;
    std::vector<float> storage;
};

// Two inputs and two outputs of a given capacity.
class StereoBuffers {
public:
    explicit StereoBuffers(size_t frames)
        : in{GuardedChannel(frames), GuardedChannel(frames)}, out{GuardedChannel(frames), GuardedChannel(frames)},
          inputCopy{std::vector<float>(frames), std::vector<float>(frames)}
    {
        for (int c = 0; c < 2; ++c) {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
    }

    size_t capacity() const { return in[0].size(); }
    float** inputs() { return inPointers; }
    float** outputs() { return outPointers; }
    float* input(int channel) { return in[channel].data(); }
    float* output(int channel) { return out[channel].data(); }
    const float* output(int channel) const { return out[channel].data(); }

    // Noise of the given amplitude into the first frames of both inputs.
    void fillNoise(Noise& noise, size_t frames, float amplitude)
    {
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                in[c].data()[i] = amplitude * noise.next();
        keepInput();
    }
    void fillInput(float value)
    {
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < capacity(); ++i)
                in[c].data()[i] = value;
        keepInput();
    }
    void fillOutput(float value)
    {
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < capacity(); ++i)
                out[c].data()[i] = value;
    }
    // Call after writing the inputs by hand.
    void keepInput()
    {
        for (int c = 0; c < 2; ++c)
            std::memcpy(inputCopy[c].data(), in[c].data(), capacity() * sizeof(float));
    }

    bool guardsIntact() const
    {
        return in[0].guardsIntact() && in[1].guardsIntact() && out[0].guardsIntact() && out[1].guardsIntact();
    }
    bool inputUnchanged() const
    {
        for (int c = 0; c < 2; ++c)
            if (std::memcmp(inputCopy[c].data(), in[c].data(), capacity() * sizeof(float)) != 0)
                return false;
        return true;
    }

private:
    GuardedChannel in[2];
    GuardedChannel out[2];
    std::vector<float> inputCopy[2];
    float* inPointers[2];
    float* outPointers[2];
};
