#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The registers the band kernel computes in: pairs of doubles (a band's left
// and right, or two consecutive samples of a glide) and quads of 32-bit
// integers (the glide's bit patterns). ScalarLanes spells every operation out
// in plain C++ and builds everywhere; Sse2Lanes is the same operations in
// SSE2 registers. Each operation is an IEEE operation per lane, so both give
// the same bits.

// Rounds to single precision and back: the stored float coefficients of the
// glide, widened again for the filter.
inline double roundToFloat(double x) { return static_cast<float>(x); }

// A section's five coefficients, widened to doubles in lanes of type D.
template <class D>
struct WideCoeffs {
    D b0, feedback1, feedback2, feedforward1, feedforward2;
};

struct ScalarLanes {
    struct Pair {
        double lo, hi;

        Pair() = default;
        constexpr Pair(double lo_, double hi_) : lo(lo_), hi(hi_) {}
        explicit constexpr Pair(double both) : lo(both), hi(both) {}

        friend Pair operator+(Pair a, Pair b) { return {a.lo + b.lo, a.hi + b.hi}; }
        friend Pair operator-(Pair a, Pair b) { return {a.lo - b.lo, a.hi - b.hi}; }
        friend Pair operator*(Pair a, Pair b) { return {a.lo * b.lo, a.hi * b.hi}; }
        friend Pair roundToFloat(Pair a) { return {::roundToFloat(a.lo), ::roundToFloat(a.hi)}; }
    };
    struct Quad {
        uint32_t v[4];
    };

    static Pair load(const double* p) { return {p[0], p[1]}; }
    static void store(double* p, Pair x)
    {
        p[0] = x.lo;
        p[1] = x.hi;
    }
    static Pair dupLow(Pair x) { return Pair(x.lo); }
    static Pair dupHigh(Pair x) { return Pair(x.hi); }
    // Limits to [-m, m] as minpd and maxpd do: a NaN stays a NaN.
    static Pair clamp(Pair x, double m)
    {
        return {clampOne(x.lo, m), clampOne(x.hi, m)};
    }
    static void storeFloats(float* lo, float* hi, Pair x)
    {
        *lo = static_cast<float>(x.lo);
        *hi = static_cast<float>(x.hi);
    }

    static Quad quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return {{a, b, c, d}}; }
    static Quad add(Quad a, Quad b)
    {
        return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
    }
    // Lanes 0 and 1, or 2 and 3, read as floats and widened.
    static Pair widenLow(Quad q) { return {floatOf(q.v[0]), floatOf(q.v[1])}; }
    static Pair widenHigh(Quad q) { return {floatOf(q.v[2]), floatOf(q.v[3])}; }

private:
    static double clampOne(double x, double m)
    {
        const double low = m < x ? m : x;    // minpd(m, x)
        return -m > low ? -m : low;          // maxpd(-m, low)
    }
    static float floatOf(uint32_t bits)
    {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

#if defined(__SSE2__)
struct Sse2Lanes {
    struct Pair {
        __m128d v;

        Pair() = default;
        Pair(__m128d v_) : v(v_) {}
        Pair(double lo, double hi) : v(_mm_set_pd(hi, lo)) {}
        explicit Pair(double both) : v(_mm_set1_pd(both)) {}

        friend Pair operator+(Pair a, Pair b) { return _mm_add_pd(a.v, b.v); }
        friend Pair operator-(Pair a, Pair b) { return _mm_sub_pd(a.v, b.v); }
        friend Pair operator*(Pair a, Pair b) { return _mm_mul_pd(a.v, b.v); }
        friend Pair roundToFloat(Pair a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a.v)); }
    };
    struct Quad {
        __m128i v;
    };

    // Unaligned: 32-bit Windows allocates to 8 bytes only.
    static Pair load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, Pair x) { _mm_storeu_pd(p, x.v); }
    static Pair dupLow(Pair x) { return _mm_unpacklo_pd(x.v, x.v); }
    static Pair dupHigh(Pair x) { return _mm_unpackhi_pd(x.v, x.v); }
    static Pair clamp(Pair x, double m)
    {
        return _mm_max_pd(_mm_set1_pd(-m), _mm_min_pd(_mm_set1_pd(m), x.v));
    }
    static void storeFloats(float* lo, float* hi, Pair x)
    {
        const __m128 f = _mm_cvtpd_ps(x.v);
        _mm_store_ss(lo, f);
        _mm_store_ss(hi, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
    }

    static Quad quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        return {_mm_set_epi32(static_cast<int>(d), static_cast<int>(c), static_cast<int>(b),
                              static_cast<int>(a))};
    }
    static Quad add(Quad a, Quad b) { return {_mm_add_epi32(a.v, b.v)}; }
    static Pair widenLow(Quad q) { return _mm_cvtps_pd(_mm_castsi128_ps(q.v)); }
    static Pair widenHigh(Quad q)
    {
        const __m128 f = _mm_castsi128_ps(q.v);
        return _mm_cvtps_pd(_mm_movehl_ps(f, f));
    }
};
#endif
