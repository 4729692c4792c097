// The model checker (Ivrell.dll): tells from a drive's identity texts which data-security functions and which
// low-power mode its model has.
//
// A checker belongs to its creator, who ends it with `Release`, and serves one thread at a time.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"

namespace ostrivan {

// What a rule says of one function. A drive that no rule knows gets kRuleUnsupported.
inline constexpr int32_t kRuleSupported = 0;  // its state is read from the drive and can be switched
inline constexpr int32_t kRuleUnsupported = 1;
inline constexpr int32_t kRuleFixed = 2;  // the drive has it, but its state is neither read nor switched

struct DataSecuritySupport {
    int32_t class0 = kRuleUnsupported;
    int32_t tcg = kRuleUnsupported;
    int32_t eDrive = kRuleUnsupported;
};

struct IIvrell {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // Takes IDIComm's model name, firmware version and buffer id text. The answer is never null; it lies in the
    // checker, and the next call overwrites it.
    virtual const DataSecuritySupport* GetDSSupportedMap(const char* model, const char* firmware,
                                                         const char* bufferId) = 0;
    // The rule for the low-power mode.
    virtual int32_t GetFPMSupportedMap(const char* model, const char* firmware) = 0;

protected:
    ~IIvrell() = default;
};

// The library's one export.
extern "C" IIvrell* CreateNew_ModelRule();

}  // namespace ostrivan
