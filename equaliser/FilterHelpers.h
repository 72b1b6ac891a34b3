#pragma once

// Conversions between a peaking band's Q, its width in octaves and the ratio
// of its lower band edge to its centre, plus the one-pole smoother coefficient.
// A band of N octaves has the edges Fc * 2^(-N/2) and Fc * 2^(N/2), and
// 1/Q = 2^(N/2) - 2^(-N/2). The edge ratio is the lower one, below 1.

// Bandwidth in octaves for Q (> 0), exact to single precision.
double octavesFromQ(double Q);

// 2^(-N/2), rounded to single precision.
double edgeRatioFromOctaves(double octaves);

// Lower edge ratio for Q (> 0).
double edgeRatioFromQ(double Q);

// Q of a band whose edge lies at the ratio t (or 1/t) from its centre.
double qFromEdgeRatio(double t);

// k for the smoother y += k * (x - y) whose -3 dB point is `frequency`.
double onePoleCoefficient(double sampleRate, double frequency);
