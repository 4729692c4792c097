// Every screen and prompt of the tool: plain text, 78 columns wide, on standard output and standard input.
#pragma once

#include <string>
#include <vector>

#include "linux/records.h"

namespace ostrivan {

class UserInterface {
public:
    enum eType : int {
        Print_WelcomeBanner = 0,
        Print_Banner = 1,
        Print_Scanning = 2,
        Print_ExitBanner = 3,
        Print_Warning = 4,
        Print_Completed = 5,
        Print_Inprogress = 6,
    };

    enum eError : int {
        eNotSupported = 0,
        eFrozen = 1,
        ePasswordLocked = 2,
        eUnspecified = 3,
        eSetPasswordFailed = 4,
        eErasePrepareFailed = 5,
        eEraseFailed = 6,
        eFilesMissing = 7,
        eEncrypted = 8,
        eDeviceChanged = 9,
        eNamespacesUnattached = 10,
    };

    static constexpr int kNoDisk = -1;

    static void Print(eType screen);
    static void PrintSingleLine();
    static void PrintEmptyLine(int count);
    static void PrintAtCenter(const char* text);
    static void PrintDiskList(const std::vector<DevSimpleInfo>& rows);
    static void PrintDiskListEmpty();
    static void PrintDiskInfo(int position, const std::string& serialNumber, const std::string& modelName,
                              const std::string& firmwareRevision);
    static void PrintFrozenWarning();

    // The detail is not shown: it is on standard error already.
    static void Error(int number, eError kind, const char* detail);

    // The prompts ask until they get an answer. The end of input is a refusal: false, or kNoDisk.
    static bool AskToAcceptDisclaimer();
    static bool AskToConfirmPerform();
    // Positions count from zero.
    static int SelectDisk(int count);

    // One key, without echo and without waiting for the end of the line.
    static int LocalGetCh();
    static void PressKeyToContinue();
    static void PressKeyToExit();

private:
    static void ClearScreen();
    static void ShowWelcome();
    static void ShowBanner();
    static void ShowExitBanner();
};

}  // namespace ostrivan
