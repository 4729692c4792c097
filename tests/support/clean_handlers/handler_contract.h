// What the test's clean-up handler, its command program and their registration agree on.
#pragma once

#include <string>

#include "common/files.h"
#include "common/folders.h"

namespace ostrivan::test {

inline constexpr wchar_t kCleanHandlerClass[] = L"{6C1D0B7E-52A4-4F0B-9D37-0E5EED00C1EA}";

// Further values of a handler's key, which tell the one class how to behave under that name.
inline constexpr wchar_t kNameValue[] = L"TestName";
inline constexpr wchar_t kBytesValue[] = L"TestBytes";
inline constexpr wchar_t kInitResultValue[] = L"TestInitResult";
inline constexpr wchar_t kInitFlagsValue[] = L"TestInitFlags";
inline constexpr wchar_t kPurgeResultValue[] = L"TestPurgeResult";
inline constexpr wchar_t kFaultValue[] = L"TestFault";

inline std::wstring CleanJournalPath() {
    return InModuleFolder(L"clean_journal.txt");
}

inline void AddToCleanJournal(const std::string& line) {
    const Handle file(CreateFileW(CleanJournalPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, 0, nullptr));
    WriteAll(file.get(), ByteView::Of(line + '\n'));
}

}  // namespace ostrivan::test
