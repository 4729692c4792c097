// The classification of a volume's files. The business library runs one scan at a time and its start waits for the
// scan before it, so the feature holds later starts itself: each is answered at once and handed on in its turn, and
// each result goes to whoever asked for that scan.
#include <map>

#include "common/text.h"
#include "features/drive_details/module/glorvin.h"

namespace ostrivan::drive_details {

// Nothing, for the error reply, where the user who asks, or all, already have as many starts waiting as they may.
std::optional<GlorvinFeatMsg> Glorvin::StartClassifyScan(const DDPresMsg& request) {
    ClassifyStart start{.asker = ThisRequest(),
                        .volume = request.driveLetter,
                        .usedSpace = request.usedSpace,
                        .totalSpace = request.totalSpace};
    const ShareKey user = start.asker.Share();
    uint64_t serial = 0;
    bool runsNow = false;
    bool refused = false;
    {
        const std::lock_guard lock(classifyLock_);
        runsNow = !classifying_;
        start.serial = serial = ++startsSoFar_;
        if (runsNow) {
            // Through the queue, which is empty, so that the user's next start waits for the other users' turns.
            heldStarts_.Push(user, std::move(start));
            classifying_ = heldStarts_.Take();
        } else if (heldLimit_.TryTake(user)) {
            heldStarts_.Push(user, std::move(start));
        } else {
            refused = true;
        }
    }
    if (refused) {
        LOG_REFUSAL(L"Refused a classification, since " << kMostHeldStartsOfAUser << L" of its user or "
                                                        << kMostHeldStarts << L" in all wait");
        return std::nullopt;
    }
    // None runs, so the library has no scan to wait for.
    if (runsNow) BeginScan(serial);

    GlorvinFeatMsg reply(Reply::ClassifyStarted);
    reply.driveLetter = request.driveLetter;
    return reply;
}

// Unless a cancel has dropped that start meanwhile. A held start is handed on from the thread of the scan before it, so
// the scan is begun as its own asker's: its threads carry that binding, and what they log counts for that user.
void Glorvin::BeginScan(uint64_t serial) {
    const std::lock_guard calls(scanCalls_);
    std::optional<ClassifyStart> start;
    {
        const std::lock_guard lock(classifyLock_);
        if (classifying_ && classifying_->serial == serial) start = classifying_;
    }
    if (!start || closing_) return;
    const BindRequest asked(start->asker);
    business_->StartClassifyScan(start->volume, start->usedSpace, start->totalSpace);
}

// The scan that runs ends before the call returns, without a result, and the held starts are dropped. Each other client
// whose scan or start it ends is told so, as the one that cancels is.
GlorvinFeatMsg Glorvin::CancelClassifyScan() {
    std::map<ClientKey, RequestContext> ended;
    {
        const std::lock_guard lock(classifyLock_);
        if (classifying_) ended.emplace(classifying_->asker.Client(), classifying_->asker);
        classifying_.reset();
        heldStarts_.TakeAll(
            [&](const ShareKey&, ClassifyStart start) { ended.emplace(start.asker.Client(), start.asker); });
        heldLimit_.Clear();
    }
    {
        const std::lock_guard calls(scanCalls_);
        business_->CancelClassifyScan();
    }
    const GlorvinFeatMsg reply(Reply::ClassifyCancelled);
    ended.erase(ThisRequest().Client());
    for (const auto& [client, asker] : ended) SendToUiFor(asker, reply.ToStr());
    return reply;
}

// On the scan's thread: it shares nothing with the commands but the callback and the starts. A result that a cancel
// overtook has no one to go to.
void Glorvin::_UpdateClassifyScanResult(CLASSIFY_SCAN_RESULT result) {
    if (result.status != kClassifyComplete) LOG_ERROR(L"Classify Scan Failed.");
    std::optional<RequestContext> asker;
    std::optional<uint64_t> next;
    {
        const std::lock_guard lock(classifyLock_);
        if (classifying_) asker = classifying_->asker;
        classifying_.reset();
        classifying_ = heldStarts_.Take();
        if (classifying_) {
            heldLimit_.Give(classifying_->asker.Share());
            next = classifying_->serial;
        }
    }
    if (asker) {
        GlorvinFeatMsg reply(Reply::ClassifyResult);
        reply.errorType = ToErrType(result.status);
        reply.driveLetter = Utf8ToWide(result.volumePath);
        reply.classifyResult = {std::move(result)};
        SendToUiFor(*asker, reply.ToStr());
    }
    if (next) handOn_.Post([this, serial = *next] { BeginScan(serial); });
}

}  // namespace ostrivan::drive_details
