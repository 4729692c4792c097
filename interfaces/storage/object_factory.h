// What a factory library (KivA00.dll, KivN00.dll, ...) offers the storage manager.
//
// Factories form a chain in which each owns the one behind it. Create may be called from several threads at once;
// Init, SetNext and Release only while nothing else uses the chain.
#pragma once

#include "interfaces/abi.h"
#include "interfaces/result.h"
#include "interfaces/storage/scanner.h"

namespace ostrivan {

struct IKivCObjFact {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    // Ends this factory and the rest of the chain.
    virtual void Release() = 0;
    virtual bool Init() = 0;
    // Takes ownership of `next` and releases the factory that it replaces.
    virtual void SetNext(IKivCObjFact* next) = 0;
    // The first factory that accepts the device and the identifier answers, also when it then fails.
    virtual bool Create(void** out, IKivCDevIndex* device, const char* id) = 0;
    // Stores a new chain of the scanners of this factory and of those behind it, or null when none has one.
    virtual void CreateScanner(IKivCScanner** out) = 0;

protected:
    ~IKivCObjFact() = default;
};

// The export stores a new factory and answers kSuccess, or kFactoryException with `out` untouched.
inline constexpr char kCreateFactoryExport[] = "CreateNewObject";
using CreateFactoryFn = int(IKivCObjFact** out);
inline constexpr int kFactoryException = 4;

}  // namespace ostrivan
