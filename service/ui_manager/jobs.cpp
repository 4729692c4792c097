#include "service/ui_manager/jobs.h"

#include <algorithm>

#include "common/folders.h"
#include "common/guard.h"
#include "common/history_files.h"
#include "common/json.h"
#include "common/owned.h"
#include "common/request_asker.h"
#include "common/request_context.h"
#include "common/secret.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "platform/power.h"
#include "platform/services.h"
#include "service/ui_manager/feature_set.h"
#include "service/ui_manager/history.h"
#include "service/ui_manager/status_replies.h"

namespace ostrivan {
namespace {

// The update's code when there was nothing to run it with, or on.
constexpr int kNotAttempted = -1;

// The libraries that write here create one level at most.
void CreateProductFolders() {
    const bool created =
        !GetDataFolder().empty() && CreateFolders(GetDataFolder()) && CreateServiceFolder(BenchmarkLogFolder());
    if (!CreateFolders(InModuleFolder(L"Config")) || !created)
        LOG_ERROR(L"Failed to create a folder, err: " << GetLastError());
}

}  // namespace

void Jobs::StartUp(int commOption, std::function<void(int)> done) {
    queue_.Post([this, commOption, done] {
        CreateProductFolders();
        const int result =
            featureManager_.Init([this](const char* guid, const char* text, const RequestContext& context) {
                router_.Queue(guid, text, context);
            });
        if (result == kSuccess) {
            started_ = true;
            Guard(LOG_SITE, [&] { server_.Load(commOption); });
            Scan();
            board_.Set(&ServiceStatus::state, ServiceState::kReady);
        } else {
            board_.Set(&ServiceStatus::state, ServiceState::kFailed);
        }
        done(result);
        if (result != kSuccess) return;
        router_.Announce("initDone");
        FetchNotices();
    });
}

bool Jobs::Refresh(const RequestContext& asker) {
    const ShareKey user = asker.Share();
    {
        const std::lock_guard lock(waitingMutex_);
        if (!refreshWaiting_.insert(user).second) return true;
    }
    const auto begun = [this, user] {
        const std::lock_guard lock(waitingMutex_);
        refreshWaiting_.erase(user);
    };
    const auto announce = [this](bool success) {
        Json::Value outcome;
        outcome["success"] = success;
        router_.Announce("refreshDone", outcome);
    };
    const bool queued = Queue(
        asker,
        [this, begun, announce] {
            begun();
            board_.Set(&ServiceStatus::state, ServiceState::kScanning);
            const bool scanned = Scan() == kSuccess;
            board_.Set(&ServiceStatus::state, ServiceState::kReady);
            announce(scanned);
            FetchNotices();
        },
        [begun, announce] {
            begun();
            announce(false);
        });
    if (!queued) begun();
    return queued;
}

bool Jobs::ChangeLanguage(const RequestContext& asker, const Task& store) {
    return Queue(
        asker,
        [this] {
            server_.TakeOverLanguage();
            FetchNotices();
        },
        {}, store);
}

bool Jobs::UpdateApplication(const RequestContext& asker) {
    return Queue(
        asker, [this] { RunUpdate("application", Json::nullValue, &Updater::UpdateApplication); },
        [this] { AnnounceUpdate("application", Json::nullValue, kNotAttempted); });
}

bool Jobs::UpdateModule(const RequestContext& asker, std::string name) {
    return Queue(
        asker,
        [this, name] {
            RunUpdate("feature", name, [&](Updater& updater) {
                const auto module = board_.Read().ModuleOffer(name);
                if (!module) return kNotAttempted;
                const int code = Guard(LOG_SITE, kNotAttempted, [&] { return updater.UpdateModule(*module); });
                if (code == Updater::kUpdated) inventory_.ReviewOffers();
                LoadFeatures(featureManager_, board_.Read());
                return code;
            });
        },
        [this, name] { AnnounceUpdate("feature", name, kNotAttempted); });
}

bool Jobs::UpdateFirmware(const RequestContext& asker, KnownDrive wanted) {
    return Queue(
        asker,
        [this, wanted] {
            RunUpdate("drive", wanted.serialNumber, [&](Updater& updater) {
                const auto drive = FindDrive([&](const KnownDrive& known) { return known.IsSameDrive(wanted); });
                if (!drive || !drive->FirmwareOffer()) return kNotAttempted;
                const int code = updater.UpdateFirmware(*drive, *drive->FirmwareOffer(), firmwareReports_);
                if (code == Updater::kUpdated && !router_.IsStopping()) Scan();
                return code;
            });
        },
        [this, wanted] { AnnounceUpdate("drive", wanted.serialNumber, kNotAttempted); });
}

void Jobs::FetchShadowImage(uint32_t diskIndex, std::string psid, const RequestContext& context) {
    const auto atIndex = [diskIndex](const KnownDrive& drive) { return drive.diskIndex == diskIndex; };
    Secret<std::string> kept(std::move(psid));
    const bool queued = Queue(context, [this, diskIndex, atIndex, asked = FindDrive(atIndex), psid = kept, context] {
        // The index must still mean the drive whose PSID was checked.
        const auto drive = FindDrive(atIndex);
        const bool sameDrive = asked && drive && drive->IsSameDrive(*asked);
        std::wstring folder;
        std::wstring file;
        IVM* versions = server_.VersionManager();
        const bool fetched =
            sameDrive && versions && Updater(*versions, router_).DownloadShadowImage(*drive, folder, file);
        ContinueRevert(diskIndex, psid, folder, file, fetched, context);
    });
    if (!queued) ContinueRevert(diskIndex, kept, {}, {}, false, context);
}

void Jobs::ContinueRevert(uint32_t diskIndex, const Secret<std::string>& psid, const std::wstring& folder,
                          const std::wstring& file, bool fetched, const RequestContext& context) {
    constexpr int kContinueRevert = 3;
    Json::Value request;
    request["PR_CMD_TYPE"] = kContinueRevert;
    request["PR_DISK_INDEX"] = diskIndex;
    request["PR_PSID"] = psid.c_str();
    request["IMAGE_PATH"] = WideToUtf8(file);
    request["IMAGE_DIR"] = WideToUtf8(folder);
    request["REQ_RESULT"] = fetched ? kSuccess : kFailure;
    // The feature takes this step from the service alone: a client's would name an image and a folder.
    featureManager_.PostRequest(features::kPsidRevert.guid, Secret<std::string>(WriteJson(request)).c_str(),
                                RequestContext::ServiceFor(context));
    WipeStrings(request);
}

// The service's own job, which nothing waits to hear of.
void Jobs::RecordCachingUpdate(std::string serialNumber, std::string targetVersion, uint8_t type) {
    Queue(RequestContext(), [=, this] {
        if (IVM* versions = server_.VersionManager()) versions->CheckTARVOT3File(serialNumber, targetVersion, type);
    });
}

bool Jobs::RemoveHistory(const RequestContext& asker) {
    const auto announce = [this](bool success) {
        Json::Value outcome;
        outcome["success"] = success;
        router_.Announce("historyRemoved", outcome);
    };
    return Queue(
        asker, [this, announce] { announce(RemoveHistoryDatabase(router_)); }, [announce] { announce(false); });
}

bool Jobs::StartManagementInstrumentation(const RequestContext& asker, const std::string& from) {
    return Queue(
        asker,
        [] {
            platform::IServices& services = platform::Services();
            const platform::ServiceHandle manager(services.OpenManager(SC_MANAGER_CONNECT));
            const platform::ServiceHandle service(manager ? services.Open(manager.get(), L"Winmgmt", SERVICE_START)
                                                          : nullptr);
            if ((!service || !services.Start(service.get())) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
                LOG_REFUSAL(L"Failed to start the management instrumentation, err: " << GetLastError());
            }
        },
        AnswerFailed(asker, from, "startWMI"));
}

bool Jobs::Restart(const RequestContext& asker, const std::string& from) {
    return Queue(
        asker,
        [] {
            if (!platform::Power().Restart()) LOG_REFUSAL(L"Failed to restart the computer, err: " << GetLastError());
        },
        AnswerFailed(asker, from, "doReboot"));
}

bool Jobs::ShutDown(const RequestContext& asker, const std::string& from) {
    return Queue(
        asker,
        [] {
            if (!platform::Power().ShutDown()) {
                LOG_REFUSAL(L"Failed to shut the computer down, err: " << GetLastError());
            }
        },
        AnswerFailed(asker, from, "doShutdown"));
}

void Jobs::Stop() {
    router_.StopAsking();
    LOG_INFO(L"Stopping the service");
    queue_.Finish();
}

bool Jobs::Queue(const RequestContext& asker, Task job, Task answerFailure, const Task& first) {
    const auto run = [this, asker, job, answerFailure](bool startedUp) {
        // What the gate held fits here (kWaiting), so none is refused; were one, its client would still hear.
        if (!startedUp) {
            Drop(asker, answerFailure);
        } else if (!Post(asker, job) && answerFailure) {
            answerFailure();
        }
    };
    switch (gate_.Hold("jobs", asker, run)) {
        case StartUpGate::Passage::kOpen:
            if (started_) return Post(asker, std::move(job), first);
            if (first) first();
            Drop(asker, answerFailure);
            return true;
        case StartUpGate::Passage::kHeld:
            if (first) first();
            return true;
        case StartUpGate::Passage::kFull:
            if (!answerFailure) return false;
            answerFailure();
            return true;
    }
    return false;
}

bool Jobs::Post(const RequestContext& asker, Task job, const Task& first) {
    const ShareKey user = asker.Share();
    bool placed = false;
    {
        const std::lock_guard lock(waitingMutex_);
        placed = places_.TryTake(user);
    }
    if (!placed) {
        LOG_REFUSAL_FOR(asker, L"Refused a request, since " << kWaiting.ofOne << L" of its user or " << kWaiting.inAll
                                                            << L" in all wait for the service's jobs");
        return false;
    }
    if (first) {
        // Nothing is queued where `first` throws.
        bool done = false;
        const ScopeExit giveBack([&] {
            if (done) return;
            const std::lock_guard lock(waitingMutex_);
            places_.Give(user);
        });
        first();
        done = true;
    }
    {
        const std::lock_guard lock(waitingMutex_);
        waiting_.Push(user, Waiting{asker, std::move(job)});
    }
    queue_.Post([this] { RunNext(); });
    return true;
}

void Jobs::RunNext() {
    const Waiting next = [&] {
        const std::lock_guard lock(waitingMutex_);
        std::optional<Waiting> first = waiting_.Take();
        places_.Give(first->asker.Share());
        return std::move(*first);
    }();
    // Whoever posted this turn, the job works for its own asker, and its lines count against that asker.
    const BindRequest bound(next.asker);
    if (!router_.IsStopping()) next.job();
}

void Jobs::Drop(const RequestContext& asker, const Task& answerFailure) {
    LOG_REFUSAL_FOR(asker, L"Dropped a job, since the start-up failed");
    if (answerFailure) answerFailure();
}

// For a job whose end has no event of its own: the reply that it would have had after a failed start-up.
Task Jobs::AnswerFailed(const RequestContext& asker, const std::string& from, const char* request) {
    return [this, asker, from, request] {
        Json::Value refusal;
        refusal["error"] = "failed";
        router_.Reply(asker, from, request, refusal);
    };
}

int Jobs::Scan() {
    const int result = Guard(LOG_SITE, kFailure, [&] { return inventory_.Scan(); });
    LoadFeatures(featureManager_, board_.Read());
    return result;
}

void Jobs::FetchNotices() {
    if (router_.IsStopping()) return;
    const auto reply = server_.AskForNotices();
    if (!reply) return;
    board_.Set(&ServiceStatus::notices, reply->notices);
    Json::Value news = DescribeNotices(board_.Read());
    news["languageUpdated"] = reply->languageUpdated;
    router_.Announce("notices", news);
}

void Jobs::RunUpdate(const char* kind, Json::Value subject, const std::function<int(Updater&)>& update) {
    board_.Set(&ServiceStatus::state, ServiceState::kUpdating);
    const int code = Guard(LOG_SITE, kNotAttempted, [&] {
        if (!server_.VersionManager()) return kNotAttempted;
        Updater updater(*server_.VersionManager(), router_);
        return update(updater);
    });
    board_.Set(&ServiceStatus::state, ServiceState::kReady);
    AnnounceUpdate(kind, std::move(subject), code);
}

void Jobs::AnnounceUpdate(const char* kind, Json::Value subject, int code) {
    Json::Value outcome;
    outcome["kind"] = kind;
    outcome["subject"] = std::move(subject);
    outcome["success"] = code == Updater::kUpdated;
    outcome["code"] = code;
    router_.Announce("updateDone", outcome);
}

std::optional<KnownDrive> Jobs::FindDrive(const std::function<bool(const KnownDrive&)>& matches) const {
    const std::vector<KnownDrive> drives = board_.Read().drives;
    if (std::ranges::count_if(drives, matches) != 1) return std::nullopt;
    return *std::ranges::find_if(drives, matches);
}

}  // namespace ostrivan
