// The one way to ask the storage manager for a command object:
//
//     const auto info = CreateCommandObject<IKivDevInfo>(storage, device);
//     if (!info) LOG_ERROR(L"Failed to create the object, code: " << info.result);
#pragma once

#include "common/owned.h"
#include "interfaces/storage/kiv_manager.h"

namespace ostrivan {

template <class Interface>
struct CreatedObject {
    int result = kFailure;  // kSuccess exactly when there is an object
    Owned<Interface> object;

    explicit operator bool() const { return object != nullptr; }
    Interface* operator->() const { return object.get(); }
    Interface& operator*() const { return *object; }
};

// A missing manager or device gives kFailure, and so does a factory that reports success without an object.
template <class Interface>
CreatedObject<Interface> CreateCommandObject(IKivManager* storage, IKivDevIndex* device) {
    if (!storage || !device) return {};
    Owned<Interface> object;
    const int result = storage->CreateObject(Out(object), device, Interface::kId);
    if (result != kSuccess) return {.result = result};
    return {.result = object ? kSuccess : kFailure, .object = std::move(object)};
}

// Null without a list, or for an index past it. The device lives as long as the list.
inline IKivDevIndex* DeviceAt(const IKivDevIndexList* devices, uint32_t index) {
    IKivDevIndex* device = nullptr;
    return devices && devices->At(&device, index) == kSuccess ? device : nullptr;
}

}  // namespace ostrivan
