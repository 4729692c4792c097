#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "common/fair_share.h"
#include "common/secret.h"
#include "service/ui_manager/inventory.h"
#include "service/ui_manager/message_router.h"
#include "service/ui_manager/start_up_gate.h"
#include "service/ui_manager/updater.h"

namespace ostrivan {

// The service's slow work. Each call queues a job and returns; the jobs run one after the other on one thread. That is
// what keeps the version manager's calls apart, and a rescan, a restart or a stop out of a firmware update.
//
// A job is its asker's: each user may have kWaiting.ofOne of them waiting and all users kWaiting.inAll, and what waits
// is run one user at a time, in turn, so that a user's job waits behind at most one of each other user's. A call
// returns false, queueing nothing, where the asker's user or all hold as many as they may: its request is refused.
//
// A job asked for before the start-up has ended waits for its outcome at the gate, within the gate's bounds for its
// user. After a failed start-up it never runs, and its client hears so: the event that would have ended it, or else
// the reply {"error": "failed"}, which goes to the client that asked alone. So does a client whose job finds the gate
// full; a job with neither, a change of language, is refused then as it is afterwards.
class Jobs {
public:
    // What the gate lets through when it opens fits here.
    static constexpr ShareBounds kWaiting = StartUpGate::kHeld;

    Jobs(MessageRouter& router, StatusBoard& board, StartUpGate& gate) : router_(router), board_(board), gate_(gate) {}

    // `done` runs on the job thread, with the features loaded, and opens the gate.
    void StartUp(int commOption, std::function<void(int result)> done);
    // A refresh that waits for the asker's user will see the same drives, and takes this one's place.
    bool Refresh(const RequestContext& asker);
    // `store` keeps the new language, once the job has its place; what it throws goes to the caller.
    bool ChangeLanguage(const RequestContext& asker, const Task& store);

    bool UpdateApplication(const RequestContext& asker);
    // The offer, and the drive, are looked up again when their turn comes: a job before may have changed either.
    bool UpdateModule(const RequestContext& asker, std::string name);
    bool UpdateFirmware(const RequestContext& asker, KnownDrive drive);
    // The revert goes on, as the service's own request, for the one that asked for the image; without a place for
    // the fetch, it goes on at once, told that the image could not be fetched.
    void FetchShadowImage(uint32_t diskIndex, std::string psid, const RequestContext& context);
    void RecordCachingUpdate(std::string serialNumber, std::string targetVersion, uint8_t type);

    bool RemoveHistory(const RequestContext& asker);
    // These end without an event: the client that asked (MessageRouter::Reply) hears of a start-up that keeps them
    // from running.
    bool StartManagementInstrumentation(const RequestContext& asker, const std::string& from);
    bool Restart(const RequestContext& asker, const std::string& from);
    bool ShutDown(const RequestContext& asker, const std::string& from);

    // Waits for the job under way and drops the others.
    void Stop();

private:
    struct Waiting {
        RequestContext asker;
        Task job;
    };

    // `answerFailure`, if any, tells the job's client when the start-up has failed; `first`, if any, runs once the
    // job has its place, before it can begin.
    bool Queue(const RequestContext& asker, Task job, Task answerFailure = {}, const Task& first = {});
    bool Post(const RequestContext& asker, Task job, const Task& first = {});
    // On the job thread: each Post has it run once, for the job whose turn it is by then.
    void RunNext();
    void Drop(const RequestContext& asker, const Task& answerFailure);
    void ContinueRevert(uint32_t diskIndex, const Secret<std::string>& psid, const std::wstring& folder,
                        const std::wstring& file, bool fetched, const RequestContext& context);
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
    std::mutex waitingMutex_;
    FairQueue<ShareKey, Waiting> waiting_;
    ShareLimit<ShareKey> places_{kWaiting};
    std::set<ShareKey> refreshWaiting_;  // the users for whom a refresh waits, at the gate or here
    WorkQueue queue_;
};

}  // namespace ostrivan
