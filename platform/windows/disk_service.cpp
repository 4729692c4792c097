#include "platform/disk_service.h"

#include <windows.h>

#include <objbase.h>

#include "common/owned.h"

namespace ostrivan::platform {

// The toolchain lacks these two; each is declared up to the last operation that is called. They must stay outside the
// unnamed namespace, where the compiler would conclude that nothing implements them.
struct IVdsService : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE IsServiceReady() = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForServiceReady() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperties(void* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryProviders(DWORD masks, IUnknown** providers) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryMaskedDisks(IUnknown** disks) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryUnallocatedDisks(IUnknown** disks) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVdsObject(GUID id, int type, IUnknown** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryDriveLetters(WCHAR first, DWORD count, void* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryFileSystemTypes(void** properties, LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reenumerate() = 0;
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
};

struct IVdsServiceLoader : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE LoadService(LPWSTR machineName, IVdsService** service) = 0;
};

namespace {

constexpr CLSID kLoaderClass{0x9C38ED61, 0xD565, 0x4728, {0xAE, 0xEE, 0xC8, 0x09, 0x52, 0xF0, 0xEC, 0xDE}};
constexpr IID kLoaderInterface{0xE0393303, 0x90D4, 0x4A97, {0xAB, 0x71, 0xE9, 0xB6, 0x71, 0xEE, 0x27, 0x29}};

Owned<IVdsService> LoadLocalService() {
    Owned<IVdsServiceLoader> loader;
    CoCreateInstance(kLoaderClass, nullptr, CLSCTX_LOCAL_SERVER, kLoaderInterface, Out(loader));
    Owned<IVdsService> service;
    if (loader) loader->LoadService(nullptr, Out(service));
    return service;
}

class WindowsDiskService final : public IDiskService {
public:
    bool Refresh() override {
        const Owned<IVdsService> service = LoadLocalService();
        return service && SUCCEEDED(service->WaitForServiceReady()) && SUCCEEDED(service->Refresh());
    }
};

constinit WindowsDiskService windowsDiskService;

}  // namespace

IDiskService* GetPlatformDiskService() {
    return &windowsDiskService;
}

}  // namespace ostrivan::platform
