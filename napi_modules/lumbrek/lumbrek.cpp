// The addon "lumbrek": what the user interface needs from Windows before, or beside, its bridge to the service.
#include <windows.h>

#include <shlobj.h>

#include "common/folders.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/text.h"
#include "napi_modules/host/guard_call.h"
#include "platform/reported_version.h"

namespace ostrivan {
namespace {

constexpr uint32_t kFirstWindows11Build = 22000;

// The handle stays open on purpose: the mutex must exist for as long as this process does.
bool MutexExisted(const char* name) {
    CreateMutexA(nullptr, /*initial owner*/ TRUE, name);
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

bool AmIAlreadyRunningGlobally(const Napi::CallbackInfo&) {
    return MutexExisted("Global\\AmIRunningOstrivan");
}

bool AmIAlreadyRunning(const Napi::CallbackInfo&) {
    return MutexExisted("AmIRunningQvort");
}

// The locale is kept as the service keeps it: a Unicode text in the registry's 32-bit view, UTF-8 on either side. So a
// text that one side has stored reads the same on the other.
constexpr REGSAM kSettingsView = KEY_WOW64_32KEY;

std::string GetOstrivanLocale(const Napi::CallbackInfo&) {
    return ReadLocale();
}

// The key is only opened: the installer makes it, and its absence means that the product is not installed.
bool SetOstrivanLocale(const Napi::CallbackInfo& info) {
    const std::string locale = info[0].As<Napi::String>();
    if (info.Env().IsExceptionPending()) return false;
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_ALL_ACCESS | kSettingsView);
    return key && key.WriteText(settings::kLocale.name, Utf8ToWide(locale));
}

std::string GetOSFontPath(const Napi::CallbackInfo&) {
    return WideToUtf8(GetShellFolder(CSIDL_FONTS));
}

bool IsWindows8OrGreater(const Napi::CallbackInfo&) {
    return platform::ReportedVersion().IsAtLeast(6, 2);
}

bool IsWindows11OrGreater(const Napi::CallbackInfo&) {
    return platform::ReportedVersion().BuildNumber() >= kFirstWindows11Build;
}

template <auto Function>
void Export(Napi::Object exports, const char* name) {
    const auto call = [](const Napi::CallbackInfo& info) {
        return GuardCall(info.Env(), [&] { return Function(info); });
    };
    exports.Set(name, Napi::Function::New(exports.Env(), call));
}

Napi::Object Init(Napi::Env, Napi::Object exports) {
    Export<AmIAlreadyRunningGlobally>(exports, "amIAlreadyRunningGlobally");
    Export<AmIAlreadyRunning>(exports, "amIAlreadyRunning");
    Export<GetOstrivanLocale>(exports, "getOstrivanLocale");
    Export<SetOstrivanLocale>(exports, "setOstrivanLocale");
    Export<GetOSFontPath>(exports, "getOSFontPath");
    Export<IsWindows8OrGreater>(exports, "isWindows8OrGreater");
    Export<IsWindows11OrGreater>(exports, "isWindows11OrGreaterWrapper");
    return exports;
}

}  // namespace

NODE_API_MODULE(lumbrek, Init)

// Current hosts look for the export that the line above makes. Older ones expect an addon to announce itself by name
// while it is being loaded.
extern "C" void _register_lumbrek_() {
    static napi_module module{
        .nm_version = NAPI_MODULE_VERSION,
        .nm_filename = "Lumbrek.node",
        .nm_register_func = napi_register_module_v1,
        .nm_modname = "lumbrek",
    };
    napi_module_register(&module);
}

[[gnu::constructor]] static void RegisterAtLoad() {
    _register_lumbrek_();
}

}  // namespace ostrivan
