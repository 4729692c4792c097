#pragma once

#include <initializer_list>

#include "interfaces/feature/feature_ids.h"

namespace ostrivan::test {

// Takes every feature module out of this program's folder, and puts the probe of probe_feature.cpp in the place of
// the given ones.
void InstallProbes(std::initializer_list<features::Feature> wanted);
// Afterwards, puts the real module back.
void InstallRealFeature(const features::Feature& feature);
// The probe in place of that feature, as a module built for an outside manager, which takes no request contexts.
void InstallOutsideProbe(const features::Feature& feature);

}  // namespace ostrivan::test
