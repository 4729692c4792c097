// Naming a portable drive, for which the portable-drive manager is loaded just once per request.
#include "features/drive_details/feature/glorvin.h"

namespace ostrivan::drive_details {

// The reply starts out as "not set" and changes to 0 only when the manager reports success, so
// every early return tells of a failure. The manager's own result code goes to the log alone.
GlorvinFeatMsg Glorvin::SetPortableName(const DDPresMsg& request) {
    constexpr uint32_t kNameNotSet = 1;
    GlorvinFeatMsg reply(Reply::PortableNameSet);
    reply.errorType = kNameNotSet;

    // Declared before the manager, so it is destroyed after it: the manager's code lies in this
    // library and is still needed for its release.
    Library library;
    const Owned<IPSSD> manager = LoadPSSDManager(library);
    if (!manager) {
        LOG_ERROR(L"Failed to load pssd object");
        return reply;
    }
    manager->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    manager->SetDIM(CommonObjs()->GetDIM());

    // The flag decides, not whether the password is empty.
    const int result = request.usePassword ? manager->SetMasterName(request.diskIndex, request.name, request.password)
                                           : manager->SetMasterName(request.diskIndex, request.name);
    if (result == kSuccess) {
        reply.errorType = 0;
    } else {
        LOG_ERROR(L"Failed to set name, ret: " << result);
    }
    return reply;
}

// The library is handed to the caller because the manager must not outlive it. On failure the
// result is null, after a log line.
Owned<IPSSD> Glorvin::LoadPSSDManager(Library& library) {
    library = Library(kPortableManagerLibrary);
    if (!library) {
        LOG_ERROR(L"Failed to load library, err: " << GetLastError());
        return nullptr;
    }
    const auto create = library.Find<decltype(CreateNew_PSSD)>(kCreatePortableManagerExport);
    if (!create) {
        LOG_ERROR(L"Failed to get entry point, err: " << GetLastError());
        return nullptr;
    }
    Owned<IPSSD> manager;
    if (create(Out(manager)) != kSuccess) {
        LOG_ERROR(L"Failed to create object");
        return nullptr;
    }
    manager->Init();
    return manager;
}

}  // namespace ostrivan::drive_details
