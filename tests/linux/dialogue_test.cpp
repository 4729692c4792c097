/*
 * Runs the tool's whole dialogue against a simulated computer and checks what the user sees, what
 * is logged and which commands reach the drives. A test first puts drives on computer, then calls
 * Run with the keys that the user types, and afterwards reads screen, log and the drives. Erasing
 * takes an accepted disclaimer, a valid row number and a confirmation, in that order. One test
 * uses a pseudoterminal and a second thread in place of prepared input, since signals and terminal
 * modes need a real terminal.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <thread>
#include <tuple>

#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

using Dialogue = ToolFixture;

// Two of its lines end in a blank.
constexpr char kTranscript[] = R"(<echo 0 4 1 7 > /proc/sys/kernel/printk>
<clear>
##############################################################################
#                                                                            #
#                                  Welcome!                                  #
#                     Velmora SSD Secure Erase Ver. 1.0                      #
#                For use with Velmora solid-state drives only                #
#                                                                            #
##############################################################################

  Disclaimer:

  This Secure Erase Utility support only Velmora SSD.
  Velmora Electronics is not liable for any misuse or improper use
  of this utility in any case.

  WARNING:
    1. Secure Erase utility will Erase all the data from the SSD.
       The Erased Data cannot be recovered.
    2. Velmora Electronics does not assume responsibility for
       any loss of data or damages that result from the use of Utility.
    3. Device must be plugged in at all times during the Secure Erase process
       or else SSD may be permanently damaged and rendered inoperable.

  Do you accept the disclaimer and warning? [Y/N]: <clear>
##############################################################################
#                            Velmora Electronics                             #
#                     Velmora SSD Secure Erase Ver. 1.0                      #
#                For use with Velmora solid-state drives only                #
##############################################################################

SCANNING -> -> -> -> -> -> -> -> -> ->

 ______________________________DISK(s) DETECTED______________________________ 
|#|               Drive Model               |    Serial Number    | Firmware |
|-|-----------------------------------------|---------------------|----------|
|1| X1 500GB                                | SATA-0123456789-0001| FIRMWARE |
|_|_________________________________________|_____________________|__________|

  Select a Disk Number from the Disk List: <clear>
##############################################################################
#                            Velmora Electronics                             #
#                     Velmora SSD Secure Erase Ver. 1.0                      #
#                For use with Velmora solid-state drives only                #
##############################################################################

-----------------------------------------------------------
 Disk Selected for Secure Erase: 1
-----------------------------------------------------------
 Serial Number   : SATA-0123456789-0001
 Model           : X1 500GB
 Firmware Version: FIRMWARE
-----------------------------------------------------------

  WARNING

  YOU MUST BACK UP ALL DATA ON THE DRIVE AS THE SECURE ERASE UPDATE PROCESS
  WILL CAUSE THE LOSS OF ALL PRE-EXISTING DATA

  Please take backup of all the data on the disk before proceeding...

  Do you want to Perform Secure Erase on the selected drive? [Y/N]: 
  Secure Erase is in progress...

  Secure Erase Completed!!!

  Press any key to EXIT...<clear>
<clear>
##############################################################################
#                                                                            #
#                                                                            #
#                 Exiting Velmora SSD Secure Erase Ver. 1.0                  #
#                                                                            #
#                                                                            #
#                For use with Velmora solid-state drives only                #
#                                                                            #
#                                                                            #
##############################################################################

)";

TEST_F(Dialogue, LeadsFromTheDisclaimerToTheExitBanner) {
    // The serial number has 20 characters and the firmware 8, which fill their columns: in the
    // table the serial number touches the border on its right.
    computer.AddSata("sda", "X1 500GB", "SATA-0123456789-0001").firmware = "FIRMWARE";

    EXPECT_EQ(Run(kEraseFirstDrive), 0);
    EXPECT_EQ(screen, kTranscript);
    EXPECT_EQ(log, "");
    EXPECT_EQ(computer.slept, 1300ms);
}

TEST_F(Dialogue, ListsSupportedDrivesAndErasesOnlyTheChosenOne) {
    auto& nvme = computer.AddNvme("nvme0", "N9 2TB PRO", "B");
    auto& sata = computer.AddSata("sdb", "X1 500GB", "A");
    auto& unlisted = computer.AddSata("sda", "X2 500GB", "C");

    // The empty line and "maybe" bring no consent, "yup" does. The next five answers are not valid
    // rows: there are two rows, abc is no number, and 4294967297 is 2^32 + 1, which would become 1
    // if it were cut to 32 bits. In "2 please" the blank before the number and the text after it
    // don't count, so row 2 is chosen.
    EXPECT_EQ(Run("\nmaybe\nyup\n0\n3\n-1\nabc\n4294967297\n 2 please\nYes\nk"), 0);

    EXPECT_THAT(screen, testing::ContainsRegex("\\|1\\| X1 500GB [^\n]*\n\\|2\\| N9 2TB PRO [^\n]*\n\\|_\\|"));
    EXPECT_THAT(screen, testing::ContainsRegex("(  Invalid Disk Selected!!!\n\n  Select a Disk[^:]*: ){5}<clear>"));
    EXPECT_THAT(nvme.erasedNamespaces, ElementsAre(1));
    // 0xEC is ATA's IDENTIFY DEVICE, which only reads. One per drive means that both SATA drives
    // were looked at and nothing else was sent to them.
    EXPECT_THAT(sata.opcodes, ElementsAre(0xEC));
    EXPECT_THAT(unlisted.opcodes, ElementsAre(0xEC));
}

// Rows that are different drives, or different nodes of one, must not read the same: each of those names its node after
// the model. Rows that read differently stay as they are.
TEST_F(Dialogue, MarksApartRowsThatWouldReadTheSame) {
    for (const auto& [node, name] : {std::pair("sda", kWorldWideName), {"sdb", kWorldWideName + 1}}) {
        computer.AddSata(node, "X1 500GB", "A").worldWideName = name;  // two disks of one serial number
    }
    computer.AddSata("sdc", "X1 500GB", "C");
    // Two drives of one model and serial number whose controllers alternate: four rows.
    std::map<std::string, sim::NvmeDrive*> controllers;
    // P and Q are the two drives, told apart by their subsystem names, and each has the
    // controllers 0 and 1. The nodes alternate as P0, Q0, P1, Q1, so two nodes of one drive are
    // not neighbours in the table.
    for (const auto& [node, subsystem, id] :
         {std::tuple("nvme0", "P", 0), {"nvme1", "Q", 0}, {"nvme2", "P", 1}, {"nvme3", "Q", 1}}) {
        auto& controller = computer.AddNvme(node, "N9 PRO 1TB", "B");
        controller.subsystemNqn = std::string("nqn.2026-01.com.velmora:n9-pro:") + subsystem;
        controller.severalControllers = true;
        controller.controllerId = static_cast<uint16_t>(id);
        // The pointers are used after the run, so a reference from AddNvme has to stay valid while
        // further drives are added.
        controllers[node] = &controller;
    }
    computer.AddNvme("nvme4", "N9 PRO 1TB", "B").firmware = "FW2";

    EXPECT_EQ(Run("y\n5\ny\nk"), 0);
    EXPECT_THAT(screen, HasSubstr(R"(|-|-----------------------------------------|---------------------|----------|
|1| X1 500GB (/dev/sda)                     | A                   | FW1      |
|2| X1 500GB (/dev/sdb)                     | A                   | FW1      |
|3| X1 500GB                                | C                   | FW1      |
|4| N9 PRO 1TB (/dev/nvme0)                 | B                   | FW1      |
|5| N9 PRO 1TB (/dev/nvme1)                 | B                   | FW1      |
|6| N9 PRO 1TB (/dev/nvme2)                 | B                   | FW1      |
|7| N9 PRO 1TB (/dev/nvme3)                 | B                   | FW1      |
|8| N9 PRO 1TB                              | B                   | FW2      |
|_|)"));
    EXPECT_THAT(screen, HasSubstr(" Disk Selected for Secure Erase: 5\n" + std::string(59, '-') +
                                  "\n Serial Number   : B                   \n"
                                  " Model           : N9 PRO 1TB (/dev/nvme1)\n"));
    EXPECT_THAT(controllers["nvme1"]->erasedNamespaces, ElementsAre(1));
    // nvme3 leads to the same drive as nvme1, and still the erase goes through the chosen
    // controller alone. The others get nothing but 0x06, NVMe's Identify.
    for (const char* node : {"nvme0", "nvme2", "nvme3"}) {
        EXPECT_THAT(controllers[node]->opcodes, Each(0x06)) << node;
    }
}

// A serial number that one drive pads with blanks and another ends early reads the same in the table: those rows are
// marked apart too.
TEST_F(Dialogue, MarksApartRowsWhoseSerialNumbersDifferOnlyInTrailingBlanks) {
    auto& padded = computer.AddNvme("nvme0", "N9 PRO 1TB", "D  ");
    // The length must be given here: without it the string would end before the zero byte and be a
    // plain D.
    computer.AddNvme("nvme1", "N9 PRO 1TB", std::string("D\0", 2));

    EXPECT_EQ(Run("y\n1\ny\nk"), 0);
    EXPECT_THAT(screen, HasSubstr("|1| N9 PRO 1TB (/dev/nvme0) "));
    EXPECT_THAT(screen, HasSubstr("|2| N9 PRO 1TB (/dev/nvme1) "));
    EXPECT_THAT(padded.erasedNamespaces, ElementsAre(1));
}

TEST_F(Dialogue, ErasesNothingWithoutAnExplicitYes) {
    // The line has 1 + 510 + 2 = 513 characters. A reader that took it in pieces of 511 would
    // choose row 1 from the first piece and then take the left-over yy as the confirmation.
    const std::string overlongChoice = "1" + std::string(510, ' ') + "yy\n";
    // The inputs end at the disk list, end at the confirmation, refuse there, or answer it with an
    // empty line, a y behind a blank and a 9. Input that ends counts as no consent, and a y after
    // a refusal is not read as a new answer.
    for (const std::string& input :
         std::vector<std::string>{"y\n", "y\n1\n", "y\n1\nn\ny\n", "y\n1\n\n y\n9\n", "y\n" + overlongChoice}) {
        auto& drive = computer.AddSata("sda", "X1", "A");
        EXPECT_EQ(Run(input), kFailed) << input;
        EXPECT_THAT(drive.opcodes, ElementsAre(0xEC)) << input;
        EXPECT_THAT(screen, HasSubstr("Exiting Velmora"));
    }
}

TEST_F(Dialogue, TouchesNoDriveWhenTheDisclaimerIsRefused) {
    auto& drive = computer.AddSata("sda", "X1", "A");
    // "Never" begins with an N and refuses, so the answers behind it have no effect. Input that is
    // empty from the start refuses as well.
    for (const char* input : {"Never\ny\n1\ny\n", ""}) {
        EXPECT_EQ(Run(input), kFailed);
        EXPECT_EQ(drive.opens, 0);
    }
}

TEST_F(Dialogue, ScansAndAsksAgainAfterAFrozenDriveIsReplugged) {
    auto& drive = computer.AddSata("sda", "X1", "FROZEN");
    auto& bystander = computer.AddSata("sdb", "X1", "OTHER");
    drive.frozen = true;
    drive.locked = true;
    // Replugging thaws and unlocks the drive and gives it another node. As sdc it now comes after
    // the bystander on sdb, so its row changes from 1 to 2.
    computer.beforeRescan = [&] {
        drive.frozen = drive.locked = false;
        computer.nodes["sdc"] = computer.nodes["sda"];
        computer.nodes.erase("sda");
    };

    // The first k answers the prompt to press any key and is taken alone; the 2 right behind it
    // belongs to the new disk list. Choosing 1 again would erase the bystander.
    EXPECT_EQ(Run("y\n1\ny\nk2\ny\nk"), 0);

    ExpectErrorScreen(24, "  The selected device is in a Frozen state.");
    EXPECT_THAT(screen,
                HasSubstr("seconds. \n\n" + std::string(78, '=') + "\n\n  Press any key to continue...<clear>"));
    EXPECT_EQ(log, "[ExecuteImp] Device in a frozen state.\n[Execute] Device in a frozen state.\n");
    // In ATA terms F1 sets a password, F3 prepares the erase, F4 erases and F6 disables the
    // password. Each occurs once, after the last EC, so the attempt on the frozen drive sent none
    // of them.
    EXPECT_EQ(drive.opcodes, FromHex("EC EC EC F1 F3 F4 F6"));
    EXPECT_FALSE(drive.hasData);
    EXPECT_THAT(bystander.opcodes, Each(0xEC));
}

// A user at a real terminal, who keeps pressing the interrupt key.
class Typist {
public:
    Typist() : terminal_(posix_openpt(O_RDWR | O_NOCTTY)) { unlockpt(terminal_); }
    ~Typist() { close(terminal_); }

    std::string TerminalPath() const { return ptsname(terminal_); }

    tcflag_t LocalModes() const {
        termios settings{};
        tcgetattr(terminal_, &settings);
        return settings.c_lflag;
    }

    // The signals go to the thread that runs the tool, so they can hit it while it waits for
    // input. The keys follow after about 25 ms of interrupts and must still arrive whole.
    void Type(std::string_view keys, pthread_t tool) const {
        for (int i = 0; i < 5; ++i) {
            pthread_kill(tool, SIGINT);
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(write(terminal_, keys.data(), keys.size()), std::ssize(keys));
    }

private:
    int terminal_;
};

TEST_F(Dialogue, ErasesNothingOnANodeThatNoLongerHoldsTheConfirmedDrive) {
    const std::pair<std::function<void(sim::Drive&)>, const char*> changes[] = {
        {[](sim::Drive& drive) { drive.serial = "B"; }, "[ExecuteImp] Selected device has changed.\n"},
        {[](sim::Drive& drive) { drive.model += " 2TB"; }, "[ExecuteImp] Selected device has changed.\n"},
        {[](sim::Drive& drive) { drive.opensAllowed = 1; }, "[Open] Failed to open the device.\n"},
    };
    for (const auto& [change, firstLine] : changes) {
        for (const char* choice : {"1", "2"}) {
            auto& sata = computer.AddSata("sda", "X1", "A");
            auto& nvme = computer.AddNvme("nvme0", "X1", "A");
            sim::Drive& chosen = *choice == '1' ? static_cast<sim::Drive&>(sata) : nvme;
            // The hook runs ahead of each open. The count is 0 at the scan and 1 when the erase
            // opens the node, so the drive changes, or stops opening, just after the user
            // confirmed it.
            chosen.beforeOpen = [&chosen, &change] {
                if (chosen.opens == 1) {
                    change(chosen);
                }
            };

            EXPECT_EQ(Run(std::string("y\n") + choice + "\ny\nk"), kFailed) << firstLine;
            ExpectErrorScreen(31, "  The selected drive is no longer the one that was listed.");
            EXPECT_THAT(log, testing::StartsWith(firstLine));
            EXPECT_THAT(sata.opcodes, Each(0xEC));
            EXPECT_TRUE(sata.hasData);
            EXPECT_THAT(nvme.opcodes, Each(0x06));
            EXPECT_THAT(nvme.erasedNamespaces, testing::IsEmpty());
        }
    }
}

TEST_F(Dialogue, IgnoresTheInterruptKeyAndTakesTheLastKeyWithoutEnter) {
    auto& drive = computer.AddSata("sda", "X1", "A");
    const Typist typist;
    const tcflag_t usualModes = typist.LocalModes();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_IGN);  // the terminal may become this process's own

    // pthread_self is evaluated here, in the thread that goes on to run the tool; inside the body
    // it would name the user's thread. Declared after typist and usualModes, the thread is joined
    // before they go.
    std::jthread user([&, tool = pthread_self()] {
        // An interrupt that came before the tool changed the action would end the whole process,
        // so wait until SIG_DFL is gone.
        for (struct sigaction action{}; action.sa_handler == SIG_DFL; std::this_thread::sleep_for(1ms)) {
            sigaction(SIGINT, nullptr, &action);
        }
        for (const char* line : {"y\n", "1\n", "y\n"}) {
            typist.Type(line, tool);
        }
        // The last prompt turns line input off. Until the modes change, the terminal hands over
        // whole lines only and k would need Enter.
        while (typist.LocalModes() == usualModes) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(typist.LocalModes(), usualModes & ~(ICANON | ECHO));
        typist.Type("k", tool);
    });

    EXPECT_EQ(RunWithInputFrom(typist.TerminalPath()), 0);
    EXPECT_FALSE(drive.hasData);
    EXPECT_EQ(typist.LocalModes(), usualModes);
}

}  // namespace
}  // namespace ostrivan
