#include "storage/factories/nvme_portable/scoped_session.h"

#include "common/guard.h"

namespace ostrivan {
namespace {

constexpr uint8_t kCommit = 0;
constexpr uint8_t kAbort = 1;

}  // namespace

ScopedSession::~ScopedSession() {
    ret = kFailure;
    Guard(LOG_SITE, [this] { Finish(); });
}

int ScopedSession::Begin(tcg::UidKey sp, tcg::UidKey authority, ByteView challenge, bool withTransaction) {
    ret = drive_.StartSession(sp, authority, challenge);
    if (ret != kSuccess && drive_.StackReset() == kSuccess && drive_.Init(drive_.initArg_) == kSuccess) {
        ret = drive_.StartSession(sp, authority, challenge);
    }
    if (ret != kSuccess) {
        LOG_ERROR(L"Failed to start session, ret: " << ret);
        return ret;
    }
    sessionOpen_ = true;

    if (withTransaction) {
        ret = drive_.StartTransaction();
        transactionOpen_ = ret == kSuccess;
        if (!transactionOpen_) LOG_ERROR(L"Failed to begin transaction, ret: " << ret);
    }
    return ret;
}

bool ScopedSession::Step(int result, std::wstring_view failure) {
    ret = result;
    if (ret == kSuccess) return true;
    if (failure.ends_with(L"ret: ")) {
        LOG_AT(operation_, kLogError, failure << ret);
    } else {
        LOG_AT(operation_, kLogError, failure);
    }
    return false;
}

int ScopedSession::Finish() {
    if (std::exchange(transactionOpen_, false)) {
        if (const int ended = drive_.EndTransaction(ret == kSuccess ? kCommit : kAbort); ended != kSuccess) {
            LOG_ERROR(L"Failed to finish transaction, ret: " << ended);
            ret = ended;
        }
    }
    if (sessionOpen_) {
        const int closed = drive_.EndSession();
        sessionOpen_ = closed != kSuccess;
        if (sessionOpen_) LOG_ERROR(L"Failed to close session, ret: " << closed);
    }
    return ret;
}

}  // namespace ostrivan
