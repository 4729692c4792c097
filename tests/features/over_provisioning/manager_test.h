/*
 * Tests derive from a fixture that loads Istrel.dll and has its GetNewIstrel export fill in the
 * manager; the library is declared first, so that it outlives the object whose code it holds.
 */
#pragma once

#include "interfaces/over_provisioning/over_provisioning.h"
#include "sim/diskpart.h"
#include "tests/features/over_provisioning/data_disk.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

inline constexpr int64_t kMiB = 1 << 20;
inline constexpr int64_t kGiB = 1 << 30;

class ManagerTest : public SimulatedTest {
protected:
    ManagerTest() { Export<decltype(GetNewIstrel)>(library, "GetNewIstrel")(Out(manager)); }

    sim::Diskpart& diskpart = sim::DiskpartOf(computer);
    Library library{L"Istrel.dll"};
    Owned<IIstrel> manager;
};

}  // namespace ostrivan::test
