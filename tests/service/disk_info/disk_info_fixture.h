#pragma once

#include "sim/ata/sata_drive.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

class DiskInfoTest : public SimulatedTest {
protected:
    // Throws when the manager has no such record.
    template <class Record>
    static Owned<Record> Own(Record* copy) {
        if (!copy) throw std::runtime_error("the manager has no such record");
        return Owned<Record>(copy);
    }

    Owned<IDIComm> Common(const sim::Drive& drive) {
        return Own(manager.GetNewDiskInfo_Common(service.IndexOf(drive)));
    }
    Owned<ISICommon> Smart(int disk) { return Own(manager.GetNewSmartInfo_Common(disk)); }

    ScannedComputer service;
    IDIM& manager = *service.GetDIM();
};

}  // namespace ostrivan::test
