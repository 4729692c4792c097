#include "tests/support/clean_handlers/clean_handlers.h"

#include <fstream>
#include <iterator>

#include "common/text.h"

namespace ostrivan::test {
namespace {

const std::wstring kVolumeCaches = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VolumeCaches";

std::wstring HelperLogPath() {
    return InModuleFolder(L"Log\\Zammet.log");
}

// Without getting in the way of a helper that is writing to it.
std::string ReadShared(const std::wstring& path) {
    std::ifstream file(path.c_str());
    return {std::istreambuf_iterator<char>(file), {}};
}

void RemoveAllHandlers() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kVolumeCaches.c_str());
}

}  // namespace

CleanHandlers::CleanHandlers() {
    RemoveAllHandlers();
    RemoveFile(CleanJournalPath());
    RemoveFile(HelperLogPath());

    const std::wstring classKey = L"SOFTWARE\\Classes\\CLSID\\" + std::wstring(kCleanHandlerClass);
    const auto server = RegistryKey::Create(HKEY_LOCAL_MACHINE, classKey + L"\\InprocServer32");
    server.WriteText(L"", InModuleFolder(L"TestCleanHandler.dll"));
    server.WriteText(L"ThreadingModel", L"Apartment");
}

CleanHandlers::~CleanHandlers() {
    RemoveAllHandlers();
}

RegistryKey CleanHandlers::Add(const std::wstring& name, const CleanHandlerSetup& setup) {
    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, kVolumeCaches + L'\\' + name);
    key.WriteText(L"", kCleanHandlerClass);
    key.WriteNumber(L"Priority", setup.priority);
    key.WriteNumber(L"Flags", setup.flags);
    if (!setup.preCleanupCommand.empty()) key.WriteText(L"PreCleanupString", setup.preCleanupCommand);
    if (!setup.cleanupCommand.empty()) key.WriteText(L"CleanupString", setup.cleanupCommand);

    key.WriteText(kNameValue, name);
    key.WriteNumber(kBytesValue, setup.bytes);
    key.WriteNumber(kInitResultValue, setup.initResult);
    key.WriteNumber(kInitFlagsValue, setup.initFlags);
    key.WriteNumber(kPurgeResultValue, setup.purgeResult);
    key.WriteText(kFaultValue, setup.fault);
    return key;
}

RegistryKey CleanHandlers::Key(const std::wstring& name) {
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, kVolumeCaches + L'\\' + name, KEY_READ | KEY_WRITE);
}

std::wstring CleanHandlers::Command(const std::wstring& arguments) {
    return InModuleFolder(L"CleanStep.exe") + L' ' + arguments;
}

std::vector<std::string> CleanHandlers::TakeCalls(const std::string& prefix) {
    std::vector<std::string> calls = Split(ReadShared(CleanJournalPath()), '\n');
    calls.pop_back();  // what follows the last line feed
    calls.erase(calls.begin(), calls.begin() + std::exchange(taken_, calls.size()));
    std::erase_if(calls, [&](const std::string& call) { return !call.starts_with(prefix); });
    return calls;
}

std::string CleanHelperLog() {
    return ReadShared(HelperLogPath());
}

}  // namespace ostrivan::test
