// Writes the report file: UTF-16, each disk's SMART table and then the system's description. One write for each block
// or section means that a failure leaves only whole ones behind.
#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "common/paths.h"
#include "common/request_origin.h"
#include "features/compatibility/compatibility_feature.h"
#include "features/compatibility/report_text.h"

namespace ostrivan::compatibility {
namespace {

constexpr wchar_t kByteOrderMark[] = L"\xFEFF";
constexpr wchar_t kSmartNotCreated[] = L"ExportSMARTReport : Fail to create SMART report file";
constexpr wchar_t kSmartNotWritten[] = L"ExportSMARTReport : Fail to write SMART report file";
constexpr wchar_t kPathRefused[] = L"The report path is refused, path: ";

// The user of the client's session, where the service was told which client asked; otherwise the one user signed in.
std::optional<ActiveUser> AskingUser(IFeatCommonObjs* objects, const LogSite& site) {
    uint32_t session = 0;
    if (SessionOfThisRequest(objects, &session)) return ActiveUser::InSession(session, site);
    return ActiveUser::OnlyOne(site);
}

bool DeleteThrough(const Handle& file) {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// PlainFilePath's form: a drive's root keeps its backslash.
std::wstring FolderPart(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\') + 1);
}
std::wstring_view NamePart(const std::wstring& path) {
    return std::wstring_view(path).substr(path.rfind(L'\\') + 1);
}

// As the user, who may see drive letters that the service does not.
Handle OpenFolder(const ActiveUser& user, const std::wstring& path) {
    return user.OpenFile(FolderPart(path), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

enum class Removal { kDone, kRefused, kFailed };

// Wine deletes what a link leads to, so the old file is opened as itself and deleted through that handle only when it
// is the plain file that the path names. No file there is no failure.
Removal RemoveOldReport(const ActiveUser& user, const Handle& folder, const std::wstring& path) {
    const Handle old =
        user.OpenFile(path, DELETE | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!old) return IsNotFound(GetLastError()) ? Removal::kDone : Removal::kFailed;
    if (!IsPlainFileIn(old.get(), folder.get(), NamePart(path))) return Removal::kRefused;
    return DeleteThrough(old) ? Removal::kDone : Removal::kFailed;
}

// Made anew, since a file that is made follows no link at its own name; kept open for both steps, so that what they
// write is what was made and checked.
Handle CreateReport(const ActiveUser& user, const std::wstring& path) {
    return user.OpenFile(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | DELETE, FILE_SHARE_READ, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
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
        LOG_ERROR(kPathRefused << exportPath_);
        return fail();
    }
    exportPath_ = *plainPath;
    const std::optional<ActiveUser> user = AskingUser(CommonObjs(), LOG_SITE);
    if (!user) return fail();
    const Handle folder = OpenFolder(*user, exportPath_);
    if (!folder) {
        LOG_ERROR(kSmartNotCreated);
        return fail();
    }

    // Both steps append, which would spoil a file that is still there.
    switch (RemoveOldReport(*user, folder, exportPath_)) {
        case Removal::kDone: break;
        case Removal::kRefused: LOG_ERROR(kPathRefused << exportPath_); return fail();
        case Removal::kFailed: LOG_ERROR(kSmartNotCreated); return fail();
    }
    Handle file;
    const bool exported = _ExportSMARTReport(*user, folder, file) && _ExportSystemInformation(file);
    return DelvorFeatMsg(exported ? Reply::Exported : Reply::ExportFailed).ToStr();
}

bool Delvor::_ExportSMARTReport(const ActiveUser& user, const Handle& folder, Handle& file) const {
    file = CreateReport(user, exportPath_);
    if (!file) {
        LOG_ERROR(kSmartNotCreated);
        return false;
    }
    if (!IsPlainFileIn(file.get(), folder.get(), NamePart(exportPath_))) {
        LOG_ERROR(kPathRefused << exportPath_);
        DeleteThrough(file);
        file.reset();
        return false;
    }
    if (!Write(file, kByteOrderMark)) {
        LOG_ERROR(kSmartNotWritten);
        return false;
    }
    IDIM* manager = Disks();
    if (!manager || manager->GetDiskCount() == 0) {
        LOG_ERROR(kSmartNotWritten);
        return true;  // the system's description is still worth having
    }

    for (const uint32_t index : DiskIndexes(manager)) {
        const Owned<ISICommon> table(manager->GetNewSmartInfo_Common(index));
        const Owned<IDIComm> disk(manager->GetNewDiskInfo_Common(index));
        if (!table || !disk) {
            LOG_ERROR(L"Disk common information not available");
        } else if (!Write(file, SmartBlock(*disk, *table))) {
            LOG_ERROR(kSmartNotWritten);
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
            LOG_ERROR(L"ExportSystemInformation : Fail to Write Export file");
            return false;
        }
    }
    return true;
}

}  // namespace ostrivan::compatibility
