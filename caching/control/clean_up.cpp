// The order of the clean-up's steps, and what is logged about each.
#include "caching/control/diagnosis_and_clean_up.h"
#include "common/log.h"

namespace ostrivan::caching {
namespace {

struct StepTexts {
    const wchar_t* operation;
    const wchar_t* removed;
    const wchar_t* notFound;
    const wchar_t* failed;  // null when the step has logged its failure itself
};

constexpr StepTexts kInstallerKeys{L"SearchAndDeleteMSIKeys", L"CleanUp Successful for MSI Keys !!!",
                                   L"MSI Installer keys were not found", L"CleanUp Failed for MSI Keys !!!"};
constexpr StepTexts kClassFilter{L"RemoveClassFltr", L"Class Filter registry removal was successful",
                                 L"Class Filter registry was not available", L"CleanUp Failed for class"};
constexpr StepTexts kDiskDriver{L"UninstallDriver", L"Cleanup Success for key - 1", L"Key 1 was not found",
                                L"Cleanup failed for key - 1"};
constexpr StepTexts kFileSystemDriver{L"UninstallDriver", L"Cleanup Success for key - 2", L"Key 2 was not found",
                                      L"Cleanup failed for key - 2"};
constexpr StepTexts kServiceKey{L"UninstallDriver", L"Cleanup Success for Service key", L"Service Key was not found",
                                L"Cleanup failed for Service key"};
constexpr StepTexts kSoftwareKey{L"DeleteRegKey", L"CleanUp Successful for TARVO-s Keys !!!",
                                 L"TARVO->SOFTWARE Key is not found!!!", nullptr};
constexpr StepTexts kTargets{L"EditOstrivanRegistry", L"CleanUp Successful for Ostrivan Registry !!!",
                             L"Ostrivan Target key was not found !!!", L"CleanUp Failed for Ostrivan Registry !!!"};
constexpr StepTexts kUninstallKeys{L"SearchAndDeleteUninstallMSIKeys", L"CleanUp Successful for Uninstall !!!",
                                   L"MSI Uninstall keys were not found !!!", L"CleanUp Failed for  Uninstall !!!"};
constexpr StepTexts kFolders{L"DeleteTARVOFolders", L"TARVO Folder deletion Successful !!!",
                             L"TARVO Folder not Found !!!", L"TARVO Folder cleanup failed !!!"};

const wchar_t* TextFor(Step step, const StepTexts& texts) {
    if (step == Step::Removed) return texts.removed;
    return step == Step::NotFound ? texts.notFound : texts.failed;
}

}  // namespace

int TARVODiagnosisAndCleanUp::ExecuteTarvoCleanUpDll() {
    // Successes too are logged as errors, so that the whole story is in the log at any usual level.
    const auto report = [](Step step, const StepTexts& texts) {
        const wchar_t* text = TextFor(step, texts);
        if (text) LOG_ERROR(L"ExecuteTarvoCleanUp: " << texts.operation << L"(), " << text);
    };

    const bool is64Bit = Is64BitSystem();
    GetTARVOInstallationPathFromTARVO();  // while the disk filter's key is still there
    report(SearchAndDeleteMSIKeys(), kInstallerKeys);

    // Windows does not start when the disk class lists a driver that is gone.
    const Step classFilter = RemoveClassFltr();
    report(classFilter, kClassFilter);
    if (classFilter != Step::Failed) {
        report(UninstallDriver(kDiskFilter, /*deleteDriverFile=*/true, is64Bit), kDiskDriver);
    }

    report(UninstallDriver(kFileSystemFilter, /*deleteDriverFile=*/true, is64Bit), kFileSystemDriver);
    report(UninstallDriver(kService, /*deleteDriverFile=*/false, is64Bit), kServiceKey);
    report(StepOf(DeleteRegKey(L"SOFTWARE", L"TARVO", is64Bit)), kSoftwareKey);
    report(EditOstrivanRegistry(), kTargets);
    report(SearchAndDeleteUninstallMSIKeys(is64Bit), kUninstallKeys);
    report(DeleteTARVOFolders(is64Bit), kFolders);
    return 0;
}

}  // namespace ostrivan::caching
