#include "storage/core/manager/device_list.h"

#include <algorithm>

namespace ostrivan {
namespace {

struct TypePair {
    KivDevType transport;
    KivDevType published;
};

constexpr TypePair KivDevTypeMap[] = {
    {KivDevType::Ata, KivDevType::Ata},           {KivDevType::NVMe, KivDevType::NVMe},
    {KivDevType::Scsi, KivDevType::Scsi},         {KivDevType::Usb, KivDevType::Usb},
    {KivDevType::Portable, KivDevType::Portable},
};

KivDevType MapType(KivDevType type, KivDevType TypePair::*from, KivDevType TypePair::*to) {
    const TypePair* pair = std::ranges::find(KivDevTypeMap, type, from);
    return pair == std::end(KivDevTypeMap) ? KivDevType::Unknown : pair->*to;
}

}  // namespace

KivMDevIndex::KivMDevIndex(const IKivCDevIndex& device)
    : type_(MapType(device.GetType(), &TypePair::transport, &TypePair::published)),
      path_(device.GetPath()),
      detail_(device.GetDetail()),
      phyDriveNum_(device.GetPhyDriveNum()) {}

int KivMDevIndexList::At(IKivDevIndex** out, uint32_t index) const {
    if (index >= indexes_.size()) return kIndexOutOfRange;
    *out = indexes_[index].get();
    return kSuccess;
}

void KivMDevIndexList::Add(IKivCDevIndex* device) {
    if (device->GetPath() && device->GetDetail()) indexes_.push_back(std::make_unique<KivMDevIndex>(*device));
}

std::optional<DevIndex> ToTransportIndex(const IKivDevIndex& device) {
    if (!device.GetPath() || !device.GetDetail()) return std::nullopt;
    const KivDevType type = MapType(device.GetType(), &TypePair::published, &TypePair::transport);
    return DevIndex(type, device.GetPath(), device.GetDetail(), device.GetPhyDriveNum());
}

}  // namespace ostrivan
