// Reading the messages of templates.rc out of the library's own resources.
#include "common/library.h"
#include "features/psid_revert/manager/psid_revert_mgr.h"

namespace ostrivan {
namespace {

enum ResourceId : int { kRevertId = 100, kStackResetId = 101, kStartSessionId = 102 };

}  // namespace

bool PSIDRevertMgr::_ReadBinaryFile(Template kind, Bytes& buffer) {
    switch (kind) {
        case Template::kStartSession: return _GetBinaryResource(kStartSessionId, buffer);
        case Template::kRevert: return _GetBinaryResource(kRevertId, buffer);
        case Template::kStackReset: return _GetBinaryResource(kStackResetId, buffer);
    }
    LOG_ERROR(L"Resource does not exist.");
    return false;
}

// Fills the whole buffer.
bool PSIDRevertMgr::_GetBinaryResource(int id, Bytes& buffer) {
    const Library self(kPsidRevertLibrary);
    if (!self) {
        LOG_ERROR(L"DLL load failed, last error[" << GetLastError() << L"]");
        return false;
    }
    const HRSRC resource = FindResourceW(self.get(), MAKEINTRESOURCEW(id), L"BIN");
    if (!resource) {
        LOG_ERROR(L"Finding resource failed[" << GetLastError() << L"]");
        return false;
    }
    const DWORD size = SizeofResource(self.get(), resource);
    if (size == 0) {
        LOG_ERROR(L"Failed to get resource size, err: " << GetLastError());
        return false;
    }
    const HGLOBAL loaded = LoadResource(self.get(), resource);
    if (!loaded) {
        LOG_ERROR(L"Failed to load resource, err: " << GetLastError());
        return false;
    }
    const void* data = LockResource(loaded);
    if (!data) {
        LOG_ERROR(L"Resource Load failed");
        return false;
    }
    ByteWriter(buffer).Copy(0, ByteView::Of(data, size).Sub(0, buffer.size()));
    return true;
}

}  // namespace ostrivan
