#include "sim/caching_feature.h"

namespace ostrivan::sim {

CachingFeature& CachingFeatureOf(Computer& computer) {
    return computer.Component<CachingFeature>();
}

}  // namespace ostrivan::sim
