#include "storage/core/manager/plug_in_manager.h"

#include <regex>

#include "common/folders.h"
#include "common/guard.h"
#include "common/owned.h"
#include "common/text.h"

namespace ostrivan {
namespace {

constexpr wchar_t kFactoryNamePattern[] = L"Kiv[A|N][0-9][0-9].dll";

std::wstring PathOf(const std::string& name) {
    return InModuleFolder(AnsiToWide(name));
}

}  // namespace

PlugInMgr::~PlugInMgr() {
    for (auto& [name, library] : libraries_) library.LeaveLoaded();
}

void PlugInMgr::LoadAllComponents(IKivCObjFact* head) {
    _LoadPolicy();
    IKivCObjFact* last = head;
    for (const std::string& name : names_) last = _CreateIfNot(name, libraries_[name], last);
}

bool PlugInMgr::UnloadAllComponents() {
    bool allGone = true;
    for (auto& [name, library] : libraries_) {
        if (!library) continue;
        library = {};
        if (GetModuleHandleW(PathOf(name).c_str())) {
            LOG_ERROR(L"Failed to unload gle[" << GetLastError() << L"]");
            allGone = false;
        }
    }
    return allGone;
}

void PlugInMgr::_LoadPolicy() {
    names_.clear();
    Guard(LOG_SITE, [&] {
        const std::wregex pattern(kFactoryNamePattern);
        FileFinder finder;
        const auto* search = finder.First(GetModuleFolder());
        while (const auto* entry = finder.Next(search)) {
            if (std::regex_match(entry->name, pattern)) names_.insert(WideToAnsi(entry->name));
        }
    });
}

IKivCObjFact* PlugInMgr::_CreateIfNot(const std::string& name, Library& library, IKivCObjFact* previous) {
    if (!library) library = Library(PathOf(name));
    if (!library) {
        LOG_ERROR(L"DLL load failed, last error[" << GetLastError() << L"]");
        return previous;
    }
    auto* const createFactory = library.Find<CreateFactoryFn>(kCreateFactoryExport);
    if (!createFactory) {
        LOG_CRITICAL(L"Failed to load Kiv dll");
        return previous;
    }

    Owned<IKivCObjFact> factory;
    const int result = createFactory(Out(factory));
    if (result != kSuccess || !factory || !factory->Init()) return previous;

    previous->SetNext(factory.get());
    return factory.release();
}

}  // namespace ostrivan
