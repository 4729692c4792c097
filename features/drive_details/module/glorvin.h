// The feature module of the drive-details screen: a disk's details, disk clean-up, file classification, and the name
// of a portable drive.
#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <optional>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "common/work_queue.h"
#include "features/drive_details/module/messages.h"
#include "interfaces/drive_details/drive_details_manager.h"

namespace ostrivan::drive_details {

class IGlorvin : public FeatCommonBaseObj {
public:
    // Runs the request and keeps its reply for GetResponse, without sending it.
    virtual int ProcessDDCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Glorvin : public IGlorvin {
public:
    Glorvin();
    ~Glorvin();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int ProcessDDCmd(const char* json) override;

private:
    // glorvin.cpp
    void RunCleanUpCommand(const std::string& json, JobClaim& job);
    int _ProcessDDCmdImp(const char* json);
    std::optional<std::string> ReplyTo(const char* json, std::string& refusal);
    std::optional<GlorvinFeatMsg> Execute(const DDPresMsg& request);
    GlorvinFeatMsg StartClassifyScan(const DDPresMsg& request);
    GlorvinFeatMsg CancelClassifyScan();
    RequestContext ClassifyAsker(const std::string& volume);
    static void ClassifyResultRelay(CLASSIFY_SCAN_RESULT result);
    void _UpdateClassifyScanResult(CLASSIFY_SCAN_RESULT result);
    static uint32_t ToErrType(int result);

    // disk_details.cpp
    GlorvinFeatMsg _GetOneDiskInfo(uint8_t diskIndex, bool needUpdate);

    // disk_clean.cpp
    GlorvinFeatMsg _GetScanCleanHandleInfo(const std::wstring& driveLetter);
    GlorvinFeatMsg _ExecutePurgeCleanHandleInfo(uint8_t diskIndex, const std::vector<CLEAN_SEL_INFO>& selections);
    GlorvinFeatMsg _ShowCleanHandleSettings(const std::wstring& handlerName);

    // portable_name.cpp
    GlorvinFeatMsg SetPortableName(const DDPresMsg& request);
    static bool LoadPSSDManager(PortableManager& manager);

    std::string response_;
    std::string refusal_;  // the reply to the last request that ProcessDDCmd did not carry out
    Library businessLibrary_{kDriveDetailsLibrary};
    Owned<ITamsel> business_;  // null when its library could not be bound
    // The helper's last scan succeeded. Without one it has no handlers, and would report an empty purge as done.
    std::atomic<bool> listed_ = false;
    // Who started each classification whose result has not come, in the order of starting: a start waits for the
    // scan before it, whose result is for whoever started that one.
    std::mutex classifyLock_;
    std::list<std::pair<std::string, RequestContext>> classifyAskers_;
    // The clean-up commands wait for the helper program, for hours if need be, so they run here and the command
    // thread stays free for the others.
    WorkQueue cleanUp_;
    std::atomic<bool> closing_ = false;
};

}  // namespace ostrivan::drive_details
