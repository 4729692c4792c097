// One TCG session, optionally with a transaction, and the steps of the operation that runs in it:
//
//     ScopedSession session(*this, LOG_SITE);
//     const bool written = session.Step(session.Begin(...), kSessionFailure) &&
//                          session.Step(SetTable(...), L"Failed to unlock for read");
//     return written ? session.Finish() : kFailure;
//
// Only Finish commits, so that the caller learns whether the commit worked. The destructor rolls back and closes.
#pragma once

#include "storage/factories/nvme_portable/portable_tcg.h"

namespace ostrivan {

inline constexpr bool kWithTransaction = true;
inline constexpr bool kWithoutTransaction = false;

// Two wordings of one failure; log readers know both.
inline constexpr wchar_t kSessionFailure[] = L"Failed to begin the session, ret: ";
inline constexpr wchar_t kAdminSessionFailure[] = L"Failed to begin session, ret: ";

class ScopedSession {
public:
    ScopedSession(Kiv_PortableWithTCG& drive, const LogSite& operation) : drive_(drive), operation_(operation) {}
    ScopedSession(const ScopedSession&) = delete;
    ~ScopedSession();

    // A refused start is tried once more after a stack reset, which clears a session that someone left open.
    int Begin(tcg::UidKey sp, tcg::UidKey authority, ByteView challenge, bool withTransaction);
    int BeginAnonymous(tcg::UidKey sp) { return Begin(sp, tcg::kNoAuthority, {}, kWithoutTransaction); }
    int BeginAsAdmin(const std::string& pin, bool withTransaction) {
        return Begin(tcg::kLockingSp, tcg::kAdmin1, ByteView::Of(pin), withTransaction);
    }

    // Stores a step's result in `ret` and tells whether it succeeded. A failure is logged in the operation's name,
    // with the result appended to a text that ends in "ret: ".
    bool Step(int result, std::wstring_view failure);

    // Commits when `ret` is kSuccess, otherwise rolls back; then closes. Answers `ret`, or the failure of the commit.
    // A failed close does not undo a commit, so it is only logged.
    int Finish();

    const LogSite& Operation() const { return operation_; }

    int ret = kFailure;

private:
    Kiv_PortableWithTCG& drive_;
    LogSite operation_;
    bool sessionOpen_ = false;
    bool transactionOpen_ = false;
};

}  // namespace ostrivan
