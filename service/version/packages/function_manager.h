// The version manager's worker for everything on disk. It keeps the installed modules and the server's offers side by
// side, and downloads, checks and installs packages. Each group below has a source file of its own.
//
// It has no thread and no lock. Folder paths carry no trailing backslash, except where said.
#pragma once

#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/handle.h"
#include "common/log.h"
#include "service/version/messages/replies.h"
#include "service/version/packages/dir_op_helper.h"
#include "service/version/packages/package_result.h"

namespace ostrivan {

// An installed module.
struct FunctionManagerObjectInfo : FunctionEntry {
    bool updateAvailable = false;
    std::string latestVersion;
    std::string location;
};

// The service as a whole.
struct FunctionManagerOSTObjectInfo {
    std::string version;
    std::string language;
};

// A drive that the server named.
struct FunctionManagerSSDInfo {
    std::wstring model;
    std::wstring firmware;
    std::wstring serialNumber;
    std::wstring latestFirmware;
    std::wstring rbuf;
};

class FunctionManager {
public:
    const FunctionManagerOSTObjectInfo& OstInfo() const { return ostInfo_; }
    const std::vector<FunctionManagerObjectInfo>& LocalModules() const { return localModules_; }
    bool LanguageUpdated() const { return languageUpdated_; }

    // module_lists.cpp
    void SetLanguage(std::string language) { uiLanguage_ = std::move(language); }
    void MakeJsonCollectDLL();
    void ParseJsonCollectDLL();

    // function_update.cpp
    // Marks the modules that the reply has newer versions of, and installs those that it wants at once.
    void SetUpdateFunction(const IRMessage& message, std::vector<UpdateResultInfo>& results);
    void CompleteModuleUpdate(const std::wstring& moduleName);

    // feature_package.cpp: the second call takes the folder and the name that the first one gave.
    PackageResult FunctionDownloadAndUnzipExecute(const std::wstring& url, const std::string& hashText,
                                                  std::wstring& moduleFolder, std::wstring& moduleName);
    PackageResult FunctionAllocateExecute(const std::wstring& moduleFolder, const std::wstring& moduleName, bool backup,
                                          bool discardOnly);

    // application_package.cpp
    static PackageResult OstrivanDownloadAndUnzipExecute(const std::wstring& url, std::wstring& folder,
                                                         ByteView digest);
    static PackageResult ExecuteOstrivanInstaller(const std::wstring& folder);

    // firmware_package.cpp: `imagePath` is written only on success.
    static PackageResult FirmwareDownloadAndUnzipExecute(const std::wstring& url, const std::string& hashText,
                                                         std::wstring& imagePath);

    // portable_image.cpp: `folder` ends in a backslash.
    static PackageResult DownloadAndValidateZipFile(const std::wstring& url, const std::string& digestText,
                                                    std::wstring& folder, std::wstring& filePath);

    // recovery.cpp
    static bool RollbackFromBackupFolders();
    static bool DeleteWorkFolders();

private:
    // Files by their paths below some folder, such as L"lang\\en.json".
    using FileList = std::vector<std::wstring>;

    // module_lists.cpp
    void ParseJsonFMfromServer();
    static bool GetVersionFromFile(const std::wstring& path, std::string& version);

    // function_update.cpp
    void _InstallAtOnce(const FunctionEntry& offer, std::vector<UpdateResultInfo>& results);
    void _MarkOlderModules(const FunctionEntry& offer);
    PackageResult _Install(const FunctionEntry& offer, const wchar_t* downloadFailed, const wchar_t* installFailed);

    // feature_package.cpp
    const FunctionEntry* _FindOffer(const std::wstring& moduleName) const;
    PackageResult _ApplyWithBackup(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                   const std::wstring& backupFolder, const FileList& files, const std::string& version);
    static PackageResult _ApplyWithoutBackup(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                             const FileList& files, const std::string& version);

    // application_package.cpp
    static void _DeleteOldInstallers(const std::wstring& folder);

    // A program file that passed the signature check, held so that nobody can change, replace or remove it.
    struct CheckedFile {
        std::wstring name;  // below the checked folder
        Handle held;
    };
    using CheckedFiles = std::vector<CheckedFile>;

    // firmware_package.cpp. Installs only the libraries that were checked.
    static PackageResult ApplyFirmwareModule(const CheckedFiles& checked);
    static void GetBinaryZipfilePath(std::wstring& imagePath);

    // downloads.cpp. Those that take a `site` log in their caller's name.
    enum class PartialFile { kKeep, kRemove };
    static constexpr int kDownloadAttempts = 7;
    static constexpr int kUnzipWaitFactor = 5;

    static bool DownloadForServer(const std::wstring& url, const std::wstring& targetPath);
    static bool _HasDigest(const std::wstring& path, ByteView digest);
    static PackageResult _FetchPackage(const LogSite& site, const std::wstring& url, const std::wstring& path,
                                       ByteView digest, const wchar_t* attemptFailed, PartialFile partialFile);
    static bool ProcessUnzip(const std::wstring& programPath, const std::wstring& arguments, int waitFactor);
    static PackageResult _UnpackPackage(const LogSite& site, const std::wstring& path, const std::wstring& folder,
                                        const wchar_t* unpackFailed);
    // Fails for any link or other reparse point in the folder. `checked` gains the program files, still held.
    static bool SignCheck(const std::wstring& folder, CheckedFiles* checked = nullptr);
    static PackageResult _CheckSignatures(const LogSite& site, const std::wstring& folder,
                                          CheckedFiles* checked = nullptr);

    // module_files.cpp
    // Never enters a link. False when one was met or a folder could not be listed, so that the list is incomplete.
    static bool _CollectFilesRecursively(const std::wstring& folder, const std::wstring& prefix, FileList& files);
    static bool BackupOldFiles(const std::wstring& backupFolder, const std::wstring& moduleFolder,
                               const FileList& files);
    // `moved` gains each file that has arrived, also when a later step fails.
    static PackageResult ApplyNewFiles(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                       const FileList& files, const std::string& version, FileList& moved);
    // Moves the saved copies back or, without `restore`, deletes the installed files.
    static bool RollbackOldFiles(const std::wstring& moduleFolder, const std::wstring& backupFolder,
                                 const FileList& files, bool restore);
    // Creates the folders of a path up to its last backslash.
    static bool _CreateDirectoryRecursively(const std::wstring& path);
    static bool _EndsWithNoCase(std::wstring_view text, std::wstring_view suffix);

    // recovery.cpp
    static void _DeleteDirectoryRecursively(const std::wstring& folder);
    // False when the next start would still roll the update back.
    static bool _CommitBackup(const std::wstring& backupFolder);
    // Rolls back, unless the update was committed, and removes the folder. False when old files are still to restore.
    static bool _SettleBackup(const std::wstring& moduleFolder, const std::wstring& backupFolder);

    FunctionManagerOSTObjectInfo ostInfo_;
    std::vector<FunctionManagerSSDInfo> serverDrives_;
    std::vector<FunctionManagerObjectInfo> localModules_;
    std::vector<FunctionEntry> serverFunctions_;  // of the last reply
    std::vector<FunctionEntry> secondReplyFunctions_;
    std::string uiLanguage_;
    std::string messageKind_;
    std::string jsonText_;
    DirOpHelper dirOpHelper_;
    bool languageUpdated_ = false;
};

}  // namespace ostrivan
