// A transport-level device index as a plain value.
#pragma once

#include <string>
#include <utility>

#include "interfaces/storage/scanner.h"

namespace ostrivan {

class DevIndex final : public Implements<IKivCDevIndex> {
public:
    DevIndex() = default;
    DevIndex(KivDevType type, std::string path, std::string detail, int32_t phyDriveNum)
        : type_(type), path_(std::move(path)), detail_(std::move(detail)), phyDriveNum_(phyDriveNum) {}

    KivDevType GetType() const override { return type_; }
    const char* GetPath() const override { return path_.c_str(); }
    const char* GetDetail() const override { return detail_.c_str(); }
    int32_t GetPhyDriveNum() const override { return phyDriveNum_; }

private:
    KivDevType type_ = KivDevType::Unknown;
    std::string path_;
    std::string detail_;
    int32_t phyDriveNum_ = kNoPhyDriveNum;
};

}  // namespace ostrivan
