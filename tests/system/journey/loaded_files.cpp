/*
 * Has the Windows loader call back whenever a library comes or goes while the object lives, and
 * collects the names in lower case under a lock. Questions are answered from the libraries loaded
 * now and then from that collection.
 */
#include "tests/system/journey/loaded_files.h"

#include <windows.h>

#include <winternl.h>

#include "common/folders.h"
#include "common/library.h"
#include "common/text.h"

namespace ostrivan::test {
namespace {

Library Loader() {
    return Library(GetSystemFolder() + L"\\ntdll.dll");
}

}  // namespace

// The loader's notifications are in no header or import library.
struct LoadedFiles::Notification {
    ULONG flags;
    const UNICODE_STRING* path;
    const UNICODE_STRING* name;
};

LoadedFiles::LoadedFiles() {
    using Register = NTSTATUS NTAPI(ULONG flags, decltype(&Note), void* context, void** registration);
    Loader().Find<Register>("LdrRegisterDllNotification")(0, Note, this, &registration_);
}

LoadedFiles::~LoadedFiles() {
    using Unregister = NTSTATUS NTAPI(void* registration);
    Loader().Find<Unregister>("LdrUnregisterDllNotification")(registration_);
}

bool LoadedFiles::Include(const std::wstring& fileName) const {
    // Libraries loaded before the callback was registered are not in the set, so the process
    // itself is asked first.
    if (GetModuleHandleW(fileName.c_str())) return true;
    const std::lock_guard lock(mutex_);
    return lowerNames_.contains(ToLower(fileName));
}

void LoadedFiles::Note(unsigned long /*reason*/, const Notification* notification, void* context) {
    auto& self = *static_cast<LoadedFiles*>(context);
    const UNICODE_STRING& name = *notification->name;
    const std::lock_guard lock(self.mutex_);
    // Length counts bytes, and the text need not end in a zero: 20 bytes are 10 characters.
    self.lowerNames_.insert(ToLower(std::wstring(name.Buffer, name.Length / sizeof(wchar_t))));
}

}  // namespace ostrivan::test
