#include "platform/volume_encryption.h"

#include <windows.h>

#include <wbemidl.h>

#include <string>

#include "common/owned.h"
#include "platform/windows/com_text.h"

namespace ostrivan::platform {
namespace {

ProtectionAnswer Failed(WmiStep step, HRESULT result) {
    return {.failure = WmiFailure{step, static_cast<int32_t>(result)}};
}

std::vector<uint32_t> ReadStatuses(IEnumWbemClassObject& objects) {
    std::vector<uint32_t> statuses;
    for (;;) {
        Owned<IWbemClassObject> object;
        ULONG returned = 0;
        objects.Next(WBEM_INFINITE, 1, Out(object), &returned);
        if (returned == 0 || !object) return statuses;

        VARIANT status;
        VariantInit(&status);
        const ScopeExit clear([&] { VariantClear(&status); });
        // WMI hands a uint32 property over as VT_I4.
        if (SUCCEEDED(object->Get(L"ProtectionStatus", 0, &status, nullptr, nullptr)) && V_VT(&status) == VT_I4) {
            statuses.push_back(static_cast<uint32_t>(V_I4(&status)));
        }
    }
}

class WindowsVolumeEncryption final : public IVolumeEncryption {
public:
    ProtectionAnswer QueryProtection(wchar_t driveLetter) override {
        HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(result)) return Failed(WmiStep::kInitializeCom, result);
        const ScopeExit uninitialize([] { CoUninitialize(); });

        Owned<IWbemLocator> locator;
        result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, Out(locator));
        if (FAILED(result)) return Failed(WmiStep::kCreateLocator, result);

        Owned<IWbemServices> service;
        result = locator->ConnectServer(MakeComText(L"ROOT\\CIMV2\\Security\\MicrosoftVolumeEncryption").get(), nullptr,
                                        nullptr, nullptr, 0, nullptr, nullptr, Out(service));
        if (FAILED(result)) return Failed(WmiStep::kConnect, result);

        result = CoSetProxyBlanket(service.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                   RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
        if (FAILED(result)) return Failed(WmiStep::kSetProxyBlanket, result);

        const std::wstring query =
            std::wstring(L"SELECT * FROM Win32_EncryptableVolume WHERE DriveLetter='") + driveLetter + L":'";
        Owned<IEnumWbemClassObject> objects;
        result = service->ExecQuery(MakeComText(L"WQL").get(), MakeComText(query).get(),
                                    WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, Out(objects));
        if (FAILED(result)) return Failed(WmiStep::kQuery, result);

        return {.statuses = ReadStatuses(*objects)};
    }
};

constinit WindowsVolumeEncryption windowsVolumeEncryption;

}  // namespace

IVolumeEncryption* GetPlatformVolumeEncryption() {
    return &windowsVolumeEncryption;
}

}  // namespace ostrivan::platform
