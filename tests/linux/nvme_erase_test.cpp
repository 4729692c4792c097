/*
 * Runs the secure erase against simulated NVMe drives and checks the exit code, the screen, the
 * log and the admin commands that the drives received. A test adds drives to the simulated
 * computer, sets their limits and faults, calls Run with kEraseFirstDrive and then reads the
 * results. Many expectations rest on one order of commands: Identify for the list, Identify again
 * before the erase, the lock check, the namespace lists, and only then Format. Faults are keyed by
 * a command's position in what one drive receives, counted from 0, so a command added to or moved
 * in that order shifts the faults as well as the expected opcodes.
 */
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>

#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The two leading spaces are part of the screen text. Each test that expects this line expects
// error 29 with it.
constexpr char kEraseFailed[] = "  Secure Erase failed. Try again.";

class NvmeErase : public ToolFixture {
protected:
    // As most controllers do, it allows more namespaces than it has.
    sim::NvmeDrive& NewDrive(std::vector<uint32_t> active = {1, 2, 3}, uint32_t namespaceCount = 256) {
        auto& drive = computer.AddNvme("nvme0", "N9 PRO 1TB", "A");
        // The count is the highest identifier that a namespace list may hold. A test with larger
        // identifiers has to raise it, or the tool rejects the list as invalid.
        drive.namespaceCount = namespaceCount;
        drive.activeNamespaces = std::move(active);
        return drive;
    }

    // Another controller of the drive: one subsystem, which says that it has several, and another controller id.
    sim::NvmeDrive& NewController(sim::NvmeDrive& drive, const std::string& node, std::vector<uint32_t> active) {
        // The first drive is changed too. Both sides must give the same subsystem name and say
        // that the subsystem has several controllers; with either missing, the tool takes the two
        // for separate drives.
        drive.subsystemNqn = kSubsystem;
        drive.severalControllers = true;
        auto& controller = computer.AddNvme(node, drive.model, drive.serial);
        controller.subsystemNqn = kSubsystem;
        controller.severalControllers = true;
        // The id must differ from the first controller's, since two nodes with one subsystem name
        // and one id are not taken for two controllers of a drive.
        controller.controllerId = static_cast<uint16_t>(drive.controllerId + 1);
        controller.namespaceCount = 256;
        controller.activeNamespaces = std::move(active);
        return controller;
    }

    static constexpr char kSubsystem[] = "nqn.2026-01.com.velmora:n9-pro:A";

    // Gives the identifiers of the Format commands in the order of arrival, refused ones included.
    // The drive's erasedNamespaces tells what was really erased: a refused broadcast followed by a
    // format of namespace 2 gives {0xFFFFFFFF, 2} here, while all namespaces of the drive may be
    // erased.
    static std::vector<uint32_t> Formatted(const sim::NvmeDrive& drive) {
        std::vector<uint32_t> namespaces;
        for (const nvme_admin_cmd& command : drive.received) {
            if (command.opcode == 0x80) {
                namespaces.push_back(command.nsid);
            }
        }
        return namespaces;
    }
};

// Compares the fields of a command that matter here in one step and prints the actual values in
// the same order, in decimal, when they differ.
MATCHER_P6(IsCommand, opcode, nsid, cdw10, cdw11, dataLength, timeoutMs, "") {
    using Fields = std::vector<int64_t>;
    // All values are widened to 64 bits, so that a field such as the broadcast identifier
    // 0xFFFFFFFF stays positive and compares equal whatever the type of the expected number.
    const Fields actual{arg.opcode, arg.nsid, arg.cdw10, arg.cdw11, arg.data_len, arg.timeout_ms};
    *result_listener << testing::PrintToString(actual);
    // The buffer address cannot be foretold, so only its presence is checked: it must be null
    // exactly when no data is expected, as for Format.
    return actual == Fields{opcode, nsid, cdw10, cdw11, dataLength, timeoutMs} && (arg.addr == 0) == (dataLength == 0);
}

TEST_F(NvmeErase, FormatsEveryActiveNamespaceInTurn) {
    auto& drive = NewDrive({1, 3, 7});

    EXPECT_EQ(Run(kEraseFirstDrive), 0);
    // The first Identify (cdw10 1) builds the list and the second confirms the drive before the
    // erase. Security Receive then asks for the security protocols, and Identify with cdw10 2
    // reads the active namespaces from identifier 0 upwards. The formats follow in the order of
    // that list and may take 300 seconds each, against 15 for the queries.
    EXPECT_THAT(drive.received,
                ElementsAre(IsCommand(0x06, 0, 1, 0, 4096, 15'000), IsCommand(0x06, 0, 1, 0, 4096, 15'000),
                            IsCommand(0x82, 0, 0, 0x1000, 4096, 15'000), IsCommand(0x06, 0, 2, 0, 4096, 15'000),
                            IsCommand(0x80, 1, 0x300, 0, 0, 300'000), IsCommand(0x80, 3, 0x300, 0, 0, 300'000),
                            IsCommand(0x80, 7, 0x300, 0, 0, 300'000)));
    EXPECT_THAT(drive.erasedNamespaces, ElementsAre(1, 3, 7));
}

TEST_F(NvmeErase, ReadsAnActiveListOfMorePagesThanOne) {
    std::vector<uint32_t> active(1100);
    // The identifiers run from 5 to 1104. A page holds at most 1024 of them, so the first ends at
    // 5 + 1023 = 1028 and the second brings the other 76. Starting at 5 keeps the last identifier
    // apart from the number of entries read, so a reader that continued from 1024 would be
    // noticed.
    std::iota(active.begin(), active.end(), 5);
    auto& drive = NewDrive(active, 2000);
    // The drive is opened again and again during an erase, so the limit has to leave room for the
    // 1100 formats. The next test raises it for the same reason.
    drive.opensAllowed = 2000;

    EXPECT_EQ(Run(kEraseFirstDrive), 0);
    EXPECT_EQ(drive.received.at(4).nsid, 1028U);  // the last identifier of the first page
    EXPECT_EQ(drive.erasedNamespaces.size(), 1100U);
}

// No identifier lies above the controller's count, so a list that has reached it is whole.
TEST_F(NvmeErase, AsksForNoPageOfNamespacesBeyondTheCount) {
    // 2048 identifiers fill two pages exactly, so no short page marks the end of the list. Only
    // the comparison of the last identifier, 2048, with the count can stop the reading.
    std::vector<uint32_t> active(2048);
    std::iota(active.begin(), active.end(), 1);
    auto& drive = NewDrive(active, 2048);
    drive.listsWithoutEnd = true;
    drive.opensAllowed = 3000;

    EXPECT_EQ(Run(kEraseFirstDrive), 0);
    // Two Identify commands and one Security Receive come first, then the two pages, then one
    // format for each namespace. A request for a third page would make the sum one larger.
    EXPECT_EQ(drive.opcodes.size(), 3 + 2 + 2048U);
    EXPECT_EQ(drive.erasedNamespaces.size(), 2048U);
}

// A drive with two controllers is listed once and erased through both: a namespace that both have attached once, one
// that only one of them has through that one.
TEST_F(NvmeErase, ErasesTheNamespacesOfEveryControllerOfTheDrive) {
    // In the second case both controllers have namespace 2 attached. It is formatted through the
    // first, {1, 2}, and left out for the second, which formats only {3}.
    const struct {
        const char* secondNode;
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        std::vector<uint32_t> formattedFirst;
        std::vector<uint32_t> formattedSecond;
        int rows;
    } cases[] = {
        {"nvme1", {1}, {2}, {1}, {2}, 2},
        {"nvme1", {1, 2}, {2, 3}, {1, 2}, {3}, 2},
        {"nvme1", {}, {4}, {}, {4}, 2},
        {"nvme3", {1}, {2}, {1}, {2}, 3},  // behind another drive, so listed twice
    };
    for (const auto& test : cases) {
        // The last case puts the second controller on another node. Without this, the one that the
        // case before left on nvme1 would still count as a controller of the drive.
        computer.nodes.clear();
        auto& first = NewDrive(test.first);
        auto& other = computer.AddNvme("nvme2", "N9 PRO 1TB", "B");
        auto& otherModel = computer.AddNvme("nvme4", "Z7 512GB", "A");
        auto& second = NewController(first, test.secondNode, test.second);

        EXPECT_EQ(Run(kEraseFirstDrive), 0) << test.secondNode;
        EXPECT_THAT(screen, HasSubstr("\n|" + std::to_string(test.rows) + "| N9 PRO 1TB"));
        // The row after the last expected one must be missing. This shows both that the second
        // controller has no row of its own where it directly follows the first, and that the drive
        // of the other model is not listed.
        EXPECT_THAT(screen, Not(HasSubstr("\n|" + std::to_string(test.rows + 1) + "| ")));
        EXPECT_EQ(Formatted(first), test.formattedFirst);
        EXPECT_EQ(Formatted(second), test.formattedSecond);
        // Identify is the only opcode that the scan sends, so anything else here would mean that
        // the erase had touched a drive that was not chosen.
        EXPECT_THAT(other.opcodes, Each(0x06));
        EXPECT_THAT(otherModel.opcodes, Each(0x06));
    }
}

// Drives of one model and serial number, as clones and placeholders give, are drives of their own: each is listed, and
// the erase of one leaves the other alone, whatever its namespaces are called. Only the subsystem makes controllers of
// one drive.
TEST_F(NvmeErase, TakesNoOtherDriveOfTheSameModelAndSerialNumberForAController) {
    constexpr char kOther[] = "nqn.2026-01.com.velmora:n9-pro:B";
    constexpr char kFirstByteOther[] = "Nqn.2026-01.com.velmora:n9-pro:A";
    const struct {
        const char* firstNqn;
        const char* secondNqn;
        bool firstSays;  // that its subsystem may have several controllers
        bool secondSays;
        uint16_t secondId;
        std::vector<uint32_t> second;
        const char* serial;
    } cases[] = {
        {kSubsystem, kOther, true, true, 1, {2}, "A"},           // another subsystem
        {kSubsystem, kFirstByteOther, true, true, 1, {2}, "A"},  // whose name differs in its first byte alone
        {kSubsystem, kOther, true, true, 1, {1}, "A"},           // whose namespace has the same identifier
        {kSubsystem, kSubsystem, false, true, 1, {2}, "A"},      // the chosen one has only one controller
        {kSubsystem, kSubsystem, true, false, 1, {2}, "A"},      // the other has
        {kSubsystem, kSubsystem, true, true, 0, {2}, "A"},       // the same controller id
        {"", "", true, true, 1, {2}, "A"},                       // a drive older than subsystem names
        {kSubsystem, kOther, true, true, 1, {2}, "    "},        // a serial number of blanks
        {kSubsystem, kOther, true, true, 1, {2}, ""},
    };
    for (const auto& test : cases) {
        computer.nodes.clear();
        auto& first = computer.AddNvme("nvme0", "N9 PRO 1TB", test.serial);
        first.subsystemNqn = test.firstNqn;
        first.severalControllers = test.firstSays;
        auto& second = computer.AddNvme("nvme1", "N9 PRO 1TB", test.serial);
        second.subsystemNqn = test.secondNqn;
        second.severalControllers = test.secondSays;
        second.controllerId = test.secondId;
        second.activeNamespaces = test.second;
        second.namespaceCount = 256;
        // The serial number column is 20 characters wide, so "A" is followed by 19 blanks. A
        // serial number in the table above must not be longer than that, or the subtraction wraps
        // around. The model column is 40 wide: the name with its node takes 23 characters, and the
        // 17 blanks below fill the rest.
        const std::string row = std::string("| ") + test.serial + std::string(20 - strlen(test.serial), ' ') + "|";

        EXPECT_EQ(Run(kEraseFirstDrive), 0) << &test - cases;
        // The rows would read the same, so each names its node.
        EXPECT_THAT(screen, HasSubstr("\n|1| N9 PRO 1TB (/dev/nvme0)" + std::string(17, ' ') + row));
        EXPECT_THAT(screen, HasSubstr("\n|2| N9 PRO 1TB (/dev/nvme1)" + std::string(17, ' ') + row));
        // No active list is set for the first drive, so this relies on the simulated drive having
        // the single namespace 1 by default.
        EXPECT_THAT(first.erasedNamespaces, ElementsAre(1));
        EXPECT_THAT(second.erasedNamespaces, IsEmpty());
        EXPECT_THAT(second.received, Each(Field(&nvme_admin_cmd::cdw10, 1))) << "only Identify Controller";
    }
}

// A drive of the same model and serial number that has taken the node since the list is another drive all the same.
TEST_F(NvmeErase, ErasesNothingOnANodeNowHeldByAnotherSubsystemOrController) {
    const std::function<void(sim::NvmeDrive&)> changes[] = {
        [](sim::NvmeDrive& drive) { drive.subsystemNqn += "-clone"; },
        [](sim::NvmeDrive& drive) { drive.controllerId = 7; },
        [](sim::NvmeDrive& drive) { drive.subsystemNqn[0] = 'N'; },
    };
    for (const auto& change : changes) {
        auto& drive = NewDrive({1});
        drive.subsystemNqn = kSubsystem;
        drive.beforeOpen = [&drive, &change] {
            // The hook runs before an open is counted, so one counted open means that the scan is
            // over and the second open is about to happen. The list thus shows the old identity,
            // and the Identify before the erase meets the new one.
            if (drive.opens == 1) {
                change(drive);
            }
        };

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
        ExpectErrorScreen(31, "  The selected drive is no longer the one that was listed.");
        // One Identify for the list and one for the check before the erase. Even the lock check
        // must not reach a drive that has changed.
        EXPECT_EQ(drive.opcodes, FromHex("06 06"));
    }
}

// A controller that answered the scan may have namespaces that no other reaches, and that nothing lists where the
// drive does not manage its namespaces.
TEST_F(NvmeErase, FormatsNothingWhereAControllerOfTheDriveNoLongerAnswers) {
    // Each change spares the scan and strikes at the second contact: one open is allowed, or the
    // fault sits on command 1, the Identify that follows the one of the scan at position 0.
    const std::function<void(sim::NvmeDrive&)> changes[] = {
        [](sim::NvmeDrive& controller) { controller.opensAllowed = 1; },
        [](sim::NvmeDrive& controller) { controller.faults[1] = 0x0286; },
        [](sim::NvmeDrive& controller) { controller.faults[1] = 0x0002; },  // all zeros, so some other drive
    };
    for (const auto& change : changes) {
        auto& first = NewDrive({1});
        auto& second = NewController(first, "nvme1", {2});
        change(second);

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
        ExpectErrorScreen(29, kEraseFailed);
        EXPECT_THAT(log, HasSubstr("[ExecuteImp] A controller of the selected device no longer answers: /dev/nvme1.\n"
                                   "[Execute] A controller of the selected device no longer answers: /dev/nvme1.\n"));
        EXPECT_THAT(Formatted(first), IsEmpty());
        EXPECT_THAT(Formatted(second), IsEmpty());
    }
}

// A controller is its id in the subsystem. After a reset or a rescan of its device the kernel may give it another node,
// and another drive may take the old one.
TEST_F(NvmeErase, FindsAControllerOfTheDriveAtTheNodeThatItHasNow) {
    // The tool looks for the noted controller by subsystem name and id, not by node. With idNow 1
    // it is found at nvme2 or nvme10; with idNow 5 the noted id 1 is gone, and the erase fails
    // even where a controller of the same subsystem still sits at nvme1.
    const struct {
        const char* newNode;
        bool otherDriveTakesTheOldNode;
        uint16_t idNow;
        bool erased;
    } cases[] = {
        {"nvme2", false, 1, true},  {"nvme2", true, 1, true},
        {"nvme10", true, 1, true},  {"nvme1", false, 5, false},  // another controller of the drive in its place
        {"nvme2", false, 5, false},
    };
    for (const auto& test : cases) {
        computer.nodes.clear();
        auto& first = NewDrive({1});
        auto& second = NewController(first, "nvme1", {2});
        // This clone has the very id that is searched for, 1, but another subsystem name. A search
        // by id alone would pick it, above all once it has moved to nvme1.
        auto& other = computer.AddNvme("nvme7", "N9 PRO 1TB", "A");  // a clone of another subsystem
        other.subsystemNqn = std::string(kSubsystem) + "-clone";
        other.severalControllers = true;
        other.controllerId = 1;
        first.beforeOpen = [&] {
            if (first.opens == 1) {
                // The copied pointer keeps the drive alive while no node holds it, which also
                // keeps the reference named second usable. Erasing before inserting matters as
                // well: where the new node is nvme1 again, the reverse order would remove the
                // drive altogether.
                std::shared_ptr<sim::Drive> moved = computer.nodes["nvme1"];
                computer.nodes.erase("nvme1");
                computer.nodes[test.newNode] = moved;
                if (test.otherDriveTakesTheOldNode) {
                    computer.nodes["nvme1"] = computer.nodes["nvme7"];
                    computer.nodes.erase("nvme7");
                }
                second.controllerId = test.idNow;
            }
        };

        const int result = Run(kEraseFirstDrive);
        EXPECT_THAT(screen, Not(HasSubstr("\n|3| "))) << "the clone is listed, the second controller is not";
        EXPECT_THAT(other.opcodes, Each(0x06)) << &test - cases;
        EXPECT_THAT(other.erasedNamespaces, IsEmpty());
        if (test.erased) {
            EXPECT_EQ(result, 0) << &test - cases;
            // A controller found at another node is not an error, so nothing is logged about the
            // move.
            EXPECT_EQ(log, "");
            EXPECT_EQ(Formatted(first), std::vector<uint32_t>{1});
            EXPECT_EQ(Formatted(second), std::vector<uint32_t>{2});
        } else {
            EXPECT_EQ(result, kFailed) << &test - cases;
            ExpectErrorScreen(29, kEraseFailed);
            EXPECT_THAT(log,
                        HasSubstr("[Execute] A controller of the selected device no longer answers: /dev/nvme1.\n"));
            EXPECT_THAT(Formatted(first), IsEmpty());
            EXPECT_THAT(Formatted(second), IsEmpty());
        }
    }
}

// The lists of all controllers are read before anything is formatted.
TEST_F(NvmeErase, FormatsNothingWhereAnotherControllerOfTheDriveCannotBeErased) {
    const struct {
        std::function<void(sim::NvmeDrive&)> change;
        int error;
        const char* firstLine;
    } cases[] = {
        {[](sim::NvmeDrive& controller) { controller.formatSupported = false; }, 23,
         "  Secure Erase not supported on selected SSD."},
        {[](sim::NvmeDrive& controller) { controller.faults[2] = 0x0286; }, 29, kEraseFailed},
        {[](sim::NvmeDrive& controller) {
             // NewController sets a count of 256, so 300 makes the whole list invalid. Namespace 2
             // must not be formatted either, nor anything on the first controller.
             controller.activeNamespaces = {2, 300};
         },
         29, kEraseFailed},
    };
    for (const auto& test : cases) {
        auto& first = NewDrive({1});
        auto& second = NewController(first, "nvme1", {2});
        test.change(second);

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << test.error;
        ExpectErrorScreen(test.error, test.firstLine);
        EXPECT_THAT(Formatted(first), IsEmpty());
        EXPECT_THAT(Formatted(second), IsEmpty());
    }
}

// A namespace that no controller has attached cannot be formatted. The rest are, and the drive is not called erased.
TEST_F(NvmeErase, NamesTheNamespacesThatNoControllerHasAttached) {
    using Ids = std::vector<uint32_t>;
    const struct {
        std::vector<uint32_t> first;
        // No value means that there is no second controller at all, while an empty list means one
        // that has nothing attached.
        std::optional<std::vector<uint32_t>> second;
        // What is allocated but attached nowhere is reported: with {1, 2} and nothing attached and
        // {1, 2, 5, 9} allocated, 5 and 9 remain. In the second case the two controllers have 1
        // and 2 between them, so nothing remains.
        std::vector<uint32_t> allocated;
        const char* unattached;
    } cases[] = {
        {{1, 2}, Ids{}, {1, 2}, nullptr},
        {{1}, Ids{2}, {1, 2}, nullptr},
        {{1, 2}, Ids{}, {1, 2, 5, 9}, "5, 9"},
        {{1}, Ids{2}, {1, 2, 3}, "3"},
        {{}, Ids{}, {4}, "4"},
        {{1}, std::nullopt, {1, 2}, "2"},  // a drive with one controller
        {{1}, std::nullopt, {1}, nullptr},
    };
    for (const auto& test : cases) {
        // The cases without a second controller would otherwise still find the nvme1 of an earlier
        // case.
        computer.nodes.clear();
        auto& first = NewDrive(test.first);
        first.managesNamespaces = true;
        first.allocatedNamespaces = test.allocated;
        sim::NvmeDrive* second = test.second ? &NewController(first, "nvme1", *test.second) : nullptr;
        if (second != nullptr) {
            second->managesNamespaces = true;
            second->allocatedNamespaces = test.allocated;
        }

        const int result = Run(kEraseFirstDrive);
        EXPECT_EQ(Formatted(first), test.first);
        if (second != nullptr) {
            EXPECT_EQ(Formatted(*second), *test.second);
        }
        // Position 4 follows two Identify commands, the lock check and the active list. The
        // allocated list is thus read before this controller formats anything.
        EXPECT_THAT(first.received.at(4), IsCommand(0x06, 0, 0x10, 0, 4096, 15'000));
        if (test.unattached == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(log, "");
        } else {
            const std::string message =
                std::string("Namespaces that no controller of this computer has attached were not erased: ") +
                test.unattached + ".\n";
            EXPECT_EQ(result, kFailed) << test.unattached;
            ExpectErrorScreen(32,
                              "  Namespaces that no controller of this computer has attached were not erased.\n"
                              "  Attach them here, or connect the controller that has them, and try again.");
            EXPECT_EQ(log, "[ExecuteImp] " + message + "[Execute] " + message);
        }
    }
}

// With namespace management the allocated list is read at position 4, after the active one. Both a
// failed read and an identifier above the count, 257 against 256, must end the erase while no
// Format has been sent, although the active list was good.
TEST_F(NvmeErase, FormatsNothingWithoutAnAllocatedListThatItCanTrust) {
    const std::pair<std::function<void(sim::NvmeDrive&)>, const char*> cases[] = {
        {[](sim::NvmeDrive& drive) { drive.faults[4] = 0x0002; },
         "[GetAllocatedNamespaceList] Failed to get allocated namespace list.\n"},
        {[](sim::NvmeDrive& drive) {
             drive.allocatedNamespaces = {1, 257};
         },
         "[GetAllocatedNamespaceList] Invalid allocated namespace list.\n"},
    };
    for (const auto& [change, firstLine] : cases) {
        auto& drive = NewDrive({1});
        drive.managesNamespaces = true;
        drive.allocatedNamespaces = {1};
        change(drive);

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << firstLine;
        ExpectErrorScreen(29, kEraseFailed);
        EXPECT_THAT(log, StartsWith(firstLine));
        EXPECT_EQ(drive.opcodes, FromHex("06 06 82 06 06"));
    }
}

TEST_F(NvmeErase, FormatsOnceOnlyWhereASecureEraseCoversEveryNamespace) {
    // The reach of the secure erase decides, not the reach of a plain format: in the last case
    // formatsAll alone still leads to one format for each namespace. In the second case the drive
    // refuses the broadcast identifier, and a single format of namespace 2, the first active one,
    // erases the rest too.
    const struct {
        bool formatsAll;
        bool erasesAll;
        bool acceptsBroadcast;
        const char* opcodes;
        std::vector<uint32_t> formatted;
    } cases[] = {
        {false, true, true, "06 06 82 06 80", {0xFFFFFFFF}},
        {true, true, false, "06 06 82 06 80 80", {0xFFFFFFFF, 2}},
        {true, false, true, "06 06 82 06 80 80 80", {2, 3, 4}},
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive({2, 3, 4});
        drive.formatsAllNamespaces = test.formatsAll;
        drive.erasesAllNamespaces = test.erasesAll;
        drive.acceptsBroadcastFormat = test.acceptsBroadcast;
        // A drive that does not know the security command counts as not locked, and the erase goes
        // on. Another failure at the same position, such as 0x0286, stops it
        // (FormatsNothingWhenTheLockCheckFails).
        drive.faults[2] = 0x4001;  // it has no security commands either

        EXPECT_EQ(Run(kEraseFirstDrive), 0) << test.opcodes;
        EXPECT_EQ(drive.opcodes, FromHex(test.opcodes));
        EXPECT_EQ(Formatted(drive), test.formatted);
        EXPECT_THAT(drive.erasedNamespaces, ElementsAre(2, 3, 4));
    }
}

// The format goes once through one controller, the first with a namespace to name should the drive refuse the
// broadcast identifier, and erases with the rest the namespaces that no controller here has attached. Where none is
// attached here, a refused broadcast is the end.
TEST_F(NvmeErase, SendsOneFormatForTheWholeDriveWhereItsSecureEraseCoversAll) {
    // In the third case the first controller has no namespace to fall back on, so the broadcast
    // goes through the second from the start and, once refused, is followed there by namespace 2.
    // With nothing attached anywhere the first controller is used, and a refusal leaves no
    // identifier to try.
    const struct {
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        bool acceptsBroadcast;
        std::vector<uint32_t> formattedFirst;
        std::vector<uint32_t> formattedSecond;
        int result;
    } cases[] = {
        {{1}, {2}, true, {0xFFFFFFFF}, {}, 0},      {{1}, {2}, false, {0xFFFFFFFF, 1}, {}, 0},
        {{}, {2}, false, {}, {0xFFFFFFFF, 2}, 0},   {{}, {}, true, {0xFFFFFFFF}, {}, 0},
        {{}, {}, false, {0xFFFFFFFF}, {}, kFailed},
    };
    for (const auto& test : cases) {
        computer.nodes.clear();
        auto& first = NewDrive(test.first);
        auto& second = NewController(first, "nvme1", test.second);
        for (sim::NvmeDrive* controller : {&first, &second}) {
            controller->erasesAllNamespaces = true;
            controller->acceptsBroadcastFormat = test.acceptsBroadcast;
            controller->managesNamespaces = true;
            // Namespace 7 is attached to neither controller. When namespaces are formatted one by
            // one this ends in error 32, but here the result is 0, because one erase reaches it as
            // well.
            controller->allocatedNamespaces = {1, 2, 7};
        }

        EXPECT_EQ(Run(kEraseFirstDrive), test.result) << &test - cases;
        EXPECT_EQ(Formatted(first), test.formattedFirst);
        EXPECT_EQ(Formatted(second), test.formattedSecond);
        if (test.result == kFailed) {
            ExpectErrorScreen(29, kEraseFailed);
        }
    }
}

// Only a refused identifier sends the format again, for the first active namespace; any other failure ends the erase.
TEST_F(NvmeErase, FormatsTheFirstNamespaceInsteadOnlyWhereTheBroadcastIdentifierIsRefused) {
    // A positive status carries the code in its low byte and the code's type in the three bits
    // above; 0x4000 is the flag that a retry will not help. 0x4002 is thus code 2 and 0x400B code
    // 0x0B, both of type 0, and these two lead to the second format. 0x410A is code 0x0A of type 1
    // and does not.
    const struct {
        int status;
        int result;
        const char* opcodes;
    } cases[] = {
        {0x4002, 0, "06 06 82 06 80 80"},     // Invalid field in command
        {0x400B, 0, "06 06 82 06 80 80"},     // Invalid namespace or format
        {0x0286, kFailed, "06 06 82 06 80"},  // Access denied
        {0x410A, kFailed, "06 06 82 06 80"},  // Invalid format
        {-1, kFailed, "06 06 82 06 80"},      // the ioctl itself failed
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive({2, 3, 4});
        drive.erasesAllNamespaces = true;
        // Position 4 is the broadcast format, right after the active list at position 3. The fault
        // strikes once, so the format of namespace 2 after it can succeed.
        drive.faults[4] = test.status;

        EXPECT_EQ(Run(kEraseFirstDrive), test.result) << test.status;
        EXPECT_EQ(drive.opcodes, FromHex(test.opcodes));
        if (test.result == 0) {
            EXPECT_EQ(drive.received.back().nsid, 2U);
            EXPECT_THAT(drive.erasedNamespaces, ElementsAre(2, 3, 4));
        } else {
            ExpectErrorScreen(29, kEraseFailed);
            EXPECT_THAT(drive.erasedNamespaces, IsEmpty());
        }
    }
}

TEST_F(NvmeErase, FormatsNothingWithoutAnActiveListThatItCanTrust) {
    // A list must not be empty, must ascend and must stay within the count. {1, 2, 3} breaks the
    // last rule with a count of 2, and {2, 1} the second. In all four cases the active list is the
    // last command sent.
    const struct {
        std::vector<uint32_t> active;
        uint32_t namespaceCount;
        int listStatus;
        const char* log;
    } cases[] = {
        {{}, 256, 0, "[ExecuteImp] Selected device has no namespace.\n"},
        {{1, 2, 3}, 2, 0, "[GetActiveNamespaceList] Invalid active namespace list.\n"},
        {{2, 1}, 256, 0, "[GetActiveNamespaceList] Invalid active namespace list.\n"},
        {{1}, 256, 0x0002, "[GetActiveNamespaceList] Failed to get active namespace list.\n"},
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive(test.active, test.namespaceCount);
        if (test.listStatus != 0) {
            drive.faults[3] = test.listStatus;
        }

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << test.log;
        ExpectErrorScreen(29, kEraseFailed);
        EXPECT_THAT(log, StartsWith(test.log));
        EXPECT_EQ(drive.opcodes, FromHex("06 06 82 06"));
    }
}

TEST_F(NvmeErase, RefusesOnlyALockedEDrive) {
    const Bytes other = FromHex("0001 10 04 02020202");
    // A feature is a two-byte code, a version byte, a length byte and as many bytes of data as the
    // length says, here four. The flags are the first data byte; in singleUser they come after a
    // four-byte number, hence its length of 8.
    const auto locking = [](const std::string& flags) { return FromHex("0002 10 04" + flags + "000000"); };
    const auto singleUser = [](const std::string& flags) { return FromHex("0201 10 08 00000009" + flags + "000000"); };
    // The two fillers take 4 + 252 and 4 + 200 bytes, so the singleUser feature after them starts
    // 460 bytes into the features.
    const Bytes upToTheLastHeader = FromHex("0001 10 FC") + Bytes(0xFC) + FromHex("0001 10 C8") + Bytes(0xC8);
    // Locked takes three things together: protocol EE in the list, 02 set in the locking flags,
    // and 01 or 02 set in the singleUser flags. Each of the next three cases lacks just one of
    // them: locking 01, then singleUser 04, then no EE. The first case also puts an unrelated
    // feature in front, which has to be skipped by its length.
    const struct {
        const char* protocols;
        Bytes features;
        bool locked;
    } cases[] = {
        {"00 01 EE", other + locking("03") + singleUser("01"), true},
        {"EE", locking("02") + singleUser("02"), true},
        {"00 01 EE", other + locking("01") + singleUser("01"), false},
        {"00 01 EE", locking("03") + singleUser("04"), false},
        {"00 01", locking("03") + singleUser("01"), false},
        {"EE", upToTheLastHeader + singleUser("01"), false},
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive();
        drive.securityProtocols = FromHex(test.protocols);
        drive.discoveryFeatures = test.features;

        EXPECT_EQ(Run(kEraseFirstDrive), test.locked ? kFailed : 0) << &test - cases;
        if (test.locked) {
            ExpectErrorScreen(30, "  The selected drive is encrypted.");
            // The first 82 reads the protocol list and the second the features. The refusal comes
            // before any namespace list is read.
            EXPECT_EQ(drive.opcodes, FromHex("06 06 82 82"));
        }
    }
}

TEST_F(NvmeErase, RefusesADriveWithoutFormat) {
    auto& drive = NewDrive();
    drive.formatSupported = false;
    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    ExpectErrorScreen(23, "  Secure Erase not supported on selected SSD.");
    // The Identify of the scan already tells that Format is missing, so the drive is refused
    // without another command.
    EXPECT_EQ(drive.opcodes, FromHex("06"));
}

TEST_F(NvmeErase, StopsAtTheFirstFailedFormatAndNamesItsStatus) {
    // The text is chosen by type and code, without the flags above them: 0x6286 keeps 0x286 and
    // reads like a plain access denied. A code without a text is printed as a number, 0x0104 as 4,
    // and an unknown type is printed along with its code, 0x0305 as type 3 and status 5.
    const std::pair<int, std::string> cases[] = {
        {0x000A, "Command aborted due to missing fused command"},
        {0x6286, "Access denied"},
        {0x0100, "Completion queue invalid"},
        {0x07CE, "Erase fail"},
        {0x0104, "Invalid status: 4"},
        {0x0305, "Invalid status type: 3, status: 5"},
    };
    for (const auto& [status, text] : cases) {
        auto& drive = NewDrive();
        // Positions 0 to 3 are the queries and 4 is the format of namespace 1, so the fault hits
        // namespace 2. Only 1 is erased, and 3 is not tried after the failure.
        drive.faults[5] = status;

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
        ExpectErrorScreen(29, kEraseFailed);
        EXPECT_EQ(log, "[FormatNVM] " + text + "\n[ExecuteImp] Commands exception.\n[Execute] " + text + "\n");
        EXPECT_THAT(drive.erasedNamespaces, ElementsAre(1));
    }
}

TEST_F(NvmeErase, FormatsNothingWhenTheLockCheckFails) {
    const struct {
        size_t command;
        int result;
        const char* log;
    } cases[] = {
        {2, 0x0286, "[_GetSecProtInfoSupportedList] Failed to get supported list.\n[ExecuteImp] Commands exception."},
        {3, 0x0286, "[_GetEDriveLockStatus] Failed to get edrive lock status.\n[ExecuteImp] Commands exception."},
        {2, -1, "[SendAdminImp] ioctl failed.\n[ExecuteImp] Transport exception.\n[Execute] ioctl failed."},
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive();
        // Protocol EE makes the tool ask for the lock status, which puts that query at position 3.
        // Without it, position 3 would be the active namespace list.
        drive.securityProtocols = {0xEE};
        drive.faults[test.command] = test.result;

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
        EXPECT_THAT(log, StartsWith(test.log));
        EXPECT_THAT(drive.erasedNamespaces, IsEmpty());
    }
}

TEST_F(NvmeErase, FailsWhenTheDriveHasGoneSinceItWasConfirmed) {
    // The two opens that are allowed serve the scan and the Identify that confirms the drive. The
    // third fails, which is logged as a transport exception with an empty text after [Execute].
    NewDrive().opensAllowed = 2;

    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    ExpectErrorScreen(29, kEraseFailed);
    EXPECT_EQ(log, "[Open] Failed to open the device.\n[ExecuteImp] Transport exception.\n[Execute] \n");
}

}  // namespace
}  // namespace ostrivan
