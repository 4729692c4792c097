// The outside library Quorrin.dll: applies a downloaded package to a portable drive.
//
// The caller owns the object and uses it from one thread. The storage manager and the list are only borrowed.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;

struct IPortableUpdater {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // The package is still packed, and the caller's to remove. kSuccess, or a small positive code of the library's.
    virtual int Update(IKivManager* storage, IKivDevIndexList* devices, int diskIndex, const wchar_t* packagePath) = 0;

protected:
    ~IPortableUpdater() = default;
};

inline constexpr wchar_t kPortableUpdaterLibrary[] = L"Quorrin.dll";

// Null when memory ran out.
extern "C" IPortableUpdater* CreateNew_PortableUpdater();

}  // namespace ostrivan
