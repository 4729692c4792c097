#include "storage/commands/factory/factory_row.h"

#include "common/json.h"

namespace ostrivan {

std::optional<AtaPassThrough> ReadPassThroughType(const IKivCDevIndex& device) {
    const auto detail = ParseJson(device.GetDetail());
    if (!detail) return std::nullopt;
    return static_cast<AtaPassThrough>((*detail)["PT_TYPE"].asInt());
}

}  // namespace ostrivan
