// What the tool shows.
#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "linux/system/kernel.h"
#include "linux/user_interface.h"

namespace ostrivan {
namespace {

constexpr size_t kScreenWidth = 78;
constexpr size_t kFramedWidth = kScreenWidth - 2;
constexpr size_t kDiskInfoWidth = 59;
constexpr size_t kModelWidth = 40;
constexpr size_t kSerialWidth = 20;
constexpr size_t kFirmwareWidth = 9;

constexpr std::chrono::milliseconds kPause{100};
constexpr int kScanningArrows = 10;
constexpr int kExitPauses = 3;

constexpr char kTitle[] = "Velmora SSD Secure Erase Ver. 1.0";
constexpr char kMaker[] = "Velmora Electronics";
constexpr char kNotice[] = "For use with Velmora solid-state drives only";

void PrintLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        std::cout << line << std::endl;
    }
}

// A text that is too long is not cut.
std::string Padded(std::string text, size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

void PrintDiskTable(const std::vector<std::string>& rows) {
    PrintLines({
        " ______________________________DISK(s) DETECTED______________________________ ",
        "|#|               Drive Model               |    Serial Number    | Firmware |",
        "|-|-----------------------------------------|---------------------|----------|",
    });
    for (const std::string& row : rows) {
        PrintLines({row});
    }
    PrintLines({"|_|_________________________________________|_____________________|__________|", ""});
}

void PrintDisclaimer() {
    PrintLines({
        "  Disclaimer:",
        "",
        "  This Secure Erase Utility support only Velmora SSD.",
        "  Velmora Electronics is not liable for any misuse or improper use",
        "  of this utility in any case.",
        "",
        "  WARNING:",
        "    1. Secure Erase utility will Erase all the data from the SSD.",
        "       The Erased Data cannot be recovered.",
        "    2. Velmora Electronics does not assume responsibility for",
        "       any loss of data or damages that result from the use of Utility.",
        "    3. Device must be plugged in at all times during the Secure Erase process",
        "       or else SSD may be permanently damaged and rendered inoperable.",
        "",
    });
}

void PrintBackupWarning() {
    PrintLines({
        "  WARNING",
        "",
        "  YOU MUST BACK UP ALL DATA ON THE DRIVE AS THE SECURE ERASE UPDATE PROCESS",
        "  WILL CAUSE THE LOSS OF ALL PRE-EXISTING DATA",
        "",
        "  Please take backup of all the data on the disk before proceeding...",
        "",
    });
}

void PrintScanning() {
    std::cout << "SCANNING";
    for (int i = 0; i < kScanningArrows; ++i) {
        kernel::Sleep(kPause);
        std::cout << " ->" << std::flush;
    }
    PrintLines({"", ""});
}

void PrintErrorLines(UserInterface::eError kind) {
    switch (kind) {
        case UserInterface::eNotSupported: return PrintLines({"  Secure Erase not supported on selected SSD."});
        case UserInterface::eFrozen: return UserInterface::PrintFrozenWarning();
        case UserInterface::ePasswordLocked:
            return PrintLines({"  The selected drive is password locked.", "  Unlock the password and try again."});
        case UserInterface::eUnspecified: return;
        case UserInterface::eSetPasswordFailed: return PrintLines({"  Unable to set the password. Try again."});
        case UserInterface::eErasePrepareFailed: return PrintLines({"  Secure Erase preparation failed. Try again."});
        case UserInterface::eEraseFailed: return PrintLines({"  Secure Erase failed. Try again."});
        case UserInterface::eFilesMissing:
            return PrintLines(
                {"  Files required for the Secure Erase process", "  are not located in the correct path."});
        case UserInterface::eEncrypted:
            return PrintLines({"  The selected drive is encrypted.", "  Decrypt the drive and try again."});
        case UserInterface::eDeviceChanged:
            return PrintLines({"  The selected drive is no longer the one that was listed.",
                               "  Nothing was erased. Start the tool again."});
        case UserInterface::eNamespacesUnattached:
            return PrintLines({"  Namespaces that no controller of this computer has attached were not erased.",
                               "  Attach them here, or connect the controller that has them, and try again."});
    }
}

}  // namespace

void UserInterface::Print(eType screen) {
    switch (screen) {
        case Print_WelcomeBanner: return ShowWelcome();
        case Print_Banner: return ShowBanner();
        case Print_Scanning: return PrintScanning();
        case Print_ExitBanner: return ShowExitBanner();
        case Print_Warning: return PrintBackupWarning();
        case Print_Completed: return PrintLines({"", "", "  Secure Erase Completed!!!"});
        case Print_Inprogress: std::cout << "\n  Secure Erase is in progress..." << std::flush; return;
    }
}

void UserInterface::PrintSingleLine() {
    PrintLines({std::string(kScreenWidth, '#')});
}

void UserInterface::PrintEmptyLine(int count) {
    for (int i = 0; i < count; ++i) {
        PrintAtCenter("");
    }
}

void UserInterface::PrintAtCenter(const char* text) {
    const size_t spare = kFramedWidth - std::min(kFramedWidth, std::string_view(text).size());
    std::cout << '#' << Padded(std::string(spare / 2, ' ') + text, kFramedWidth) << '#' << std::endl;
}

void UserInterface::PrintDiskList(const std::vector<DevSimpleInfo>& rows) {
    std::vector<std::string> lines;
    for (const DevSimpleInfo& row : rows) {
        lines.push_back('|' + std::to_string(lines.size() + 1) + "| " + Padded(row.modelName, kModelWidth) + "| " +
                        Padded(row.serialNumber, kSerialWidth) + "| " + Padded(row.firmwareRevision, kFirmwareWidth) +
                        '|');
    }
    PrintDiskTable(lines);
}

void UserInterface::PrintDiskListEmpty() {
    PrintDiskTable({"| |              No supported SSD detected for Secure Erase!!!    |          |"});
}

void UserInterface::PrintDiskInfo(int position, const std::string& serialNumber, const std::string& modelName,
                                  const std::string& firmwareRevision) {
    const std::string rule(kDiskInfoWidth, '-');
    PrintLines({
        rule,
        " Disk Selected for Secure Erase: " + std::to_string(position + 1),
        rule,
        " Serial Number   : " + serialNumber,
        " Model           : " + modelName,
        " Firmware Version: " + firmwareRevision,
        rule,
        "",
    });
}

void UserInterface::PrintFrozenWarning() {
    PrintLines({
        "  The selected device is in a Frozen state.",
        "  To continue with Secure Erase, please follow the direction below.",
        "",
        "  DO NOT SWITCH THE COMPUTER OFF DURING THIS PROCESS.",
        "",
        "    1. Open computer casing.",
        "    2. Disconnect the SATA power cables from the SSD. ",
        "    3. Re-attach the SSD after a few seconds. ",
    });
}

void UserInterface::Error(int number, eError kind, const char* /*detail*/) {
    const std::string frame(kScreenWidth, '=');
    ClearScreen();
    PrintLines({frame, "", "  ERROR (" + std::to_string(number) + ")", ""});
    PrintErrorLines(kind);
    PrintLines({"", frame, ""});
}

void UserInterface::ClearScreen() {
    std::cout.flush();
    kernel::RunShell("clear");
}

void UserInterface::ShowWelcome() {
    ClearScreen();
    PrintSingleLine();
    PrintEmptyLine(1);
    PrintAtCenter("Welcome!");
    PrintAtCenter(kTitle);
    PrintAtCenter(kNotice);
    PrintEmptyLine(1);
    PrintSingleLine();
    PrintLines({""});
    PrintDisclaimer();
}

void UserInterface::ShowBanner() {
    ClearScreen();
    PrintSingleLine();
    PrintAtCenter(kMaker);
    PrintAtCenter(kTitle);
    PrintAtCenter(kNotice);
    PrintSingleLine();
    PrintLines({""});
}

void UserInterface::ShowExitBanner() {
    ClearScreen();
    PrintSingleLine();
    PrintEmptyLine(2);
    PrintAtCenter((std::string("Exiting ") + kTitle).c_str());
    PrintEmptyLine(2);
    PrintAtCenter(kNotice);
    PrintEmptyLine(2);
    PrintSingleLine();
    PrintLines({""});
    for (int i = 0; i < kExitPauses; ++i) {
        kernel::Sleep(kPause);
    }
}

}  // namespace ostrivan
