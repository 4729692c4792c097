// The storage manager (KivM.dll): the one entry to the storage stack. It finds the drives and creates command objects
// for them.
//
// The caller owns the manager, every list and every command object, and ends each with Release. Scans and creations
// may run on several threads at once; LoadComponents and UnloadComponents must not overlap with any other call.
#pragma once

#include "interfaces/abi.h"
#include "interfaces/result.h"
#include "interfaces/storage/device_index.h"

namespace ostrivan {

struct IKivManager {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    // Leaves the factory libraries loaded, so command objects may outlive their manager.
    virtual void Release() = 0;

    // Loads the factory libraries that lie beside KivM.dll. Always kSuccess: one that fails is logged and skipped.
    virtual int LoadComponents() = 0;
    // Release every command object first. kFailure when a library stays loaded because someone else holds it too.
    virtual int UnloadComponents() = 0;

    // kSuccess and a new list, possibly empty: the ATA, SCSI and USB drives first, then the NVMe namespaces.
    // kFailure with `out` untouched when no loaded factory offers a scanner.
    virtual int Scan(IKivDevIndexList** out) = 0;
    // The same for one disk or NVMe controller, named by its device interface path.
    virtual int ScanWithPath(IKivDevIndexList** out, const char* path) = 0;

    // Creates the command object whose interface has the identifier `id`, compared as exact text. Some factories
    // answer kSuccess without storing an object: start with a null pointer, and treat null as a failure.
    virtual int CreateObject(void** out, IKivDevIndex* device, const char* id) = 0;

protected:
    ~IKivManager() = default;
};

inline constexpr wchar_t kKivManagerLibrary[] = L"KivM.dll";
inline constexpr char kCreateKivManagerExport[] = "CreateNew_Kiv_Manager";
using CreateKivManagerFn = IKivManager*();

}  // namespace ostrivan
