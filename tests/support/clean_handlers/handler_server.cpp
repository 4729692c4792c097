// A COM server with a disk-cleanup handler that deletes nothing: it notes its calls and reports what its key says.
#include <windows.h>

#include <emptyvc.h>
#include <ocidl.h>

#include <stdexcept>

#include "common/owned.h"
#include "common/registry.h"
#include "common/text.h"
#include "tests/support/clean_handlers/handler_contract.h"

namespace ostrivan::test {
namespace {

template <class Interface>
class ComObject : public Interface {
public:
    explicit ComObject(REFIID id) : id_(id) {}
    virtual ~ComObject() = default;

    HRESULT WINAPI QueryInterface(REFIID id, void** out) override {
        *out = id == id_ || id == IID_IUnknown ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++references_; }
    ULONG WINAPI Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    const IID id_;
    ULONG references_ = 1;
};

template <class Object>
HRESULT Create(REFIID id, void** out) {
    const Owned<Object> object(new Object);
    return object->QueryInterface(id, out);
}

class Handler final : public ComObject<IEmptyVolumeCache> {
public:
    Handler() : ComObject(IID_IEmptyVolumeCache) {}

    HRESULT WINAPI Initialize(HKEY key, LPCWSTR volume, LPWSTR*, LPWSTR*, DWORD* flags) override {
        key_ = RegistryKey::Open(key, L"");
        volume_ = WideToUtf8(volume);
        *flags = Number(kInitFlagsValue);
        return Enter("Initialize") ? static_cast<HRESULT>(Number(kInitResultValue)) : E_FAIL;
    }

    HRESULT WINAPI GetSpaceUsed(DWORDLONG* bytes, IEmptyVolumeCacheCallBack* callback) override {
        if (!Enter("GetSpaceUsed")) return E_FAIL;
        *bytes = Number(kBytesValue);
        return callback->ScanProgress(*bytes, EVCCBF_LASTNOTIFICATION, nullptr);
    }

    HRESULT WINAPI Purge(DWORDLONG bytes, IEmptyVolumeCacheCallBack* callback) override {
        if (!Enter("Purge")) return E_FAIL;
        callback->PurgeProgress(bytes / 2, bytes - bytes / 2, 0, nullptr);
        callback->PurgeProgress(bytes, 0, EVCCBF_LASTNOTIFICATION, nullptr);
        return static_cast<HRESULT>(Number(kPurgeResultValue));
    }

    HRESULT WINAPI ShowProperties(HWND owner) override {
        Enter(owner ? "ShowProperties(owned)" : "ShowProperties");
        return S_OK;
    }

    HRESULT WINAPI Deactivate(DWORD*) override { return Enter("Deactivate") ? S_OK : E_FAIL; }

private:
    uint32_t Number(const wchar_t* name) const { return key_.ReadNumber(name).value_or(0); }
    std::string Text(const wchar_t* name) const { return WideToUtf8(key_.ReadText(name).value_or(L"")); }

    // False when the call is to fail.
    bool Enter(const std::string& call) const {
        AddToCleanJournal(call + ' ' + Text(kNameValue) + ' ' + volume_);
        const std::string fault = Text(kFaultValue);
        if (fault == call + " hangs") Sleep(INFINITE);
        if (fault == call + " dies") TerminateProcess(GetCurrentProcess(), 1);
        if (fault == call + " throws") throw std::runtime_error(fault);
        return fault != call + " fails";
    }

    RegistryKey key_;
    std::string volume_;
};

// Each property's text is its name.
class TextBag final : public ComObject<IPropertyBag> {
public:
    TextBag() : ComObject(IID_IPropertyBag) {}

    HRESULT WINAPI Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (value->vt != VT_BSTR) return E_FAIL;
        value->bstrVal = SysAllocString(name);
        return S_OK;
    }
    HRESULT WINAPI Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

class Factory final : public ComObject<IClassFactory> {
public:
    Factory() : ComObject(IID_IClassFactory) {}

    HRESULT WINAPI CreateInstance(IUnknown*, REFIID id, void** out) override {
        return id == IID_IPropertyBag ? Create<TextBag>(id, out) : Create<Handler>(id, out);
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

}  // namespace
}  // namespace ostrivan::test

HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID id, void** out) {
    return ostrivan::test::Create<ostrivan::test::Factory>(id, out);
}
