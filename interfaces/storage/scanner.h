// Scanners find drives. They form a chain that lives for one scan and is used by one thread; each scanner owns the
// one behind it.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/storage/device_index.h"

namespace ostrivan {

// The device index as scanners, factories and transports see it. It is only ever lent for the length of a call: copy
// what you need.
struct IKivCDevIndex {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual KivDevType GetType() const = 0;
    virtual const char* GetPath() const = 0;
    virtual const char* GetDetail() const = 0;
    virtual std::int32_t GetPhyDriveNum() const = 0;

protected:
    ~IKivCDevIndex() = default;
};

// Where a scanner reports its drives.
struct IKivCScanResult {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Add(IKivCDevIndex* device) = 0;

protected:
    ~IKivCScanResult() = default;
};

struct IKivCScanner {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    // Ends this scanner and the rest of the chain.
    virtual void Release() = 0;
    // Does nothing; it keeps the slots behind it in their places.
    virtual void Reserved() = 0;
    // Both run every scanner of the chain, in order, and answer the last one's result.
    virtual int Scan(IKivCScanResult* result) = 0;
    virtual int ScanWithPath(IKivCScanResult* result, const char* path) = 0;
    // Takes ownership of `next` and releases the scanner that it replaces.
    virtual void SetNext(IKivCScanner* next) = 0;

protected:
    ~IKivCScanner() = default;
};

}  // namespace ostrivan
