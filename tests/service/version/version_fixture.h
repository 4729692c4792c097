// A version manager from a copy of Carvex.dll, so that its module folder holds only what the test puts there.
#pragma once

#include "common/files.h"
#include "common/folders.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/text.h"
#include "interfaces/version/version_manager.h"
#include "sim/sessions.h"
#include "tests/support/simulated_test.h"
#include "tests/support/updates/packages.h"
#include "tests/support/updates/update_server.h"

namespace ostrivan::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

inline const std::wstring kWorkMarker = L"_074765C2D2084E449CC555D7C7F2E7F4";
inline const std::wstring kBackupMarker = L"_AC0C5EC9278B4ECDB6A62EFD8F32147F";

class VersionTest : public SimulatedTest {
protected:
    VersionTest() {
        CreateFolders(GetDataFolder());
        for (const wchar_t* name : {L"Carvex.dll", L"Kestrow.exe", L"Unzip.exe"}) {
            CreateHardLinkW((modules / name).c_str(), InModuleFolder(name).c_str(), nullptr);
        }
        library = Library(modules / L"Carvex.dll");
        Restart();
    }
    // A program that a test started, such as the installer, or the console that Wine gave it, may still be ending with
    // its working folder in the data folder, which cannot be removed until it has ended. The next test would find that
    // folder still there, and the update that makes it anew could not.
    ~VersionTest() override {
        EXPECT_TRUE(Eventually([] { return RemoveTree(GetDataFolder()); }));
    }

    void Restart() { manager.reset(library.Find<decltype(CreateNew_VM)>("CreateNew_VM")()); }

    // Collects the installed modules and goes through the second exchange.
    void Refresh(const std::string& secondReply) {
        server.Reply("T2", secondReply);
        manager->SetOstrivanVersionLocal();
        manager->SendT2AndParseData();
    }

    std::vector<FunctionUpdateInfo> Offers() const {
        std::vector<FunctionUpdateInfo> offers;
        manager->GetFunctionUpdateList(&offers);
        return offers;
    }

    size_t Starts() { return computer.Component<sim::Sessions>().Starts().size(); }

    static std::wstring InData(const std::wstring& name) { return GetDataFolder() + L"\\" + name; }
    // Keeps others from moving, deleting or opening the file.
    static Handle Lock(const std::wstring& path) { return OpenFileForMode(path, kReadExisting); }

    UpdateServer server;
    ScratchFolder modules;
    Library library;
    Owned<IVM> manager;

private:
    // What Carvex imports, which the copy finds only once it is loaded.
    Library imports_[3] = {Library(L"Farnish.dll"), Library(L"Nordask.dll"), Library(L"Plindor.dll")};
};

}  // namespace ostrivan::test
