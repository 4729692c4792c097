// The firmware-update manager (Dravin.dll): turns a downloaded package into the firmware update of one drive.
//
// The caller owns the manager and uses it from one thread: SetManagers, SetDiskObjects, DownloadFirmware, Release.
// Unlike elsewhere, Release does not destroy it: delete it too, before the library is unloaded. What the setters take
// is only borrowed.
#pragma once

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IDIM;
struct IKivDevIndexList;
struct IKivManager;

// IDravin::DownloadFirmware, besides kSuccess. A failure of the flashing engine is passed on as it is, and may be any
// of these numbers too.
inline constexpr int kFirmwareNoDisk = 2;
inline constexpr int kFirmwareFileError = 4;   // a file cannot be deleted, or the image set cannot be unpacked
inline constexpr int kFirmwareBadPackage = 5;  // the package, its list or the image is missing or unreadable
inline constexpr int kFirmwareNoEngine = 6;

struct IDravin {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual void SetDiskObjects(IDIM* dim) = 0;
    virtual void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) = 0;

    // `version` (UTF-8) and the 32-byte `key` come from the server's update reply. The package is unpacked into the
    // folder of its own name without the extension, which is the caller's to remove, and then deleted.
    virtual int DownloadFirmware(int diskIndex, const wchar_t* packagePath, const char* version,
                                 const unsigned char* key, unsigned char keyLength) = 0;

protected:
    ~IDravin() = default;
};

inline constexpr wchar_t kFirmwareManagerLibrary[] = L"Dravin.dll";

// Null when memory ran out.
extern "C" IDravin* CreateNew_FWUMgr();

}  // namespace ostrivan
