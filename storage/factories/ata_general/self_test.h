// The SMART self-tests of a SATA drive.
#pragma once

#include <vector>

#include "interfaces/storage/self_test.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/smart_commands.h"

namespace ostrivan {

class KivATADevSmartExeOffLine final : public AtaObject<IKivDevSmartSelfTest> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute(int32_t extended) override;
    int AbortTest() override;
    // kFailure when the log is empty.
    int GetLatestExeStatus(uint8_t* status) override;
    int GetProgPercentage(uint8_t* percent) override;
    uint8_t GetMaxLogCount() override;
    int GetLogList(std::vector<SelfTestLogEntry>* list) override;
    int GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) override;
    bool IsTestInProgress() override;

private:
    SmartSector ReadSmartData();
    // Reads the drive's log; the most recent entry comes first.
    std::vector<SelfTestLogEntry> _ParseLog();

    Owned<IAtaXfer> dataXfer_ = CloneXfer();
    Owned<IAtaXfer> logXfer_ = CloneXfer();
};

class KivDevSmartDisableOffLineAta final : public AtaObject<IKivDevSmartDisableOffline> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
};

}  // namespace ostrivan
