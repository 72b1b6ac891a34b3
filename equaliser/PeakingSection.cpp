/*
 * Turns one band's parameters into biquad coefficients and hands them to its kernel, which glides
 * towards them as it filters. The listeners added in the constructor all end in recalculate, which
 * designs afresh from the current parameter values and sample rate, so no partial update is kept.
 * A new sample rate takes the same path after a reset.
 */
#include "equaliser/PeakingSection.h"

#include <cmath>

#include "equaliser/FilterHelpers.h"
#include "framework/ValueListener.h"

PeakingSection::PeakingSection(ParameterList* list, const std::string& idPrefix,
                               const std::string& namePrefix)
    : centerFreq(list, idPrefix + "centerFreq", namePrefix + "center freq", 750.0, 20.0, 20000.0),
      peakingGain(list, idPrefix + "peakingGain", namePrefix + "gain", 1.0, 0.125, 8.0),
      Q(list, idPrefix + "Q", namePrefix + "Q", 1.0, 0.0625, 32.0),
      bypass(list, idPrefix + "bypass", namePrefix + "bypass", false),
      useGainCompensation(list, idPrefix + "useGainCompensation", namePrefix + "compensate gain", true),
      type(list, idPrefix + "type", namePrefix + "type")
{
    using Type = BiquadCoeffs::PeakingType;
    type.addItem(Type::KestroA, "Kestro A", "kestroA");
    type.addItem(Type::KestroB, "Kestro B", "kestroB");
    type.addItem(Type::Orfanidis, "Orfanidis", "orfanidis");
    type.setDefaultValue(Type::KestroB);

    // bypass gets no listener: it does not enter the design and is read when audio is processed.
    peakingGain.addValueListener(makeObjectListener<double>(this, &PeakingSection::onChange));
    centerFreq.addValueListener(makeObjectListener<double>(this, &PeakingSection::onChange));
    Q.addValueListener(makeObjectListener<double>(this, &PeakingSection::onChange));
    type.addValueListener(makeObjectListener<Type>(this, &PeakingSection::onTypeChange));
    useGainCompensation.addValueListener(
        makeObjectListener<bool>(this, &PeakingSection::onSwitchChange));
}

PeakingSection::~PeakingSection() = default;

void PeakingSection::sampleRateChanged(double newSampleRate)
{
    sampleRate = newSampleRate;
    // Reset comes first, since after recalculate it would rush the new glide to its last step.
    reset();
    recalculate();
}

double PeakingSection::getDesignedCenter() const
{
    return BiquadCoeffs::designedFrequency(centerFreq.getValue() / sampleRate, type.getValue()) * sampleRate;
}

double PeakingSection::compensation() const
{
    if (!useGainCompensation.getValue())
        return 1.0;
    // Keep the mean power gain over 20 Hz..20 kHz (log frequency, the band
    // taken as flat at its gain) at 1.
    const double frequency = centerFreq.getValue();
    const double gain = peakingGain.getValue();
    // r is below 1, so multiplying gives the lower edge and dividing the upper.
    const double r = edgeRatioFromOctaves(octavesFromQ(Q.getValue()));
    double lower = frequency * r;
    double upper = frequency / r;
    if (20.0 > lower)
        lower = 20.0;
    if (upper > 20000.0)
        upper = 20000.0;
    // The band's share of the three decades from 20 Hz to 20 kHz. A band from 200 to 2000 Hz has x
    // = 1/3; at gain 2 the mean power is 4/3 + 2/3 = 2, so the factor is about 0.707.
    const double x = std::log(upper / lower) / std::log(1000.0);
    return 1.0 / std::sqrt(gain * gain * x + (1.0 - x));
}

void PeakingSection::recalculate()
{
    target.setPeaking(centerFreq.getValue() / sampleRate, octavesFromQ(Q.getValue()), peakingGain.getValue(),
                      type.getValue());
    if (useGainCompensation.getValue())
        target.b0 = static_cast<float>(compensation() * target.b0);

    // The glide length in frames, fraction dropped: 882 at 44100 Hz.
    kernel.setTarget(target, static_cast<int32_t>(sampleRate * 0.02));
}

ExactCoeffs PeakingSection::getExactTarget() const
{
    ExactCoeffs exact = BiquadCoeffs::peaking(centerFreq.getValue() / sampleRate, octavesFromQ(Q.getValue()),
                                              peakingGain.getValue(), type.getValue());
    // Needs no switch test, because compensation returns 1 when turned off.
    exact.b0 *= compensation();
    return exact;
}

void PeakingSection::reset() { kernel.reset(); }

void PeakingSection::processFrame(double& left, double& right)
{
    // After bypass, filtering resumes from the old history, and a glide set meanwhile starts only
    // then.
    if (!bypass.getValue())
        kernel.step(left, right);
}
