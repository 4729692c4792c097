// Naming a portable drive, for which the portable-drive manager is loaded just once per request.
#include "features/drive_details/module/glorvin.h"

namespace ostrivan::drive_details {

// The reply starts out as a failure: error type 1 stands until SetMasterName succeeds, so the
// early return needs no code of its own.
GlorvinFeatMsg Glorvin::SetPortableName(const DDPresMsg& request) {
    constexpr uint32_t kNameNotSet = 1;
    GlorvinFeatMsg reply(Reply::PortableNameSet);
    reply.errorType = kNameNotSet;

    PortableManager manager;
    if (!LoadPSSDManager(manager)) {
        LOG_REFUSAL(L"Failed to load pssd object");
        return reply;
    }
    manager->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    manager->SetDIM(Disks());

    // Parse fills `password` only when `usePassword` is set, so without the flag the overload that
    // takes no password is called.
    const int result = request.usePassword ? manager->SetMasterName(request.diskIndex, request.name, request.password)
                                           : manager->SetMasterName(request.diskIndex, request.name);
    if (result == kSuccess) {
        reply.errorType = 0;
    } else {
        // The manager's result goes to the log alone; the client sees error type 1 whatever the
        // result was.
        LOG_REFUSAL(L"Failed to set name, ret: " << result);
    }
    return reply;
}

bool Glorvin::LoadPSSDManager(PortableManager& manager) {
    return manager.Load(LOG_SITE);
}

}  // namespace ostrivan::drive_details
