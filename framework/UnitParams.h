/*
 * Declares kinds of RealParam that add a constructor and nothing else: no fields and no overrides.
 * Storage, clamping, notification and conversion are inherited, so code can treat any of them as a
 * RealParam. Bounds and default are given in the stored unit, not in the displayed one, and the
 * default must lie within the bounds.
 */
#pragma once

#include <string>

#include "framework/RealParam.h"

// Real-valued parameters of one physical quantity each: the kind fixes the
// unit label, the mapping and the display; the caller gives the bounds and
// the default. Gains are linear amplitude factors shown in decibels; a
// percentage is a fraction shown times 100.

class FrequencyParam : public RealParam {
public:
    // Takes hertz throughout: an upper bound of 20 kHz is passed as 20000.
    FrequencyParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                   double max);
};

// Bounds are factors, not decibels: 1 is 0 dB, 0.5 about -6.02 dB, and 0 is silence.
class GainParam : public RealParam {
public:
    GainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
              double max);
};

// Takes factors as GainParam does. Swapping the two types keeps presets readable but changes what
// host positions mean.
class RelativeGainParam : public RealParam {
public:
    RelativeGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                      double max);
};

class QParam : public RealParam {
public:
    QParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
           double max);
};

// Bounds and default count octaves, so 0.5 is half an octave.
class OctavesParam : public RealParam {
public:
    OctavesParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                 double max);
};

// For a range of 0 to 100 % pass 0 and 1; a maximum of 100 would be shown as 10000 %.
class PercentParam : public RealParam {
public:
    PercentParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                 double max);
};

// Takes seconds, so 5 ms is passed as 0.005.
class TimeParam : public RealParam {
public:
    TimeParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
              double max);
};

// Takes hertz, with a mapping other than FrequencyParam's.
class RateParam : public RealParam {
public:
    RateParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
              double max);
};

class OhmsParam : public RealParam {
public:
    OhmsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
              double max);
};

class VoltageParam : public RealParam {
public:
    VoltageParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                 double max);
};

// Takes farads without a prefix: 100 nF is 1e-7.
class FaradsParam : public RealParam {
public:
    FaradsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                double max);
};

// Takes degrees, so a full turn is 360.
class AngleParam : public RealParam {
public:
    AngleParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
               double max);
};

// A factor shown as a factor: 2 stays 2, where a gain would show about 6.02 dB.
class MultiplierParam : public RealParam {
public:
    MultiplierParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                    double max);
};

// A plain number without a unit, on a linear scale; negative bounds need no special treatment
// here.
class AllpassGainParam : public RealParam {
public:
    AllpassGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue, double min,
                     double max);
};
