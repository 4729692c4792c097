// The classification of a volume's files. The business library runs one scan at a time and its start waits for the
// scan before it, so the feature holds later starts itself: each is answered at once and handed on in its turn, and
// each result goes to whoever asked for that scan.
#include <algorithm>
#include <cstddef>

#include "common/text.h"
#include "features/drive_details/module/glorvin.h"

namespace ostrivan::drive_details {
namespace {

// One for each drive letter that a volume may have. Each held start costs a whole scan in its turn, so without a bound
// one client could keep the feature scanning for ever by asking once.
constexpr std::ptrdiff_t kMostHeldStartsOfAClient = 26;

}  // namespace

// Nothing, for the error reply, where the client that asks already has as many starts waiting as it may.
std::optional<GlorvinFeatMsg> Glorvin::StartClassifyScan(const DDPresMsg& request) {
    ClassifyStart start{.asker = ThisRequest(),
                        .volume = request.driveLetter,
                        .usedSpace = request.usedSpace,
                        .totalSpace = request.totalSpace};
    bool runsNow = false;
    bool refused = false;
    {
        const std::lock_guard lock(classifyLock_);
        runsNow = !classifying_;
        refused =
            !runsNow && std::ranges::count(heldStarts_, start.asker, &ClassifyStart::asker) >= kMostHeldStartsOfAClient;
        start.serial = ++startsSoFar_;
        if (runsNow) {
            classifying_ = start;
        } else if (!refused) {
            heldStarts_.push_back(start);
        }
    }
    if (refused) {
        LOG_REFUSAL(start.asker,
                    L"Refused a classification, since " << kMostHeldStartsOfAClient << L" of its client wait");
        return std::nullopt;
    }
    // None runs, so the library has no scan to wait for.
    if (runsNow) BeginScan(start.serial);

    GlorvinFeatMsg reply(Reply::ClassifyStarted);
    reply.driveLetter = request.driveLetter;
    return reply;
}

// Unless a cancel has dropped that start meanwhile.
void Glorvin::BeginScan(uint64_t serial) {
    const std::lock_guard calls(scanCalls_);
    std::optional<ClassifyStart> start;
    {
        const std::lock_guard lock(classifyLock_);
        if (classifying_ && classifying_->serial == serial) start = classifying_;
    }
    if (!start || closing_) return;
    business_->StartClassifyScan(start->volume, start->usedSpace, start->totalSpace);
}

// The scan that runs ends before the call returns, without a result, and the held starts are dropped.
GlorvinFeatMsg Glorvin::CancelClassifyScan() {
    {
        const std::lock_guard lock(classifyLock_);
        classifying_.reset();
        heldStarts_.clear();
    }
    {
        const std::lock_guard calls(scanCalls_);
        business_->CancelClassifyScan();
    }
    return GlorvinFeatMsg(Reply::ClassifyCancelled);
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
        if (!heldStarts_.empty()) {
            classifying_ = std::move(heldStarts_.front());
            heldStarts_.pop_front();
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
