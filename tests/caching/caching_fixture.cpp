#include "tests/caching/caching_fixture.h"

#include "common/folders.h"

namespace ostrivan::test {
namespace {

struct ControlDevice final : sim::Device {
    explicit ControlDevice(sim::Computer&) {}
    bool AnswersTo(const std::wstring& path) const override { return path == L"\\\\.\\velmoratarvodiskctrl"; }
};

}  // namespace

Caching::Caching() {
    SetEnvironmentVariableW(L"ProgramFiles", L"D:\\Programs");
}

void Caching::Install() {
    filters.upper = {L"partmgr\0VelmoraTarvoDiskFltr\0\0"s};
    services.Install(L"VelmoraTarvoSvc", {.statuses = {{SERVICE_RUNNING}}});
    Key(kDiskFilterKey).WriteText(L"WorkingDir", L"D:\\X\\TARVO\\");
    Key(kFileFilterKey + L"\\Instances");
    Key(kServiceKey);
    Key(L"SOFTWARE\\TARVO\\Settings");
    Key(kRunKey).WriteText(L"VelmoraTarvoApp", L"app.exe");
    const std::wstring targets = L"S1\0S2\0\0"s;
    RegSetValueExW(Key(kTargetsKey).get(), L"Targets", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(targets.data()),
                   targets.size() * sizeof(wchar_t));

    for (const std::wstring& file : {kDiskFilterFile, kFileFilterFile, kServiceProgram}) PutFile(file, "code");
    for (const wchar_t* name : {L"Addfilter.exe", L"VelmoraTarvoDiskFltr.inf", L"VelmoraTarvoFSFltr.inf"}) {
        PutFile(L"D:\\X\\TARVO\\"s + name, "text");
    }
}

void Caching::AddControlDevice() {
    computer.Add<ControlDevice>();
}

void Caching::Wipe() {
    filters.upper = filters.lower = {};
    services.Uninstall(L"VelmoraTarvoSvc");
    for (const std::wstring& key :
         {kDiskFilterKey, kFileFilterKey, kServiceKey, kProductKey, kVolatileKey, L"SOFTWARE\\TARVO"s}) {
        RemoveKey(key);
    }
    for (const std::wstring& path : {kDiskFilterFile, kFileFilterFile, kServiceFolder}) RemoveTree(path);
    for (const auto& entry : FindFiles(L"D:\\*")) RemoveTree(L"D:\\"s + entry.cFileName);
}

void Caching::RemoveKey(const std::wstring& path) {
    if (const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS | ViewOf(path))) {
        RegDeleteTreeW(key.get(), nullptr);
    }
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), ViewOf(path), 0);
}

REGSAM Caching::ViewOf(const std::wstring& path) {
    for (const std::wstring& root : {kRunKey, kUninstallKey, L"SOFTWARE\\TARVO"s}) {
        if (path == root || path.starts_with(root + L'\\')) return KEY_WOW64_64KEY;
    }
    return 0;
}

}  // namespace ostrivan::test
