// Drives every feature module as a caller built for the Windows C++ ABI would: each slot in its place, with shared
// objects and an arbiter of its own, which the module must call by their slots too. First it reads the list of the
// shown disks of the disk-information manager, as a module of that ABI would.
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/runtime.h"

extern "C" {
__declspec(dllimport) void __cdecl free(void* memory);
__declspec(dllimport) void* __stdcall VirtualAlloc(void* address, size_t size, unsigned long type,
                                                   unsigned long protect);
__declspec(dllimport) int __stdcall VirtualProtect(void* address, size_t size, unsigned long protect,
                                                   unsigned long* before);
}

namespace {

struct Module {
    const char* library;
    const char* guid;
};

constexpr Module kModules[] = {
    {"Pallux.dll", "{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}"}, {"Glorvin.dll", "{53260849-44F7-45A1-9E30-C39CC5A28BC9}"},
    {"Quenlo.dll", "{91114E24-AF7D-4A28-BEAC-4476DBED2275}"}, {"Yelvan.dll", "922A863F-0E8E-41EE-BCD4-BAAB64CBCDF4"},
    {"Wexlin.dll", "{E68FF071-2300-4CD7-BC25-6FF2C87C6A72}"}, {"Rudmere.dll", "{FB16429C-68FC-4D1C-9CF1-9A5FA7EB45EB}"},
    {"Uldren.dll", "B75048EA-C7F7-4BD3-8016-8C6A4286B7CF"},   {"Delvor.dll", "{5F7F0184-9B27-4241-9726-387F1C165AFB}"},
    {"Ackrel.dll", "{1E07B29A-BF4B-4BBB-A175-C8A3C12BB9C3}"}, {"Nelvo.dll", "{7DF693A6-32BA-4220-AF97-B7E817247D92}"},
    {"Ombrel.dll", "{3E0CE986-B0CD-4455-873A-DCF50CA7D99D}"}, {"Embrik.dll", "{C29B9DA0-C507-4409-9FF4-FD7864C14428}"},
    {"Tolvane.dll", "3BA4AC05-1819-42B1-AC87-1FCD78F25C96"},
};

constexpr int kCallbackAnswer = 1;

// What the module's callback received last. The module may call it from a thread of its own.
const char* volatile receivedGuid = nullptr;
volatile long received = 0;

int Receive(const char* featureGuid, const char* /*text*/) {
    receivedGuid = featureGuid;
    __atomic_add_fetch(&received, 1, __ATOMIC_SEQ_CST);
    return kCallbackAnswer;
}

// Refuses every job, so that no module goes on to the drives, unless told to let them run; and notes who asked.
struct Arbiter final : IFeatBehaviorManager {
    void SetBusy(const char* featureGuid, int busy) override {
        markedGuid = featureGuid;
        markedBusy = busy;
    }
    bool CanStart(const char* featureGuid) override {
        askedBy = featureGuid;
        __atomic_add_fetch(&asked, 1, __ATOMIC_SEQ_CST);
        return allows;
    }
    bool CanCompleteJob() override { return allows; }

    bool allows = false;

    const char* volatile askedBy = nullptr;
    volatile long asked = 0;
    const char* volatile markedGuid = nullptr;
    volatile int markedBusy = -1;
};

struct SharedObjects final : IFeatCommonObjs {
    IFeatBehaviorManager* GetVintrel() override { return arbiter; }
    void* GetDIM() override { return nullptr; }
    void* GetSIM() override { return nullptr; }
    IKivManager* GetKivManager() override { return nullptr; }
    IKivDevIndexList* GetDevIndexList() override { return nullptr; }

    Arbiter* arbiter = nullptr;
};

// Gives the objects a copy of their table of slots that ends the page before one that no one may read, as a manager
// with only the contract's slots would hand over: a module that looks for a slot beyond them faults at once, rather
// than call whatever happens to lie behind. The two pages are this program's, whose image exports nothing, as an
// outside manager's table lies in its own module; or memory of no module at all.
alignas(4096) char imagePages[2 * 4096];

void KeepToTheContractsSlots(SharedObjects& shared, char* pages) {
    constexpr size_t kPage = sizeof imagePages / 2;
    constexpr size_t kSlots = 6;  // the destructor and the five getters
    constexpr unsigned long kNoAccess = 0x01;
    void** table = reinterpret_cast<void**>(pages + kPage) - kSlots;
    memcpy(table, *reinterpret_cast<void***>(&shared), kSlots * sizeof(void*));
    unsigned long before = 0;
    peer::Check(VirtualProtect(pages + kPage, kPage, kNoAccess, &before) != 0, "the page behind the slots is closed");
    *reinterpret_cast<void***>(&shared) = table;
}

char* PagesOfNoModule() {
    constexpr unsigned long kCommitAndReserve = 0x3000, kReadWrite = 0x04;
    auto* pages = static_cast<char*>(VirtualAlloc(nullptr, sizeof imagePages, kCommitAndReserve, kReadWrite));
    peer::Check(pages != nullptr, "the slots' pages are made");
    return pages;
}

using CreateFunction = int(IFeatCommonObj** out);
using CreateDIMFunction = int(IDIM** out);

// The list that a feature module reads of the disk-information manager, returned by value as this ABI returns a class.
void ReadTheShownDisks() {
    void* library = LoadLibraryA("Haldrix.dll");
    auto* create = peer::Export<CreateDIMFunction>(library, "GetNewDIM");
    IDIM* disks = nullptr;
    peer::Check(create && create(&disks) == 1 && disks, "GetNewDIM makes the manager", "Haldrix.dll");
    if (disks) {
        disks->PushDiskIndex(3);
        disks->PushDiskIndex(0);
        disks->PushDiskIndex(7);
        const IndexList list = disks->GetDiskIndexList();
        peer::Check(list.last - list.first == 3 && list.first[0] == 3 && list.first[1] == 0 && list.first[2] == 7,
                    "GetDiskIndexList, slot 26, gives the list in its order", "Haldrix.dll");
        free(list.first);  // the manager's C runtime allocated it
        disks->ClearDiskIndexList();
        const IndexList empty = disks->GetDiskIndexList();
        peer::Check(empty.first == empty.last, "GetDiskIndexList gives an empty list after ClearDiskIndexList",
                    "Haldrix.dll");
        free(empty.first);
        peer::Check(disks->GetDiskCount() == 0, "the manager still answers on its slots after giving the list",
                    "Haldrix.dll");
        disks->Release();
    }
    if (library) FreeLibrary(library);
}

void Drive(const Module& module, SharedObjects& shared) {
    void* library = LoadLibraryA(module.library);
    peer::Check(library != nullptr, "the module loads", module.library);
    if (!library) return;
    auto* create = peer::Export<CreateFunction>(library, "CreateNewObject");
    IFeatCommonObj* feature = nullptr;
    peer::Check(create && create(&feature) == 1 && feature, "CreateNewObject makes the object", module.library);
    if (feature) {
        peer::Check(peer::Same(feature->GetFeatID(), module.guid), "GetFeatID gives the module's GUID", module.library);
        peer::Check(feature->GetResponse() != nullptr, "GetResponse gives a text", module.library);
        peer::Check(feature->IsFeatEnabled(), "IsFeatEnabled", module.library);
        feature->SetFeatCommonObjs(&shared);

        feature->SetCallback(&Receive);
        const long before = received;
        peer::Check(feature->InvokeCallback(module.guid, "{}") == kCallbackAnswer && received == before + 1 &&
                        peer::Same(receivedGuid, module.guid),
                    "InvokeCallback reaches the callback of SetCallback", module.library);

        // The refusal comes back through the arbiter's slots, and ends the job before any drive is touched.
        Arbiter arbiter;
        shared.arbiter = &arbiter;
        feature->ProcessCmd("{\"CMD_TYPE\":1,\"DISK_INDEX\":0}");
        peer::Check(peer::Eventually([&] { return arbiter.asked > 0; }) && peer::Same(arbiter.askedBy, module.guid),
                    "ProcessCmd asks the arbiter's CanStart with the module's GUID", module.library);
        feature->Release();
        shared.arbiter = nullptr;
    }
    FreeLibrary(library);
}

// Sends the request with an arbiter that lets it run, and waits for that many replies.
void AnswerWithTheContractsGetters(SharedObjects& shared, const char* name, const char* request, long replies,
                                   const char* about) {
    void* library = LoadLibraryA(name);
    IFeatCommonObj* feature = nullptr;
    if (auto* create = peer::Export<CreateFunction>(library, "CreateNewObject")) create(&feature);
    peer::Check(feature != nullptr, "CreateNewObject makes the object", name);
    if (feature) {
        Arbiter arbiter;
        arbiter.allows = true;
        shared.arbiter = &arbiter;
        feature->SetFeatCommonObjs(&shared);
        feature->SetCallback(&Receive);
        const long before = received;
        feature->ProcessCmd(request);
        peer::Check(peer::Eventually([&] { return received >= before + replies; }), about, name);
        feature->Release();
        shared.arbiter = nullptr;
    }
    if (library) FreeLibrary(library);
}

}  // namespace

extern "C" int PeerMain() {
    ReadTheShownDisks();
    SharedObjects shared;
    KeepToTheContractsSlots(shared, imagePages);
    for (const Module& module : kModules) Drive(module, shared);

    // The feedback module answers a refused job with its failure, through the callback of SetCallback.
    void* library = LoadLibraryA("Tolvane.dll");
    IFeatCommonObj* feedback = nullptr;
    if (auto* create = peer::Export<CreateFunction>(library, "CreateNewObject")) create(&feedback);
    if (feedback) {
        Arbiter arbiter;
        shared.arbiter = &arbiter;
        feedback->SetFeatCommonObjs(&shared);
        feedback->SetCallback(&Receive);
        const long before = received;
        peer::Check(feedback->ProcessCmd("{\"CMD_TYPE\":1}") == 2, "a refused job fails", "Tolvane.dll");
        peer::Check(peer::Eventually([&] { return received > before; }) &&
                        peer::Same(receivedGuid, "3BA4AC05-1819-42B1-AC87-1FCD78F25C96"),
                    "the reply of ProcessCmd reaches the callback", "Tolvane.dll");
        delete feedback;  // the other way out: the destructor slot, with the flag that frees the memory
    }
    if (library) FreeLibrary(library);

    // The slots that the feature base and the benchmark module's own interface add after the contract's.
    library = LoadLibraryA("Quenlo.dll");
    IQuenlo* benchmark = nullptr;
    if (auto* create = peer::Export<CreateFunction>(library, "CreateNewObject")) {
        IFeatCommonObj* created = nullptr;
        if (create(&created) == 1) benchmark = static_cast<IQuenlo*>(created);
    }
    peer::Check(benchmark != nullptr, "CreateNewObject makes the object", "Quenlo.dll");
    if (benchmark) {
        const char* const guid = "{91114E24-AF7D-4A28-BEAC-4476DBED2275}";
        Arbiter arbiter;
        shared.arbiter = &arbiter;
        benchmark->SetFeatCommonObjs(&shared);
        peer::Check(benchmark->AskToVintrel() == 2 && arbiter.asked == 1 && peer::Same(arbiter.askedBy, guid) &&
                        arbiter.markedBusy == -1,
                    "AskToVintrel, slot 11, is refused by the arbiter and marks nothing", "Quenlo.dll");
        peer::Check(
            benchmark->SendResponseToPentrak() == 1 && arbiter.markedBusy == 0 && peer::Same(arbiter.markedGuid, guid),
            "SendResponseToPentrak, slot 10, marks the module idle", "Quenlo.dll");
        peer::Check(benchmark->ProcessPBCmd("not a request") == 2, "ProcessPBCmd, slot 12, fails a text it cannot read",
                    "Quenlo.dll");
        benchmark->Release();
        shared.arbiter = nullptr;
    }
    if (library) FreeLibrary(library);

    // Requests that a module answers for whoever asked, or that start work whose end is for them: a manager with only
    // the contract's getters must still get their replies. Neither touches a drive: the report goes to a file, and the
    // classification reads a volume that the empty computer lacks.
    const auto answer = [&] {
        AnswerWithTheContractsGetters(shared, "Delvor.dll",
                                      "{\"SC_CMD_TYPE\":2,\"SC_FILE_PATH\":\"C:\\\\Ostrivan\\\\report.txt\"}", 1,
                                      "the report export answers");
        AnswerWithTheContractsGetters(shared, "Glorvin.dll",
                                      "{\"DD_CMD_TYPE\":5,\"DD_DRIVE_LETTER\":\"Q:\\\\\",\"DD_DRIVE_USED_SPACE\":1,"
                                      "\"DD_DRIVE_TOTAL_SPACE\":2}",
                                      2, "a classification that was started reports its end");
    };
    answer();  // with the table in this program's image
    if (char* pages = PagesOfNoModule()) {
        KeepToTheContractsSlots(shared, pages);
        answer();
    }

    peer::Print(peer::failures ? "some slots are not where a caller of the Windows C++ ABI looks\n"
                               : "every feature module answered on its slots\n");
    ExitProcess(peer::failures ? 1 : 0);
    return 0;
}
