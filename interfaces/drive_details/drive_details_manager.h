// The drive-details business library (Tamsel.dll): disk clean-up through a helper program in the user's session, and
// the classification of a volume's files.
//
// The object belongs to its creator, who ends it with `Release`, which also ends the helper and a running scan. It
// serves one thread at a time.
#pragma once

#include <windows.h>

#include "interfaces/abi.h"
#include "interfaces/drive_details/classification.h"
#include "interfaces/drive_details/clean_records.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

struct ITamsel {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // These five give kCleanOk or another of the kClean... results. The first starts a new helper, which the others
    // need and the last one ends. `volume` is a drive letter, or several with ';' between them.
    virtual int InitCleanHandlers(const std::wstring& volume) = 0;
    // Appends to the list, highest priority first.
    virtual int ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) = 0;
    // Purges the selected handlers on the volumes of the last scan. `results` is replaced once the helper has
    // reported success.
    virtual int PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results) = 0;
    // Returns when the dialog is closed. `owner` is not used: the helper looks for the window in its own session.
    virtual int ShowCleanHandlerProperties(const std::wstring& name, HWND owner) = 0;
    virtual int StopCleanHandlers() = 0;

    // Waits for an earlier scan to finish, then starts one in the background. `volume` is a root such as "D:\"; the
    // figures are compared with the volume's at the end. Each scan reports once, unless it is stopped or cancelled;
    // one that cannot start reports its failure before the call returns.
    virtual void StartClassifyScan(const std::wstring& volume, uint64_t usedBytes, uint64_t totalBytes) = 0;
    // No result is reported once it has returned.
    virtual void StopClassifyScan() = 0;
    // Stops, and forgets the results of all volumes.
    virtual void CancelClassifyScan() = 0;
    // Null when the volume has no result.
    virtual IDDClassify* GetNewClassify_Details(const std::wstring& volume) = 0;
    // The callback runs on the scan's thread (on the caller's, for a scan that could not start), and must not start,
    // stop or cancel a scan.
    virtual void SetClassifyScanResultCallback(ClassifyResultCallback callback) = 0;
    // InitCleanHandlers for a request: the helper runs as the user who asked, in that user's own session, and starts
    // for no one else (ActiveUser::OfAsker). InitCleanHandlers acts for a request whose asker the service does not
    // know.
    virtual int InitCleanHandlersFor(const std::wstring& volume, const RequestContext& asker) = 0;

protected:
    ~ITamsel() = default;
};

inline constexpr wchar_t kDriveDetailsLibrary[] = L"Tamsel.dll";
inline constexpr char kCreateDriveDetailsExport[] = "CreateNew_Tamsel";

// The library's one export. Null when memory has run out.
extern "C" ITamsel* CreateNew_Tamsel();

}  // namespace ostrivan
