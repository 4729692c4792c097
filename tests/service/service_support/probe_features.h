#pragma once

#include <initializer_list>

#include "interfaces/feature/feature_ids.h"

namespace ostrivan::test {

// Removes every feature module from this program's folder, and puts the probe of probe_feature.cpp in the place of
// the given ones.
void InstallProbes(std::initializer_list<features::Feature> wanted);

}  // namespace ostrivan::test
