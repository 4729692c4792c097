// Scanners find drives. They form a chain that lives for one scan and is used by one thread; each scanner owns the
// one behind it.
#pragma once

#include <cstdint>

#include "interfaces/storage/device_index.h"

namespace ostrivan {

// The device index as scanners, factories and transports see it. It is only ever lent for the length of a call: copy
// what you need.
struct IKivCDevIndex {
    virtual ~IKivCDevIndex() = default;
    virtual KivDevType GetType() const = 0;
    virtual const char* GetPath() const = 0;
    virtual const char* GetDetail() const = 0;
    virtual std::int32_t GetPhyDriveNum() const = 0;
};

// Where a scanner reports its drives.
struct IKivCScanResult {
    virtual ~IKivCScanResult() = default;
    virtual void Add(IKivCDevIndex* device) = 0;
};

struct IKivCScanner {
    virtual ~IKivCScanner() = default;
    // Ends this scanner and the rest of the chain.
    virtual void Release() = 0;
    // Does nothing; it keeps the slots behind it in their places.
    virtual void Reserved() = 0;
    // Both run every scanner of the chain, in order, and answer the last one's result.
    virtual int Scan(IKivCScanResult* result) = 0;
    virtual int ScanWithPath(IKivCScanResult* result, const char* path) = 0;
    // Takes ownership of `next` and releases the scanner that it replaces.
    virtual void SetNext(IKivCScanner* next) = 0;
};

}  // namespace ostrivan
