// The PSID-revert feature. An internal drive is reverted in one request. A portable drive takes two, because its
// shadow image must be downloaded first: the second request comes from the UI manager once the file is there.
#pragma once

#include <map>
#include <optional>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "features/psid_revert/module/messages.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/security/psid_revert_manager.h"

namespace ostrivan {

class INelvo : public FeatCommonBaseObj {
public:
    static constexpr int kDoneWithoutReply = 12;

    // kSuccess with the reply in GetResponse, kDoneWithoutReply or kFailure.
    virtual int ProcessPRCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Nelvo : public INelvo {
public:
    Nelvo();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int ProcessPRCmd(const char* json) override;

private:
    // nelvo.cpp
    NelvoFeatMsg _CheckPRSupport(const PRPresMsg& request);
    // Nothing when the reply is left to the second request.
    std::optional<NelvoFeatMsg> _PerformPSIDRevert(const PRPresMsg& request);
    Owned<IDIComm> FindDisk(const LogSite& site, uint8_t diskIndex) const;
    void SelectDisk(uint8_t diskIndex);

    // portable_revert.cpp
    bool LoadPSSDManager(PortableManager& manager) const;
    bool DoPSIDRevertForPSSD(const PRPresMsg& request);
    NelvoFeatMsg RevertAndUpdateSArea(const PRPresMsg& request);
    bool MayErase(const LogSite& site, uint8_t diskIndex) const;
    bool RevertWithImage(const LogSite& site, const PRPresMsg& request);

    // image_folder.cpp
    static bool IsInImageFolder(const std::wstring& file);
    static bool RemoveImageFolder(const std::wstring& folder);
    static bool RemoveFolder(const std::wstring& folder);

    std::string response_;
    Library library_{kPsidRevertLibrary};
    Owned<IQuellis> manager_;
    std::map<uint8_t, std::string> checkedSerials_;  // by disk index: the portable drive whose PSID was accepted
};

}  // namespace ostrivan
