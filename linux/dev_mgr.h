// Finding the drives that the tool may erase.
#pragma once

#include <string>
#include <vector>

#include "linux/records.h"

namespace ostrivan {

// The drives of one kind of bus.
class IDevMgr {
public:
    virtual ~IDevMgr() = default;

    // Replaces the list with the drives that are present now and whose model is listed.
    virtual void ScanDevices(const std::vector<SSDInfo>& models) = 0;
    virtual std::vector<DevInfo> GetDevInfoList() const = 0;

    // The key under which a model is listed: its name without the words that hold "GB" or "TB".
    virtual void ExtractModel(const std::string& modelName, std::string& key) const = 0;
};

// The scan is the same on both buses, apart from where the drives are and how they are identified.
class DevMgrBase : public IDevMgr {
public:
    void ScanDevices(const std::vector<SSDInfo>& models) override;
    std::vector<DevInfo> GetDevInfoList() const override { return devInfoList; }
    void ExtractModel(const std::string& modelName, std::string& key) const override;

private:
    virtual std::vector<std::string> DevicePaths() const = 0;
    // Fills in the drive at info.devicePath, or throws one of the tool's exceptions.
    virtual void Identify(DevInfo& info) const = 0;
    // Whether the node that follows a kept drive reaches that drive again, and is left out.
    virtual bool IsSameDrive(const DevInfo& kept, const DevInfo& next) const = 0;
    // Notes in a kept drive which other nodes that answered reach it too.
    virtual void NoteOtherNodes(DevInfo& /*drive*/, const std::vector<DevInfo>& /*present*/) const {}

    bool TryIdentify(DevInfo& info) const;
    bool IsListed(const DevInfo& info, const std::vector<SSDInfo>& models) const;

    std::vector<DevInfo> devInfoList;
};

}  // namespace ostrivan
