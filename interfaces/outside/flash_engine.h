// The flashing engine (Crestol.dll), which is not part of this product: writes a firmware image into a drive.
//
// The caller owns the engine, uses it from one thread and ends it with Release before unloading the library.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;

struct ICrestol {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // 1 when firmware comes as an encrypted archive of several images.
    virtual uint8_t UsesImageSet() = 0;
    // Both are only borrowed.
    virtual void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) = 0;
    // 1 when the image was written; the other values are the engine's own.
    virtual int FlashFirmware(int diskIndex, const unsigned char* image, unsigned imageSize, const char* idText) = 0;

protected:
    ~ICrestol() = default;
};

inline constexpr wchar_t kFlashEngineLibrary[] = L"Crestol.dll";
inline constexpr char kCreateFlashEngineExport[] = "CreateNew_Dravin";
using CreateFlashEngineFn = ICrestol*();

}  // namespace ostrivan
