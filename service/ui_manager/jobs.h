#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "service/ui_manager/inventory.h"
#include "service/ui_manager/message_router.h"
#include "service/ui_manager/start_up_gate.h"
#include "service/ui_manager/updater.h"

namespace ostrivan {

// The service's slow work. Each call queues a job and returns; the jobs run one after the other on one thread. That is
// what keeps the version manager's calls apart, and a rescan, a restart or a stop out of a firmware update.
//
// A job asked for before the start-up has ended waits for its outcome at the gate. After a failed start-up it never
// runs, and its client hears so: the event that would have ended it, or else the reply {"error": "failed"}, which goes
// to the client that asked alone. So does a client whose job finds the gate full.
class Jobs {
public:
    Jobs(MessageRouter& router, StatusBoard& board, StartUpGate& gate) : router_(router), board_(board), gate_(gate) {}

    // `done` runs on the job thread, with the features loaded, and opens the gate.
    void StartUp(int commOption, std::function<void(int result)> done);
    void Refresh();
    void ChangeLanguage();

    void UpdateApplication();
    // The offer, and the drive, are looked up again when their turn comes: a job before may have changed either.
    void UpdateModule(std::string name);
    void UpdateFirmware(KnownDrive drive);
    // The revert goes on, as the service's own request, for the one that asked for the image.
    void FetchShadowImage(uint32_t diskIndex, std::string psid, const RequestContext& context);
    void RecordCachingUpdate(std::string serialNumber, std::string targetVersion, uint8_t type);

    void RemoveHistory();
    // These end without an event: the client that asked (MessageRouter::Reply) hears of a start-up that keeps them
    // from running.
    void StartManagementInstrumentation(const RequestContext& asker, const std::string& from);
    void Restart(const RequestContext& asker, const std::string& from);
    void ShutDown(const RequestContext& asker, const std::string& from);

    // Waits for the job under way and drops the others.
    void Stop();

private:
    // `answerFailure`, if any, tells the job's client when the start-up has failed.
    void Queue(Task job, Task answerFailure = {});
    void Post(Task job);
    void Drop(const Task& answerFailure);
    void AnnounceUpdate(const char* kind, Json::Value subject, int code);
    Task AnswerFailed(const RequestContext& asker, const std::string& from, const char* request);
    int Scan();
    void FetchNotices();
    void RunUpdate(const char* kind, Json::Value subject, const std::function<int(Updater&)>& update);
    std::optional<KnownDrive> FindDrive(const std::function<bool(const KnownDrive&)>& matches) const;

    MessageRouter& router_;
    StatusBoard& board_;
    StartUpGate& gate_;
    IFeatureManager& featureManager_ = *router_.featureManager;
    ServerDialogue server_;
    FirmwareReports firmwareReports_;
    Inventory inventory_{featureManager_, server_, firmwareReports_, board_};
    std::atomic<bool> started_ = false;
    std::atomic<bool> refreshQueued_ = false;
    WorkQueue queue_;
};

}  // namespace ostrivan
