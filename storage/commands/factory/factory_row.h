// The rows of a factory's table: which interface, for which drives, made how.
#pragma once

#include <optional>

#include "storage/commands/factory/object_request.h"

namespace ostrivan {

using DeviceTest = bool(const IKivCDevIndex& device);

struct FactoryRow {
    const char* id;
    DeviceTest* accepts;
    bool (*create)(const ObjectRequest& request);
};

template <KivDevType... Types>
bool OfType(const IKivCDevIndex& device) {
    return ((device.GetType() == Types) || ...);
}

// "PT_TYPE" of the device's detail, 0 when it has none; nothing when the detail is not JSON.
std::optional<AtaPassThrough> ReadPassThroughType(const IKivCDevIndex& device);

// An Object whose constructor takes Owned<Transfers>...
template <class Interface, class Object, class... Transfers>
constexpr FactoryRow Serve(DeviceTest* accepts) {
    return {Interface::kId, accepts,
            [](const ObjectRequest& request) { return request.DeliverOver<Interface, Object, Transfers...>(); }};
}

// For NVMe drives: NativeObject over an INVMeXfer on our own driver, SntObject over an ISNTXfer on a translating one.
template <class Interface, class NativeObject, class SntObject>
constexpr FactoryRow ServeByDriver() {
    const auto create = [](const ObjectRequest& request) {
        switch (request.NVMeKind()) {
            case NVMePassThrough::Native: return request.DeliverOver<Interface, NativeObject, INVMeXfer>();
            case NVMePassThrough::Snt: return request.DeliverOver<Interface, SntObject, ISNTXfer>();
            default: return request.WithoutTransfer();
        }
    };
    return {Interface::kId, OfType<KivDevType::NVMe>, create};
}

}  // namespace ostrivan
