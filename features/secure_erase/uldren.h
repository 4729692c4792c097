// The secure-erase feature. The erase itself runs from a bootable USB medium: this lists the USB drives, and has the
// outside media maker write one of them, on the command thread.
#pragma once

#include <optional>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "features/secure_erase/messages.h"
#include "interfaces/outside/erase_media.h"

namespace ostrivan {

class Uldren : public FeatCommonBaseObj {
public:
    Uldren();
    ~Uldren();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }

private:
    // True with the reply in `response_`.
    bool ProcessSECmd(const char* json);
    UldrenFeatMsg ListUsbDrives(const SEPresMsg& request);
    std::optional<UldrenFeatMsg> WriteMedium(const LogSite& site, const SEPresMsg& request);
    void OnProgress(uint8_t progress);

    std::string response_;
    Library library_{L"Ulvane.dll"};
    Owned<IUlvane> mediaMaker_;
    uint8_t diskIndex_ = SECommon::kNoDisk;  // of the latest medium
};

}  // namespace ostrivan
