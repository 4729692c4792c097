#pragma once

#include <atomic>

#include "service/ui_manager/inventory.h"
#include "service/ui_manager/message_router.h"
#include "service/ui_manager/updater.h"

namespace ostrivan {

// The service's slow work. Each call queues a job and returns; the jobs run one after the other on one thread. That is
// what keeps the version manager's calls apart, and a rescan, a restart or a stop out of a firmware update.
class Jobs {
public:
    Jobs(MessageRouter& router, StatusBoard& board) : router_(router), board_(board) {}

    // `done` runs on the job thread, with the features loaded.
    void StartUp(int commOption, std::function<void(int result)> done);
    void Refresh();
    void ChangeLanguage();

    void UpdateApplication();
    // The offer, and the drive, are looked up again when their turn comes: a job before may have changed either.
    void UpdateModule(std::string name);
    void UpdateFirmware(KnownDrive drive);
    void FetchShadowImage(uint32_t diskIndex, std::string psid);
    void RecordCachingUpdate(std::string serialNumber, std::string targetVersion, uint8_t type);

    void RemoveHistory();
    void StartManagementInstrumentation();
    void Restart();
    void ShutDown();

    // Waits for the job under way and drops the others.
    void Stop();

private:
    void Queue(Task job);
    int Scan();
    void FetchNotices();
    void RunUpdate(const char* kind, Json::Value subject, const std::function<int(Updater&)>& update);
    std::optional<KnownDrive> FindDrive(const std::function<bool(const KnownDrive&)>& matches) const;

    MessageRouter& router_;
    StatusBoard& board_;
    IFeatureManager& featureManager_ = *router_.featureManager;
    ServerDialogue server_;
    FirmwareReports firmwareReports_;
    Inventory inventory_{featureManager_, server_, firmwareReports_, board_};
    std::atomic<bool> started_ = false;
    std::atomic<bool> refreshQueued_ = false;
    WorkQueue queue_;
};

}  // namespace ostrivan
