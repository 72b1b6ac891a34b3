/*
 * Supplies one ready-made set of parameters, so that tests of different readers and views work
 * with the same ranges and defaults.
 */
#pragma once

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/UnitParams.h"

// One parameter of each kind: the equaliser's kinds and ranges, and the
// framework's other displays.
struct ParamKinds {
    GainParam master{nullptr, "masterGain", "Master gain", 1.0, 0.0, 4.0};
    // The default 1 lies about 18 dB above 0.125 and as far below 8, which puts it at normalised
    // 0.5.
    RelativeGainParam gain{nullptr, "A:peakingGain", "A:gain", 1.0, 0.125, 8.0};
    FrequencyParam frequency{nullptr, "A:centerFreq", "A:center freq", 750.0, 20.0, 20000.0};
    QParam q{nullptr, "A:Q", "A:Q", 1.0, 0.0625, 32.0};
    OnOffParam bypass{nullptr, "A:bypass", "A:bypass", false};
    ListParam<int> type{nullptr, "A:type", "A:type"};
    PercentParam percent{nullptr, "mix", "mix", 0.5, 0.0, 1.0};
    TimeParam time{nullptr, "attack", "attack", 0.01, 0.0001, 1.0};
    IntegerParam steps{nullptr, "steps", "steps", "st", 1, 0, 3};

    ParamKinds()
    {
        type.addItem(0, "Kestro A", "kestroA");
        type.addItem(1, "Kestro B", "kestroB");
        type.addItem(2, "Orfanidis", "orfanidis");
        // Item numbers equal positions here, so 1 is the middle of three items, normalised 0.5.
        type.setDefaultValue(1);
    }
};
