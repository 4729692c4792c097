// KivN05: reading and overwriting the blocks of an NVMe drive.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_block_access/block_access.h"

namespace ostrivan {
namespace {

bool CreateReader(const ObjectRequest& request) {
    if (request.NVMeKind() == NVMePassThrough::Unknown) {
        LOG_AT(request.Site(), kLogError, L"Failed to create. Unknown PTType");
        return false;
    }
    return request.DeliverOver<IKivDevDMARead, KivDevReadSNT, ISNTXfer>();
}

constexpr FactoryRow kRows[] = {
    {IKivDevDMARead::kId, OfType<KivDevType::NVMe>, CreateReader},
    Serve<IKivDevDMAWrite, KivDevWriteSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
};

struct N05Fact : TableFactory {
    N05Fact()
        : TableFactory({.name = "N05Fact",
                        .rows = kRows,
                        .nvme = {KivNL_CreateCtrl},
                        .parsesNVMeDetail = true,
                        .noTransfer = NoTransfer::LogAndFail}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    constexpr const wchar_t* kLogTag = L"KivV03";  // this one line has a tag of its own
    return CreateFactory<N05Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
