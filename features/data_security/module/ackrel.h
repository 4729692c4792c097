// The data-security feature: reports which of class 0, TCG locking and eDrive a drive uses, and switches its eDrive
// support. The drive is asked only about what its model's rules allow.
#pragma once

#include <optional>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "features/data_security/module/messages.h"

namespace ostrivan {

class Ackrel : public FeatCommonBaseObj {
public:
    Ackrel();

    int ProcessCmd(const char* json) override;
    int RequestToCompleteJobToVintrel() override;

private:
    // Each gives nothing when the request is to get the error reply.
    std::optional<AckrelFeatMsg> _ProcessDSCmd(const char* json);
    std::optional<AckrelFeatMsg> _ProcessDSCmdImp(const char* json);
    std::optional<AckrelFeatMsg> _SetEDriveAndGetDSStatus(uint8_t diskIndex, bool on);
    std::optional<ReportedValues> _GetDSStatus(uint8_t diskIndex);
    // Points the manager at the disk and gives its model's rules.
    std::optional<DataSecuritySupport> _InitObrick(uint8_t diskIndex);

    Library library_{L"Obrick.dll"};
    Owned<IObrick> manager_;
};

}  // namespace ostrivan
