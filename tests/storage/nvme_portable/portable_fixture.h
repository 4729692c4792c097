/*
 * Gives the portable-drive tests a simulated computer with one drive of the chosen type and a
 * storage stack that creates objects for it. A test usually calls Open, which initialises an
 * object, reads the drive's status and then empties the drive's record, so that later checks see
 * just the requests of the operation under test. The refusal helpers build on this: they run
 * operations on an opened object and require the result 2 with a request count still at zero.
 * Results follow one convention here, 1 for success and 2 for refusal or failure.
 */
#pragma once

#include "interfaces/storage/portable_ssd.h"
#include "sim/portable/pci_portable_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/support/simulated_test.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {

inline constexpr sim::Opcode kSecurityOut{sim::Protocol::kScsi, 0xB5};
inline constexpr sim::Opcode kSecurityIn{sim::Protocol::kScsi, 0xA2};

// Bridge commands are vendor commands of security protocol 0xFD, told apart by their 16-bit
// number.
constexpr sim::Opcode BridgeCommand(uint16_t command) {
    return sim::portable::VendorCommand(0xFD, command);
}

inline Bytes Slice(ByteView bytes, size_t offset, size_t count) {
    return bytes.Sub(offset, count).ToBytes();
}

using Operation = std::function<int(IKiv_PortableSSD&)>;

template <class Drive>
class PortableTest : public SimulatedTest {
protected:
    // A fresh object that has read the drive's state, as every request begins. The drive's record starts after that.
    Owned<IKiv_PortableSSD> Open(bool fingerprintCapable = false) {
        auto object = storage.Create<IKiv_PortableSSD>(drive);
        // A function that returns a value cannot use ASSERT_TRUE, so an exception ends the test
        // before the null object is used.
        if (!object) throw std::runtime_error("no portable-drive object");
        EXPECT_EQ(object->Init(fingerprintCapable), 1);
        EXPECT_EQ(object->CheckStatus(), 1);
        drive.ForgetReceived();
        return object;
    }

    void ExpectRefusedUnsent(const std::vector<Operation>& operations) {
        const auto object = Open();
        for (size_t i = 0; i < operations.size(); ++i) {
            EXPECT_EQ(operations[i](*object), 2) << "operation " << i;
            // Checked after each operation, so the message names the first one that sent
            // something.
            EXPECT_EQ(drive.RequestCount(), 0) << "operation " << i;
        }
    }

    // Every operation that takes a credential, with an empty one and with one of 33 bytes.
    void ExpectUnusableCredentialsRefused() {
        // Passwords may have 1 to 32 bytes, so these are the nearest lengths outside on either
        // side.
        for (const std::string& bad : {std::string(), std::string(33, 'x')}) {
            ExpectRefusedUnsent({
                [&](auto& ssd) { return ssd.ValidatePassword(bad); },
                [&](auto& ssd) { return ssd.Unlock(bad); },
                [&](auto& ssd) { return ssd.SetPassword(bad); },
                [&](auto& ssd) { return ssd.DeletePassword(bad); },
                [&](auto& ssd) { return ssd.ChangePassword(bad, "new"); },
                [&](auto& ssd) { return ssd.ChangePassword("old", bad); },
                [&](auto& ssd) { return ssd.SetMasterUserName("Ann", bad); },
                [&](auto& ssd) { return ssd.CheckPSID(bad); },
                [&](auto& ssd) { return ssd.Revert(bad); },
            });
        }
    }

    Drive& drive = computer.Add<Drive>();
    StorageStack storage;
};

}  // namespace ostrivan::test
