// Writes the report file: UTF-16, each disk's SMART table and then the system's description. The report is written
// beside the old one and takes its place only once it is whole, so a full drive or a failed write leaves the old report
// as it was.
#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "common/paths.h"
#include "common/plain_files.h"
#include "features/compatibility/compatibility_feature.h"
#include "features/compatibility/report_text.h"

namespace ostrivan::compatibility {
namespace {

constexpr wchar_t kByteOrderMark[] = L"\xFEFF";
constexpr wchar_t kSmartNotCreated[] = L"ExportSMARTReport : Fail to create SMART report file";
constexpr wchar_t kSmartNotWritten[] = L"ExportSMARTReport : Fail to write SMART report file";
constexpr wchar_t kPathRefused[] = L"The report path is refused, path: ";

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// PlainFilePath's form: a drive's root keeps its backslash.
std::wstring FolderPart(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\') + 1);
}

FileOpener AsUser(const ActiveUser& user) {
    return [&user](const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return user.OpenFile(path, access, share, disposition, flags);
    };
}

std::wstring DraftPath(const std::wstring& path) {
    return path + L"." + std::to_wstring(GetCurrentThreadId()) + L".new";
}

// Only a plain file is replaced, and only one that the user may delete; a link or a second name of another file is
// refused, as a path through a link is. No file there is no failure.
FoundFile CheckOldReport(const ActiveUser& user, const Handle& folder, const std::wstring& path) {
    return OpenPlainFile(AsUser(user), folder.get(), path, 0, kShareAll).second;
}

bool Write(const Handle& file, std::wstring_view text) {
    return WriteAll(file.get(), ByteView::Of(text.data(), text.size() * sizeof(wchar_t)));
}

}  // namespace

// The service may write anywhere, so the report is written with the rights of the user who asked for it, and never to
// a device, a stream or through a link.
Delvor::ReplyText Delvor::_ExportReport(const std::string& path) {
    exportPath_ = Utf8ToWide(path);
    const auto fail = [&] { return DelvorFeatMsg(Reply::ExportFailed).ToStr(); };
    const std::optional<std::wstring> plainPath = PlainFilePath(exportPath_);
    if (!plainPath) {
        LOG_REFUSAL(kPathRefused << exportPath_);
        return fail();
    }
    exportPath_ = *plainPath;
    const std::optional<ActiveUser> user = ActiveUser::OfAsker(ThisRequest(), LOG_SITE);
    if (!user) return fail();
    const Handle folder = OpenFolderFor(AsUser(*user), FolderPart(exportPath_));
    if (!folder) {
        LOG_REFUSAL(kSmartNotCreated);
        return fail();
    }
    switch (CheckOldReport(*user, folder, exportPath_)) {
        case FoundFile::kPlain:
        case FoundFile::kMissing: break;
        case FoundFile::kOther: LOG_REFUSAL(kPathRefused << exportPath_); return fail();
        case FoundFile::kFailed: LOG_REFUSAL(kSmartNotCreated); return fail();
    }

    Handle draft;
    const ScopeExit removeDraft([&] {
        if (draft) DeleteThrough(draft.get());
    });
    if (!_ExportSMARTReport(*user, folder, draft) || !_ExportSystemInformation(draft)) return fail();
    // Into the folder that was checked, whatever its path leads to by now, and only where the user may replace the old.
    if (!user->RenameIntoFolder(draft, folder, FileNameOf(exportPath_))) {
        LOG_REFUSAL(L"Failed to replace the report, path: " << exportPath_ << L", err: " << GetLastError());
        return fail();
    }
    draft.reset();
    return DelvorFeatMsg(Reply::Exported).ToStr();
}

bool Delvor::_ExportSMARTReport(const ActiveUser& user, const Handle& folder, Handle& file) const {
    file = CreatePlainFile(AsUser(user), folder.get(), DraftPath(exportPath_), FILE_APPEND_DATA, FILE_SHARE_READ);
    if (!file) {
        LOG_REFUSAL(kSmartNotCreated);
        return false;
    }
    if (!Write(file, kByteOrderMark)) {
        LOG_REFUSAL(kSmartNotWritten);
        return false;
    }
    IDIM* manager = Disks();
    if (!manager || manager->GetDiskCount() == 0) {
        LOG_REFUSAL(kSmartNotWritten);
        return true;  // the system's description is still worth having
    }

    for (const uint32_t index : DiskIndexes(manager)) {
        const Owned<ISICommon> table(manager->GetNewSmartInfo_Common(index));
        const Owned<IDIComm> disk(manager->GetNewDiskInfo_Common(index));
        if (!table || !disk) {
            LOG_REFUSAL(L"Disk common information not available");
        } else if (!Write(file, SmartBlock(*disk, *table))) {
            LOG_REFUSAL(kSmartNotWritten);
            return false;
        }
    }
    return true;
}

bool Delvor::_ExportSystemInformation(const Handle& file) const {
    std::vector<std::wstring> sections = SystemSections(CopySystemInfo());
    sections.push_back(DiskSection(SurveyDisks(Disks(), LOG_SITE, kLogTag)));

    for (const std::wstring& section : sections) {
        if (!Write(file, section)) {
            LOG_REFUSAL(L"ExportSystemInformation : Fail to Write Export file");
            return false;
        }
    }
    return true;
}

}  // namespace ostrivan::compatibility
