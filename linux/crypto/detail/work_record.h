#pragma once

#include "linux/crypto/bignum.h"
#include "linux/crypto/detail/natural.h"

namespace ostrivan::crypto {

// A record of the library's own, for values that may be secret: its words are wiped when it goes out of scope.
class WorkRecord {
public:
    explicit WorkRecord(uint32_t capacity)
        : words_(capacity), record_{.sign = 0, .length = 0, .capacity = capacity, .data = words_.data()} {}
    WorkRecord(const WorkRecord&) = delete;
    WorkRecord& operator=(const WorkRecord&) = delete;

    operator PLTX_BN*() { return &record_; }

private:
    Words words_;
    PLTX_BN record_;
};

}  // namespace ostrivan::crypto
