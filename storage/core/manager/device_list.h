// The list that a scan fills and its caller reads, and the conversions between the two kinds of device index.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/storage/device_index.h"
#include "storage/core/shared/dev_index.h"

namespace ostrivan {

class KivMDevIndex final : public Implements<IKivDevIndex> {
public:
    // The device's path and detail must not be null.
    explicit KivMDevIndex(const IKivCDevIndex& device);

    KivDevType GetType() const override { return type_; }
    const char* GetPath() const override { return path_.empty() ? nullptr : path_.c_str(); }
    const char* GetDetail() const override { return detail_.empty() ? nullptr : detail_.c_str(); }
    int32_t GetPhyDriveNum() const override { return phyDriveNum_; }

private:
    KivDevType type_;
    std::string path_;
    std::string detail_;
    int32_t phyDriveNum_;
};

class KivMDevIndexList final : public Implements<IKivDevIndexList>, public Implements<IKivCScanResult> {
public:
    void Release() override { delete this; }
    uint32_t Count() const override { return static_cast<uint32_t>(indexes_.size()); }
    int At(IKivDevIndex** out, uint32_t index) const override;

    void Add(IKivCDevIndex* device) override;

private:
    std::vector<std::unique_ptr<KivMDevIndex>> indexes_;
};

// Nothing for an index without a path or a detail.
std::optional<DevIndex> ToTransportIndex(const IKivDevIndex& device);

}  // namespace ostrivan
