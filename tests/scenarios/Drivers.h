// The drivers over each format's test host. Parameter values of the formats
// with plain units (CLAP, LV2) are converted with a mirror of the plug-in's
// parameters, which must outlive the driver.
#pragma once

#include "tests/scenarios/HostDriver.h"

#include <memory>
#include <string>

class ParameterList;

// A VST 2 library: Borvane5.so or Borvane5.dll.
std::unique_ptr<HostDriver> makeVst2Driver(const std::string& library);
// A VST 3 bundle; the module for this platform inside it.
std::unique_ptr<HostDriver> makeVst3Driver(const std::string& bundle);
#if defined(BORVANE_HAVE_CLAP)
std::unique_ptr<HostDriver> makeClapDriver(const std::string& file, const ParameterList& mirror);
#endif
#if defined(BORVANE_HAVE_LV2_HOST)
struct Lv2Target;
// The plug-in the target names, in the build's bundles or in the bundle
// folder given (none when empty); throws std::runtime_error when it is not
// found.
std::unique_ptr<HostDriver> makeLv2Driver(const ParameterList& mirror, const Lv2Target& target,
                                          const std::string& bundle);
#endif
