#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "service/ui_manager/inventory.h"
#include "service/ui_manager/message_router.h"
#include "service/ui_manager/updater.h"

namespace ostrivan {

// The service's slow work. Each call queues a job and returns; the jobs run one after the other on one thread. That is
// what keeps the version manager's calls apart, and a rescan, a restart or a stop out of a firmware update.
//
// A job asked for before the start-up has ended waits for its outcome. After a failed start-up it never runs, and its
// client hears so: the event that would have ended it, or else the reply {"error": "failed"}, which goes to the client
// that asked alone.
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
    // The revert goes on for the request that asked for the image.
    void FetchShadowImage(uint32_t diskIndex, std::string psid, const RequestContext& context);
    void RecordCachingUpdate(std::string serialNumber, std::string targetVersion, uint8_t type);

    void RemoveHistory();
    // These end without an event: `client`, who asked, hears of a start-up that keeps them from running.
    void StartManagementInstrumentation(std::string client);
    void Restart(std::string client);
    void ShutDown(std::string client);

    // Waits for the job under way and drops the others.
    void Stop();

private:
    struct Job {
        Task run;
        Task answerFailure;
    };

    // `answerFailure`, if any, tells the job's client when the start-up has failed.
    void Queue(Task job, Task answerFailure = {});
    // Runs a job once the start-up has succeeded, or answers it once the start-up has failed.
    void Dispatch(Job job);
    void Post(Task job);
    void Drop(const Task& answerFailure);
    // Dispatches the jobs that waited for the start-up, once its outcome is on the board.
    void EndWaiting();
    void AnnounceUpdate(const char* kind, Json::Value subject, int code);
    Task AnswerFailed(std::string client, const char* request);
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
    std::mutex waitingMutex_;
    std::optional<std::vector<Job>> waiting_{std::in_place};  // until the start-up's outcome
    WorkQueue queue_;
};

}  // namespace ostrivan
