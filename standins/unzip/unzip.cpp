// The unpacking program: `Unzip.exe -o -x "archive" -d "folder"`. It ends with 0 only when every entry came out whole,
// and refuses an entry that would leave the folder.
#include <unzip.h>
// This one relies on the one above.
#include <iowin32.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "common/text.h"

namespace ostrivan {
namespace {

bool CopyEntry(unzFile archive, const std::wstring& path) {
    const Handle file = OpenFileForMode(path, kWriteAnew);
    if (!file || unzOpenCurrentFile(archive) != UNZ_OK) return false;
    std::array<uint8_t, 64 * 1024> piece;
    int size = 0;
    while ((size = unzReadCurrentFile(archive, piece.data(), piece.size())) > 0) {
        if (!WriteAll(file.get(), ByteView(piece).Sub(0, size))) return false;
    }
    return size == 0 && unzCloseCurrentFile(archive) == UNZ_OK;  // closing checks the CRC
}

bool UnpackEntry(unzFile archive, std::wstring path) {
    char name[MAX_PATH] = {};
    if (unzGetCurrentFileInfo64(archive, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;

    std::vector<std::wstring> folders = Split(Utf8ToWide(name), L'/');
    const std::wstring fileName = folders.back();  // empty in the entry of a folder
    folders.pop_back();
    if (!std::ranges::all_of(folders, IsPlainFileName)) return false;
    for (const std::wstring& folder : folders) path += L"\\" + folder;
    if (!CreateFolders(path)) return false;
    return fileName.empty() || (IsPlainFileName(fileName) && CopyEntry(archive, path + L"\\" + fileName));
}

bool Unpack(const std::wstring& archivePath, const std::wstring& folder) {
    zlib_filefunc64_def fileAccess;
    fill_win32_filefunc64W(&fileAccess);
    const unzFile archive = unzOpen2_64(archivePath.c_str(), &fileAccess);
    if (!archive) return false;
    const ScopeExit close([&] { unzClose(archive); });

    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK && UnpackEntry(archive, folder)) status = unzGoToNextFile(archive);
    return status == UNZ_END_OF_LIST_OF_FILE;
}

}  // namespace
}  // namespace ostrivan

int wmain(int count, wchar_t** arguments) {
    const std::vector<std::wstring> words(arguments, arguments + count);
    const bool understood = words.size() == 6 && words[1] == L"-o" && words[2] == L"-x" && words[4] == L"-d";
    return understood && ostrivan::Unpack(words[3], words[5]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
