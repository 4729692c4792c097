// An installation of the caching feature: keys and files in the test's own Wine prefix, the rest simulated.
#pragma once

#include <string>

#include "common/library.h"
#include "common/registry.h"
#include "sim/class_filters.h"
#include "sim/services.h"
#include "sim/volume.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

using namespace std::string_literals;

inline const std::wstring kServices = L"SYSTEM\\CurrentControlSet\\Services\\";
inline const std::wstring kDiskFilterKey = kServices + L"VelmoraTarvoDiskFltr";
inline const std::wstring kFileFilterKey = kServices + L"VelmoraTarvoFSFltr";
inline const std::wstring kServiceKey = kServices + L"VelmoraTarvoSvc";
inline const std::wstring kProductKey = L"SOFTWARE\\Velmora Ostrivan";
inline const std::wstring kTargetsKey = kProductKey + L"\\Sat";
inline const std::wstring kVolatileKey = L"SOFTWARE\\SATDisableRebootTargetInfo";
inline const std::wstring kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::wstring kInstallerKey = L"SOFTWARE\\Classes\\Installer\\Products";

inline const std::wstring kDiskFilterFile = L"C:\\windows\\system32\\drivers\\VelmoraTarvoDiskFltr.sys";
inline const std::wstring kFileFilterFile = L"C:\\windows\\system32\\drivers\\VelmoraTarvoFSFltr.sys";
inline const std::wstring kServiceFolder = L"C:\\windows\\system32\\TARVO";
inline const std::wstring kServiceProgram = kServiceFolder + L"\\VelmoraTarvoSvc.exe";

class Caching : public SimulatedTest {
protected:
    Caching();
    ~Caching() override { Wipe(); }

    // Complete, with its folder at D:\X\TARVO and its service running, but without the control device.
    void Install();
    void AddControlDevice();
    // Back to a computer that never had the feature.
    void Wipe();

    int Call(const char* name) const { return library.Find<int32_t()>(name)(); }
    int Diagnose() const { return Call("isDiagnosisRequire"); }
    void CleanUp() const { EXPECT_EQ(Call("ExecuteTarvoCleanUp"), 0); }

    // In the registry view where the product looks for the key.
    static RegistryKey Key(const std::wstring& path) {
        return RegistryKey::Create(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE | ViewOf(path));
    }
    static bool HasKey(const std::wstring& path) {
        return bool{RegistryKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ | ViewOf(path))};
    }
    static void RemoveKey(const std::wstring& path);
    // The product reaches a few keys in the simulated 64-bit Windows' own view, which is not the one that a 32-bit
    // program sees by default.
    static REGSAM ViewOf(const std::wstring& path);

    sim::ClassFilters& filters = sim::ClassFiltersOf(computer);
    sim::Services& services = computer.Component<sim::Services>();
    sim::Volume& dataVolume = computer.Add<sim::Volume>(sim::VolumeSetup{.letter = L'D'});
    Library library{L"Jorvath.dll"};
};

}  // namespace ostrivan::test
