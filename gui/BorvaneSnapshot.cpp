/*
 * Fills a snapshot by reading the plug-in's parameters one after another into plain fields, so the
 * caller must keep the plug-in from changing until the outer capture returns.
 */
#include "gui/BorvaneSnapshot.h"

#include "equaliser/Borvane.h"
#include "equaliser/PeakingSection.h"

// The capture loop uses numBands to index both the bands and the plug-in's sections.
static_assert(BorvaneSnapshot::numBands == Borvane::numSections, "one snapshot band per equaliser band");

void BorvaneSnapshot::Band::capture(const PeakingSection& band)
{
    centerFreq = band.centerFreq.getValue();
    peakingGain = band.peakingGain.getValue();
    Q = band.Q.getValue();
    bypass = band.bypass.getValue();
    useGainCompensation = band.useGainCompensation.getValue();
    type = band.type.getValue();
    typePosition = band.type.getIndex();
    target = band.getTarget();
}

void BorvaneSnapshot::capture(const Borvane& plugin)
{
    masterGain = plugin.masterGain.getValue();
    sampleRate = plugin.getSampleRate().getValue();
    for (int i = 0; i < numBands; ++i)
        bands[static_cast<size_t>(i)].capture(plugin.getSection(i));
}
