// One operation of the portable-drive manager on one drive: its command object, and the name under which it logs.
#pragma once

#include "common/log.h"
#include "interfaces/portable/portable_manager.h"

namespace ostrivan::pssd {

// Logs the error's text, where it has one, and gives the error.
int Fail(const LogSite& site, Error error);

struct Operation {
    const LogSite& site;
    IKiv_PortableSSD& ssd;
    bool hasSensor;

    int Fail(Error error) const { return pssd::Fail(site, error); }
    // For the errors whose text ends in a number: a mode or an offset.
    int Fail(Error error, uint64_t number) const;
    // kSuccess, or `error` when the command object's result is anything else.
    int Judge(int result, Error error) const { return result == kSuccess ? kSuccess : Fail(error); }
};

}  // namespace ostrivan::pssd
