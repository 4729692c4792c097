// What an Opal device keeps across power cycles, and the Get and Set methods on it with their access control.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "sim/tcg/token_stream.h"

namespace ostrivan::sim::tcg {

struct Authority {
    uint8_t enabled = 0;
    std::string name;
    std::string pin;

    bool operator==(const Authority&) const = default;
};

// Who is calling: the session's security provider and the authority that it proved.
struct Caller {
    uint64_t sp;
    uint64_t authority;
};

// A plain value: a transaction works on a copy, and a test compares before and after.
struct OpalTables {
    static constexpr size_t kDataStoreSize = 1024;

    // The state in which a drive leaves the factory, and to which a revert returns it.
    explicit OpalTables(const std::string& factoryPin) : msid(factoryPin), sidPin(factoryPin) {}

    // Switches the Locking SP on; Admin1 inherits the SID's PIN.
    void Activate();

    // Both throw MethodError; a Set that throws may have written some of its columns.
    Value Get(Caller caller, uint64_t object, const Value& parameters) const;
    void Set(Caller caller, uint64_t object, const Value& parameters);

    bool operator==(const OpalTables&) const = default;

    std::string msid;
    std::string sidPin;
    bool lockingSpActive = false;

    std::array<Authority, 2> admins;
    std::array<Authority, 4> users;
    // The authorities that each access-control entry admits besides the admins.
    std::map<uint64_t, std::set<uint64_t>> grants;

    bool readLockEnabled = false;
    bool writeLockEnabled = false;
    bool readLocked = false;
    bool writeLocked = false;
    bool mbrEnabled = false;
    bool mbrDone = false;
    Octets dataStore = Octets(kDataStoreSize);
};

}  // namespace ostrivan::sim::tcg
