// The feature module of the drive-details screen: a disk's details, disk clean-up, file classification, and the name
// of a portable drive.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "common/fair_share.h"
#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "common/work_queue.h"
#include "features/drive_details/module/messages.h"
#include "interfaces/drive_details/drive_details_manager.h"

namespace ostrivan::drive_details {

// The classification starts that may wait while a scan runs: one for each drive letter that a volume may have, for
// each user, and those of four such users in all. Each held start costs a whole scan in its turn, so without a bound
// one user could keep the feature scanning for ever, and without one in all, many users together.
inline constexpr size_t kMostHeldStartsOfAUser = 26;
inline constexpr size_t kMostHeldStarts = 4 * kMostHeldStartsOfAUser;

// The clean-up commands that may wait for the one helper program: for each user, and those of sixteen such users in
// all. They take their turns by user, so that one user's flood holds up another's command by no more than one of its
// own; a clean-up holds the helper for minutes, a purge or a dialog for hours.
inline constexpr size_t kMostWaitingCleanUpsOfAUser = 4;
inline constexpr size_t kMostWaitingCleanUps = 16 * kMostWaitingCleanUpsOfAUser;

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
    // A start of a classification, with whoever asked for it, until its scan has reported or been cancelled.
    struct ClassifyStart {
        uint64_t serial = 0;  // tells a start from a later one of the same asker and volume
        RequestContext asker;
        std::wstring volume;
        uint64_t usedSpace = 0;
        uint64_t totalSpace = 0;
    };

    // A clean-up command, as read, with whoever asked for it, waiting for its turn.
    struct CleanUp {
        DDPresMsg request;
        RequestContext asker;
    };

    // glorvin.cpp
    // False, with the refusal sent, where the asker's user has as many waiting as it may, or all users have.
    bool QueueCleanUp(CleanUp cleanUp);
    void RunNextCleanUp();
    void RunCleanUpCommand(const DDPresMsg& request, JobClaim& job);
    // ProcessDDCmd for a request that has been read; `readable` is what its Parse gave.
    int ProcessParsed(const DDPresMsg& request, bool readable);
    int _ProcessDDCmdImp(const DDPresMsg& request, bool readable);
    std::optional<std::string> ReplyTo(const DDPresMsg& request, bool readable, std::string& refusal);
    std::optional<GlorvinFeatMsg> Execute(const DDPresMsg& request);
    static void ClassifyResultRelay(CLASSIFY_SCAN_RESULT result);
    static uint32_t ToErrType(int result);

    // classification.cpp
    std::optional<GlorvinFeatMsg> StartClassifyScan(const DDPresMsg& request);
    void BeginScan(uint64_t serial);
    GlorvinFeatMsg CancelClassifyScan();
    void _UpdateClassifyScanResult(CLASSIFY_SCAN_RESULT result);

    // disk_details.cpp
    GlorvinFeatMsg _GetOneDiskInfo(uint8_t diskIndex, bool needUpdate);

    // disk_clean.cpp
    GlorvinFeatMsg _GetScanCleanHandleInfo(const std::wstring& driveLetter);
    GlorvinFeatMsg _ExecutePurgeCleanHandleInfo(uint8_t diskIndex, const std::vector<CLEAN_SEL_INFO>& selections);
    GlorvinFeatMsg _ShowCleanHandleSettings(const std::wstring& handlerName);
    // Whether the helper runs for the user who asks.
    bool IsHelpersUser() const;

    // portable_name.cpp
    GlorvinFeatMsg SetPortableName(const DDPresMsg& request);
    static bool LoadPSSDManager(PortableManager& manager);

    std::string response_;
    std::string refusal_;  // the reply to the last request that ProcessDDCmd did not carry out
    Library businessLibrary_{kDriveDetailsLibrary};
    Owned<ITamsel> business_;  // null when its library could not be bound
    // On the clean-up thread: whose the helper is, as it runs as that user and in that user's session; only that user
    // may purge or open a handler's settings. And whether its last scan succeeded: without one it has no handlers, and
    // would report an empty purge as done.
    std::optional<ShareKey> helperOf_;
    bool listed_ = false;
    // One scan runs at a time. A start while one runs is answered at once and held here, each user's in the order of
    // asking, within the bounds; when the scan has reported, the start of the user whose turn it is is handed on. A
    // cancel drops them all.
    std::mutex classifyLock_;
    std::optional<ClassifyStart> classifying_;  // handed to the business library, its result still to come
    FairQueue<ShareKey, ClassifyStart> heldStarts_;
    ShareLimit<ShareKey> heldLimit_{{.ofOne = kMostHeldStartsOfAUser, .inAll = kMostHeldStarts}};
    uint64_t startsSoFar_ = 0;
    // The business library's scan operations, one at a time: a cancel comes on the command thread while a held start
    // may be handed on from handOn_.
    std::mutex scanCalls_;
    // Hands on the next start, which the scan's own thread cannot: the library's start waits for that thread to end.
    WorkQueue handOn_;
    // The clean-up commands wait for the helper program, for hours if need be, so they run here and the command
    // thread stays free for the others. They wait in turns by user, within the bounds.
    std::mutex cleanUpsLock_;
    FairQueue<ShareKey, CleanUp> cleanUps_;
    ShareLimit<ShareKey> cleanUpLimit_{{.ofOne = kMostWaitingCleanUpsOfAUser, .inAll = kMostWaitingCleanUps}};
    WorkQueue cleanUp_;
    std::atomic<bool> closing_ = false;
};

}  // namespace ostrivan::drive_details
