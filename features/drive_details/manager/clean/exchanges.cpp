// The exchanges with the helper program.
#include <algorithm>

#include "common/log.h"
#include "features/drive_details/manager/clean/zammet_mgr.h"

namespace ostrivan::drive_details {
namespace {

using namespace clean;
using namespace std::chrono_literals;

// These only free the feature of a helper that hangs. Cleaning up Windows' updates can honestly take hours, and a
// dialog stays until the user closes it.
constexpr auto kInitLimit = 15min;
constexpr auto kScanLimit = 2h;
constexpr auto kPurgeLimit = 12h;
constexpr auto kDialogLimit = 12h;

constexpr wchar_t kDoesNotFit[] = L"The request does not fit into the helper's records.";

// Relies on kCleanPurgeFailed being the highest status known here. Whatever lies above it becomes
// a plain failure.
int ToResult(uint8_t status) {
    return status <= kCleanPurgeFailed ? status : kCleanFailed;
}

}  // namespace

// Each call ends the previous helper and starts a new one, even if the volume is then refused. The
// other requests go through the pipe that is opened here.
int ZammetMgr::ZammetApp::InitCleanHandlers(const std::wstring& volume, const RequestContext& asker) {
    const std::lock_guard turn(turn_);
    Reset();
    if (!FitsTextField(volume)) return Refuse(kDoesNotFit);
    // A helper that ran out of time to connect is still running at this point, hence the second
    // Reset.
    if (!_ConnectNamedPipe(asker)) {
        Reset();
        return kCleanInitFailed;
    }
    return Exchange(OP_INIT_CLEAN_HANDLERS, {VolumeRecord::Encode(volume)}, kInitLimit).result;
}

// The response announces the number of handlers, and each handler's record announces its own
// sizes, which follow it directly. Two handlers with 3 and 1 sizes make 1 + 3 + 1 + 1 = 6 frames.
// Handlers are appended one by one, so those read before a failure remain in the list.
int ZammetMgr::ZammetApp::ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) {
    const std::lock_guard turn(turn_);
    const auto [result, count] = Exchange(OP_SCAN_CLEAN_HANDLERS, {}, kScanLimit);
    if (result != kCleanOk) return result;

    for (int i = 0; i < count; ++i) {
        const auto record = _ReceiveData();
        if (!record) return kCleanFailed;
        CleanHandlerInfo handler = HandlerRecord::Decode(*record);
        if (!ReceiveSizes(HandlerRecord::SizeCount(*record), handler.volCleanSizes)) return kCleanFailed;
        handlers.push_back(std::move(handler));
    }
    return kCleanOk;
}

int ZammetMgr::ZammetApp::PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections,
                                             std::vector<VolCleanSize>& results) {
    const std::lock_guard turn(turn_);
    // Checked before anything is sent, so a refusal leaves both ends in step. The number of
    // records travels as a uint8_t, in which 300 would turn into 44.
    if (selections.size() > kMostRecords || !std::ranges::all_of(selections, FitsTextField, &CleanSelInfo::defName)) {
        return Refuse(kDoesNotFit);
    }
    std::vector<Frame> records(selections.size());
    std::ranges::transform(selections, records.begin(), SelectionRecord::Encode);

    const auto [result, count] = Exchange(OP_PURGE_CLEAN_HANDLERS, records, kPurgeLimit);
    if (result != kCleanOk) return result;
    // The caller's list is left alone until the helper reports success. The count is that of the
    // sizes to come, which need not match the number of selections.
    results.clear();
    return ReceiveSizes(count, results) ? kCleanOk : kCleanFailed;
}

// Holds the turn for as long as the answer takes, so other requests queue behind it.
// StopCleanHandlers can cut it short.
int ZammetMgr::ZammetApp::ShowCleanHandlerProperties(const std::wstring& name) {
    const std::lock_guard turn(turn_);
    if (!FitsTextField(name)) return Refuse(kDoesNotFit);
    return Exchange(OP_SHOW_CLEAN_HANDLER_PROPERTIES, {HandlerNameRecord::Encode(name)}, kDialogLimit).result;
}

int ZammetMgr::ZammetApp::StopCleanHandlers() {
    // Has to come before the turn is taken: the thread that holds the turn may be waiting hours
    // for an answer, and this makes it give up.
    pipe_.Cancel();
    const std::lock_guard turn(turn_);
    // Only now has the interrupted exchange ended. Resuming earlier could let it start its next
    // transfer.
    pipe_.Resume();
    return _SendRequest({OP_STOP}) ? kCleanOk : kCleanFailed;
}

// Once the two ends are out of step, the pipe is closed: nothing that comes through it can be trusted any more.
ZammetMgr::ZammetApp::Answer ZammetMgr::ZammetApp::Exchange(Op op, const std::vector<Frame>& records,
                                                            platform::Milliseconds limit) {
    // Left-over bytes would be read as the answer to this request, and every later answer would be
    // off as well.
    if (pipe_.HasUnreadBytes()) {
        pipe_.Close();
        return {Refuse(L"The helper sent more than it announced.")};
    }
    if (!_SendRequest({op, static_cast<uint8_t>(records.size())})) return {};
    for (const Frame& record : records) {
        if (!_SendData(record)) return {};
    }

    // The limit covers the helper's work, up to the first bytes of its answer. The records that
    // follow get the shorter kTransferLimit each.
    const auto response = _ReceiveResponce(limit);
    if (!response) return {};
    // The helper repeats the operation in its answer, which shows that the two belong together.
    if (response->op != op) {
        pipe_.Close();
        return {Refuse(L"The helper answered another request.")};
    }
    return {ToResult(response->status), response->count};
}

// Sizes that arrived before a failure stay in the list.
bool ZammetMgr::ZammetApp::ReceiveSizes(uint8_t count, std::vector<VolCleanSize>& sizes) {
    for (int i = 0; i < count; ++i) {
        const auto record = _ReceiveData();
        if (!record) return false;
        sizes.push_back(VolSizeRecord::Decode(*record));
    }
    return true;
}

// Logs and yields the result in one step, for a caller to return. It leaves the pipe as it is, so
// a caller that has lost step closes it first.
int ZammetMgr::ZammetApp::Refuse(const wchar_t* reason) {
    LOG_ERROR(reason);
    return kCleanFailed;
}

bool ZammetMgr::ZammetApp::_SendRequest(ZammetRequest request) {
    return Send(LOG_SITE, request.Encode());
}

// Goes out without an answer of its own; the helper responds once to the request and all its
// records.
bool ZammetMgr::ZammetApp::_SendData(const Frame& record) {
    return Send(LOG_SITE, record);
}

std::optional<ZammetResponse> ZammetMgr::ZammetApp::_ReceiveResponce(platform::Milliseconds limit) {
    const auto frame = Receive(LOG_SITE, limit);
    return frame ? std::optional(ZammetResponse::Decode(*frame)) : std::nullopt;
}

std::optional<Frame> ZammetMgr::ZammetApp::_ReceiveData() {
    return Receive(LOG_SITE, HelperPipe::kTransferLimit);
}

bool ZammetMgr::ZammetApp::Send(const LogSite& site, const Frame& frame) {
    const bool sent = pipe_.Write(frame);
    // The pipe leaves its reason in the thread's last error, so nothing may come between the write
    // and this line.
    if (!sent) LOG_AT(site, kLogError, L"Couldnt write to pipe. error Code = " << GetLastError());
    return sent;
}

std::optional<Frame> ZammetMgr::ZammetApp::Receive(const LogSite& site, platform::Milliseconds limit) {
    const auto frame = pipe_.Read(limit);
    if (!frame) LOG_AT(site, kLogError, L"Couldnt read from pipe. error Code = " << GetLastError());
    return frame;
}

}  // namespace ostrivan::drive_details
