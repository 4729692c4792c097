// Drives the storage manager as a caller built for the Windows C++ ABI would: loads its libraries, scans a simulated
// SATA drive and an NVMe drive, reads the SATA drive's identity through a command object and takes a payload of the
// NVMe drive's, every call by its slot.
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/runtime.h"

extern "C" {
__declspec(dllimport) void* __stdcall CreateFileA(const char* name, unsigned long access, unsigned long share,
                                                  void* security, unsigned long disposition, unsigned long flags,
                                                  void* model);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
}

namespace {

constexpr char kComputerFile[] = "C:\\Ostrivan\\peer_computer.json";
// A raw string, so the quotes of the JSON need no escapes.
constexpr char kComputer[] =
    R"({"drives": [{"kind": "sata", "model": "PEER SSD 480", "serial": "PEER0000481", "firmware": "PR01", "capacity": 480103981056},
                   {"kind": "nvme"}]})";
constexpr char kDeviceInfoId[] = "{9D84C70B-86C0-4675-831B-389477D3AAD7}";
constexpr char kTcgReceiveId[] = "4FD39A85-B9A5-4E48-B207-5B3C6E3DF402";
constexpr int kAta = 1;
constexpr int kNvme = 2;

// Replaces whatever file an earlier run left. The file is opened without sharing, so it must be
// closed before the storage library comes to read it.
bool WriteComputer() {
    constexpr unsigned long kWrite = 0x40000000;
    constexpr unsigned long kCreateAlways = 2;
    void* file = CreateFileA(kComputerFile, kWrite, 0, nullptr, kCreateAlways, 0, nullptr);
    // CreateFileA reports failure with the handle value -1, not with null.
    if (file == reinterpret_cast<void*>(-1)) return false;
    unsigned long written = 0;
    // The size leaves out the literal's closing zero, which is not part of the JSON. A write that
    // succeeds but falls short counts as a failure.
    const bool whole =
        WriteFile(file, kComputer, sizeof kComputer - 1, &written, nullptr) && written == sizeof kComputer - 1;
    CloseHandle(file);
    return whole;
}

using CreateManagerFunction = IKivManager*();

// Before any exchange the payload is empty, and the object still answers on its slots after giving it.
void TakeAPayload(IKivManager& storage, IKivDevIndex& device) {
    void* object = nullptr;
    peer::Check(storage.CreateObject(&object, &device, kTcgReceiveId) == 1 && object, "CreateObject of a TCG receive");
    if (auto* receive = static_cast<IKivTcgPSIDRevertReceive*>(object)) {
        receive->SetComID(0x7FE);
        // The payload is a class returned by value, so caller and object must agree on where its
        // room is passed. The SetComID after it would go astray if that call had upset the object
        // or the stack.
        const ByteList payload = receive->GetPayload();
        peer::Check(payload.first == payload.last, "GetPayload, slot 4, gives the empty payload before an exchange");
        receive->SetComID(0x7FF);
        receive->Release();
    }
}

// Goes through the manager's life in order: load, scan, use the devices, release the list, unload.
// The command objects are released before the list whose devices they were created for.
void ReadTheDrive(IKivManager& storage) {
    peer::Check(storage.LoadComponents() == 1, "LoadComponents");
    IKivDevIndexList* devices = nullptr;
    peer::Check(storage.Scan(&devices) == 1 && devices, "Scan gives a list");
    if (!devices) return;
    peer::Check(devices->Count() == 2, "the list has the two drives");
    IKivDevIndex* device = nullptr;
    // With two drives the valid indexes are 0 and 1, so 2 is the first one beyond. The refusal
    // must be the result 4 and must leave the pointer null, which the search below relies on.
    peer::Check(devices->At(&device, 2) == 4 && !device, "At refuses an index beyond the list");
    IKivDevIndex* nvme = nullptr;
    // Finds the drives by their type, so the check doesn't depend on the order in which the scan
    // lists them.
    for (unsigned i = 0; i < 2; ++i) {
        IKivDevIndex* any = nullptr;
        peer::Check(devices->At(&any, i) == 1 && any, "At gives the drive");
        if (any && any->GetType() == kAta) device = any;
        if (any && any->GetType() == kNvme) nvme = any;
    }
    peer::Check(device && nvme, "the list has the SATA drive and the NVMe drive");
    if (nvme) TakeAPayload(storage, *nvme);
    if (device) {
        peer::Check(device->GetType() == kAta, "the drive is an ATA drive");
        peer::Check(peer::Contains(device->GetPath(), "\\\\?\\"), "the drive has an interface path", device->GetPath());
        void* object = nullptr;
        peer::Check(storage.CreateObject(&object, device, kDeviceInfoId) == 1 && object, "CreateObject");
        // CreateObject hands out an untyped pointer, and the id passed to it decides which
        // interface it may be cast to. The cast itself checks nothing, so id and type must be
        // changed together.
        if (auto* info = static_cast<IKivDevInfo*>(object)) {
            // Execute comes before the getters, which are then expected to give the identity
            // written in kComputer.
            peer::Check(info->Execute() == 1, "Execute");
            // Looks for the text within the answer, so padding around it does no harm.
            peer::Check(peer::Contains(info->GetModelName(), "PEER SSD 480"), "GetModelName", info->GetModelName());
            peer::Check(peer::Contains(info->GetSerialNumber(), "PEER0000481"), "GetSerialNumber",
                        info->GetSerialNumber());
            peer::Check(peer::Contains(info->GetFirmwareRevision(), "PR01"), "GetFirmwareRevision",
                        info->GetFirmwareRevision());
            info->Release();
        }
    }
    devices->Release();
    peer::Check(storage.UnloadComponents() == 1, "UnloadComponents");
}

}  // namespace

extern "C" int PeerMain() {
    // The simulated computer reads its drives from this file when its library loads.
    peer::Check(WriteComputer(), "the computer's description is written");
    // Must be set before LoadLibraryA, since the library looks for its drives while it loads.
    SetEnvironmentVariableA("OSTRIVAN_SIM_COMPUTER", kComputerFile);

    void* library = LoadLibraryA("KivM.dll");
    peer::Check(library != nullptr, "KivM.dll loads");
    auto* create = peer::Export<CreateManagerFunction>(library, "CreateNew_Kiv_Manager");
    // A missing export leaves the manager null, so the failure is counted and the run still
    // reaches its closing message.
    IKivManager* storage = create ? create() : nullptr;
    peer::Check(storage != nullptr, "CreateNew_Kiv_Manager makes the manager");
    if (storage) {
        ReadTheDrive(*storage);
        storage->Release();
    }
    peer::Print(peer::failures ? "the storage manager is not where a caller of the Windows C++ ABI looks\n"
                               : "the storage manager answered on its slots\n");
    // Ends the process with 1 if any check failed, otherwise 0. ExitProcess doesn't come back, so
    // the return below only satisfies the signature.
    ExitProcess(peer::failures ? 1 : 0);
    return 0;
}
