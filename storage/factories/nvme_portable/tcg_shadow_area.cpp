// Replacing the shadow area's image. The bridge takes the image; the record calls it invalid from before the first
// byte is written until after the last.
#include "common/guard.h"
#include "storage/commands/portable/bridge_blocks.h"
#include "storage/factories/nvme_portable/scoped_session.h"

namespace ostrivan {

using namespace portable;
using Record = PortableStatusRecord;

namespace {

constexpr wchar_t kValidFlagFailure[] = L"Failed to set the status of Shadow Area";
constexpr wchar_t kControlFailure[] = L"Failed to set shadow image information";

}  // namespace

int Kiv_PortableWithTCG::ShadowAreaBegin(uint32_t size, uint8_t access) {
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool invalidated = BeginWithMsid(session, kWithoutTransaction, kSessionFailure) &&
                                 session.Step(WriteRecordByte(Record::kImageValidRow, false), kValidFlagFailure);
        if (!invalidated) return kFailure;
        session.Finish();

        const int result = SendPortableCommand(kShadowControl, ShadowBeginBlock(size, access));
        if (result != kSuccess) LOG_ERROR(L"Failed to send portable command");
        return result;
    });
}

int Kiv_PortableWithTCG::ShadowAreaWrite(uint32_t offset, Bytes& chunk) {
    const int result = SendPortableCommand(kShadowData, chunk);
    if (result != kSuccess) LOG_ERROR(L"Failed to write shadow image, offset: " << offset);
    return result;
}

int Kiv_PortableWithTCG::ShadowAreaEnd() {
    return Guard(LOG_SITE, kFailure, [&] {
        const int result = SendPortableCommand(kShadowControl, ShadowEndBlock());
        if (result != kSuccess) LOG_ERROR(kControlFailure);
        return result;
    });
}

int Kiv_PortableWithTCG::ShadowAreaFinish(const Bytes& version, const Bytes& trailer) {
    return Guard(LOG_SITE, kFailure, [&] {
        const auto block = ShadowFinishBlock(version, trailer);
        if (!block || SendPortableCommand(kShadowControl, *block) != kSuccess) {
            LOG_ERROR(kControlFailure);
            return kFailure;
        }
        ScopedSession session(*this, LOG_SITE);
        const bool recorded = BeginWithMsid(session, kWithoutTransaction, kSessionFailure) &&
                              session.Step(SetTable(tcg::kDataStore, Record::kImageVersionRow, version),
                                           L"Failed to set the version of Shadow Area") &&
                              session.Step(WriteRecordByte(Record::kImageValidRow, true), kValidFlagFailure);
        return recorded ? kSuccess : kFailure;
    });
}

}  // namespace ostrivan
